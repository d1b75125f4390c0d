// The program in a real terminal: tmux runs it in an 80 x 25 pane, types keys into it
// and reads the pane back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "puzzles.h"
#include "session.h"

namespace {

// Runs the command through the shell with its error output discarded and returns everything it
// printed, or an empty string when popen fails. It serves tmux commands whose output is read, such
// as capture-pane and show-buffer, as well as those run only for their effect.
std::string Capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return output;
  char chunk[4096];
  while (std::size_t count = std::fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, count);
  pclose(pipe);
  return output;
}

// A file that does not exist yet reads as an empty string, so the polling loops below simply try
// again until it has been written.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test drives the program through its own tmux server, named after this process's id. The
// sandbox directory holds run.sh and the files it leaves behind: pid, before, after, rc and
// sounds.txt.
class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP here also skips the test body, and socket_ stays empty, so TearDown starts no
    // kill-server.
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    socket_ = "quadrilo-test-" + std::to_string(::getpid());
    dir_ = sandbox_.directory();
  }

  void TearDown() override {
    // Killing the private server also ends the pane and the script's closing sleep.
    if (!socket_.empty()) Capture(Tmux("kill-server"));
  }

  // -L picks a socket of the test's own, so no command reaches a tmux server that is already
  // running.
  std::string Tmux(const std::string& arguments) const { return "tmux -L " + socket_ + " " + arguments; }

  // Starts the program in a fresh 80 x 25 pane; the script around it records the
  // terminal settings before and after, and the exit code.
  void Start(const std::string& environment = "") {
    // stty -a runs before and after the program so that tests can compare the terminal settings.
    // sh -c writes its own pid and then execs the binary, which it receives as $0; exec keeps the
    // pid, so the pid file names the program itself. rc is written to rc.tmp and then renamed, so
    // ExitCode never reads a half-written file. The closing sleep keeps the pane alive, so it can
    // still be captured after the program ends.
    std::ofstream(dir_ + "/run.sh")
        << "cd '" << dir_ << "'\n"
        << environment << "export SONIRA_ROOT=\"$PWD/root\" SONIRA_SYSDIR=\"$PWD/system\"\n"
        << "export TERM=xterm-256color\n"
        << "stty -a > before\n"
        << "sh -c 'echo $$ > pid; exec \"$0\" --console=terminal --sound-log sounds.txt' '" << QUADRILO_BINARY
        << "'\n"
        << "echo $? > rc.tmp; mv rc.tmp rc\n"
        << "stty -a > after\n"
        << "sleep 30\n";
    // -f /dev/null loads no tmux configuration, and -d starts the session detached, with the pane
    // fixed at 80 x 25.
    ASSERT_EQ(std::system(Tmux("-f /dev/null new-session -d -x 80 -y 25 'sh " + dir_ + "/run.sh'").c_str()),
              0);
    // This runs after new-session because the server exists only from then on. A short escape-time
    // makes tmux pass a lone Escape on quickly rather than wait for more bytes of a sequence.
    Capture(Tmux("set -s escape-time 10"));
  }

  std::string Pane() const { return Capture(Tmux("capture-pane -p")); }

  // Waits up to five seconds for the pane to show the text.
  bool PaneShows(const std::string& text) const {
    // Each try waits 50 ms, so 100 tries make the five seconds.
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (Pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // Waits up to five seconds for `count` lines of the sound log starting with `prefix`.
  bool SoundLogHas(const std::string& prefix, int count = 1) const {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::istringstream log(ReadFile(dir_ + "/sounds.txt"));
      int found = 0;
      // rfind(prefix, 0) == 0 tests whether the line starts with prefix. The whole log is read
      // again on every try, so the count covers everything logged since the start.
      for (std::string line; std::getline(log, line);) found += line.rfind(prefix, 0) == 0;
      if (found >= count) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  // The file after appears once the script has moved rc into place and run stty again. The 100 ms
  // pause gives stty time to finish writing it before a test compares it. The result is the first
  // line of rc, or "still running" after about five seconds.
  std::string ExitCode() const {
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (std::filesystem::exists(dir_ + "/rc") && std::filesystem::exists(dir_ + "/after")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::string rc = ReadFile(dir_ + "/rc");
        return rc.substr(0, rc.find('\n'));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "still running";
  }

  // The argument goes through the shell unquoted, so each space separates key names. "a b"
  // therefore types a and then b with no space, and "nota.txt F12" types the name followed by the
  // F12 key.
  void SendKeys(const std::string& keys) const { Capture(Tmux("send-keys " + keys)); }

  SessionSandbox sandbox_;
  std::string socket_;
  std::string dir_;
};

TEST_F(TerminalTest, TheSessionLooksRightAndEscapeRestoresTheTerminal) {
  Start();
  ASSERT_TRUE(PaneShows("Opção: Jogar, Criar, Importar ou Editar?")) << Pane();
  EXPECT_NE(Pane().find("PALAVRAS CRUZADAS - versão 1.0"), std::string::npos);
  const std::string prompt = "speak Opção: Jogar";
  SendKeys("F8");
  EXPECT_TRUE(SoundLogHas("time "));
  SendKeys("x");
  EXPECT_TRUE(SoundLogHas("letter 120"));
  // The prompt is spoken once at the start and once more after x.
  EXPECT_TRUE(SoundLogHas(prompt, 2)) << "a key that is no choice brings the prompt back";
  SendKeys("Up");
  EXPECT_TRUE(SoundLogHas("speak J - jogar")) << "an arrow key opens the menu";
  SendKeys("Down");
  EXPECT_TRUE(SoundLogHas("speak C - criar"));
  SendKeys("Escape");
  EXPECT_EQ(ExitCode(), "0");
  // Equal stty output shows the program put the terminal modes back.
  EXPECT_EQ(ReadFile(dir_ + "/before"), ReadFile(dir_ + "/after"));
  // The prompt text is gone because the program has left the screen it drew on.
  EXPECT_EQ(Pane().find("Opção"), std::string::npos) << "the main screen is back";
}

TEST_F(TerminalTest, BothKeysOfTheScreenReviewReachTheProgram) {
  sandbox_.WriteDataFile("kirvas/cruzadas/testes/praia.pzl", kSeaPuzzle);
  Start();
  ASSERT_TRUE(PaneShows("Opção: Jogar, Criar, Importar ou Editar?")) << Pane();
  SendKeys("j");
  ASSERT_TRUE(PaneShows("Escolha uma pasta de jogos")) << Pane();
  SendKeys("Enter");
  ASSERT_TRUE(PaneShows("Use as setas ou informe o nome do jogo")) << Pane();
  SendKeys("a b");
  ASSERT_TRUE(SoundLogHas("letter 98"));
  // The name typed so far stands on row 12; the review starts after it.
  int reviews = 0;
  // C-M-F9 is tmux's name for Ctrl+Alt+F9. The expected counts grow with each round: one more row
  // and column are spoken, and three more beeps are heard. After "ab" the cursor stands at row 12,
  // column 3.
  for (const char* key : {"C-S-F9", "C-M-F9"}) {
    SCOPED_TRACE(key);
    ++reviews;
    SendKeys(key);
    SendKeys("C-k");
    EXPECT_TRUE(SoundLogHas("speak 12", reviews));
    EXPECT_TRUE(SoundLogHas("speak 3", reviews));
    SendKeys("Escape");
    EXPECT_TRUE(SoundLogHas("beep", 3 * reviews));
  }
  // The line holding only "ab" shows that neither review changed the typed name.
  EXPECT_NE(Pane().find("\nab\n"), std::string::npos) << Pane();
}

TEST_F(TerminalTest, AKillEndsWithCode255AndRestoresTheTerminal) {
  Start();
  ASSERT_TRUE(PaneShows("Opção: Jogar, Criar, Importar ou Editar?")) << Pane();
  std::string pid = ReadFile(dir_ + "/pid");
  ASSERT_FALSE(pid.empty());
  // Only the first line of the pid file is used, which is the pid the program kept after exec.
  ASSERT_EQ(std::system(("kill -TERM " + pid.substr(0, pid.find('\n'))).c_str()), 0);
  EXPECT_EQ(ExitCode(), "255");
  EXPECT_EQ(ReadFile(dir_ + "/before"), ReadFile(dir_ + "/after"));
  EXPECT_EQ(Pane().find("Opção"), std::string::npos) << "the main screen is back";
}

TEST_F(TerminalTest, AltShiftQEndsTheProgramAtOnceAndRestoresTheTerminal) {
  Start();
  ASSERT_TRUE(PaneShows("Opção: Jogar, Criar, Importar ou Editar?")) << Pane();
  SendKeys("Up");
  ASSERT_TRUE(SoundLogHas("speak J - jogar")) << "in a menu";
  // M-Q is Alt with a capital Q, that is, Alt+Shift+Q.
  SendKeys("M-Q");
  EXPECT_EQ(ExitCode(), "255");
  EXPECT_EQ(ReadFile(dir_ + "/before"), ReadFile(dir_ + "/after"));
  EXPECT_EQ(Pane().find("Opção"), std::string::npos) << "the main screen is back";
}

// A stand-in desktop opener that prints, and notes that it ran; no desktop clipboard.
constexpr const char* kNoDesktop =
    "mkdir -p bin\n"
    "printf '#!/bin/sh\\necho LIXO NA TELA; echo LIXO NO ERRO >&2; echo \"$1\" > \"$0.ran\"\\n' > "
    "bin/xdg-open\n"
    "chmod +x bin/xdg-open\n"
    "export PATH=\"$PWD/bin:$PATH\"\n"
    "unset DISPLAY WAYLAND_DISPLAY\n";

TEST_F(TerminalTest, ADocumentOpenedWithF12LeavesTheScreenAlone) {
  Start(kNoDesktop);
  ASSERT_TRUE(PaneShows("Opção")) << Pane();
  SendKeys("c");
  ASSERT_TRUE(SoundLogHas("speak Título")) << Pane();
  SendKeys("nota.txt F12");
  for (int attempt = 0; attempt < 100 && !std::filesystem::exists(dir_ + "/bin/xdg-open.ran"); ++attempt)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(ReadFile(dir_ + "/bin/xdg-open.ran").find("nota.txt"), std::string::npos);
  // The pause lets any stray output from the opener reach the pane before the test looks for LIXO.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Pane().find("LIXO"), std::string::npos) << Pane();
  EXPECT_NE(Pane().find("nota.txt"), std::string::npos) << Pane();
}

TEST_F(TerminalTest, ACopyWithoutDesktopToolsGoesToTheTerminalsClipboard) {
  Start(kNoDesktop);
  // With set-clipboard on, tmux takes a clipboard escape sequence from the program into its paste
  // buffer, which show-buffer prints.
  Capture(Tmux("set -s set-clipboard on"));
  ASSERT_TRUE(PaneShows("Opção")) << Pane();
  SendKeys("c");
  ASSERT_TRUE(SoundLogHas("speak Título")) << Pane();
  // S-Home selects the field's text back to its start, and C-c copies it.
  SendKeys("Ação S-Home C-c");
  std::string buffer;
  for (int attempt = 0; attempt < 100 && buffer.empty(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    buffer = Capture(Tmux("show-buffer"));
  }
  EXPECT_EQ(buffer, "Ação");
}

TEST_F(TerminalTest, TheSoundCardPlaysTheFarewellRecording) {
  // One second of a 16-bit tone at 22050 Hz.
  std::string samples;
  // Samples alternate 25 at +6000 and 25 at -6000, a period of 50 samples, so 22050 of them last
  // one second.
  for (int i = 0; i < 22050; ++i) {
    auto sample = static_cast<uint16_t>(static_cast<int16_t>(i % 50 < 25 ? 6000 : -6000));
    samples += static_cast<char>(sample & 0xFF);
    samples += static_cast<char>(sample >> 8);
  }
  auto le32 = [](uint32_t v) {
    return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
  };
  // The two 32-bit values are the sample rate, 22050, and the bytes per second, 44100, at two
  // bytes a sample.
  std::string format =
      std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100) + std::string("\x02\x00\x10\x00", 4);
  // The greeting and the prompt are recorded silent, so the card hears only the farewell.
  std::string silent = "RIFF" + le32(36) + "WAVEfmt " + le32(16) + format + "data" + le32(0);
  sandbox_.WriteDataFile("kirvas/som/quadrilo/PZINIC.wav", silent);
  sandbox_.WriteDataFile("kirvas/som/quadrilo/PZJOGCRI.wav", silent);
  // The 44100 data bytes are the 22050 two-byte samples, and they are added to the 36 header
  // bytes.
  sandbox_.WriteDataFile("kirvas/som/quadrilo/PZFIM.wav", "RIFF" + le32(36 + 44100) + "WAVEfmt " + le32(16) +
                                                              format + "data" + le32(44100) + samples);
  // SDL's disk driver writes what it plays to card.raw instead of sending it to a device.
  Start("export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=\"$PWD/card.raw\"\n");
  ASSERT_TRUE(PaneShows("Opção")) << Pane();
  SendKeys("Escape");
  EXPECT_EQ(ExitCode(), "0");
  // What the card played: 16-bit frames with the tone between silences.
  std::string raw = ReadFile(dir_ + "/card.raw");
  std::size_t first = std::string::npos;
  std::size_t last = 0;
  // Zero frames are skipped, so first and last mark the byte offsets where the tone starts and
  // ends.
  for (std::size_t at = 0; at + 1 < raw.size(); at += 2) {
    if (raw[at] == 0 && raw[at + 1] == 0) continue;
    if (first == std::string::npos) first = at;
    last = at;
  }
  ASSERT_NE(first, std::string::npos) << "the card heard nothing";
  // The divisor assumes the card plays 16-bit stereo at 48000 Hz. One second of the tone then
  // spans 192000 bytes, whatever the recording's own rate. The 0.01 tolerance allows 10 ms.
  double seconds = static_cast<double>(last - first) / (48000 * 2 * 2);
  EXPECT_NEAR(seconds, 1.0, 0.01);
}

TEST_F(TerminalTest, ASmallTerminalIsToldToGrow) {
  Start();
  ASSERT_TRUE(PaneShows("Opção")) << Pane();
  // 70 x 20 is below the 80 x 25 the program asks for, so it shows and speaks the current size.
  Capture(Tmux("resize-window -x 70 -y 20"));
  EXPECT_TRUE(PaneShows("80")) << Pane();
  EXPECT_TRUE(
      SoundLogHas("speak Aumente o terminal para pelo menos 80 colunas por 25 linhas (agora 70 x 20)."));
  Capture(Tmux("resize-window -x 80 -y 25"));
  EXPECT_TRUE(PaneShows("Opção: Jogar, Criar, Importar ou Editar?")) << Pane();
  SendKeys("Escape");
  EXPECT_EQ(ExitCode(), "0");
}

}  // namespace
