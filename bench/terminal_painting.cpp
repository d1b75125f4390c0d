// What the terminal console sends to the terminal: bytes and write calls per cell moved
// in the board walk, per letter typed into the board, and per full redraw (after the
// terminal was resized). Each figure comes from a session of the real program on a
// pseudo-terminal, with keys from a script and a puzzle of its own; the session with the
// extra keys is compared with the one without them.
//
//   build/bench/terminal_painting [keys per session]
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/main/main_menu.h"
#include "engines/diphone/diphone_voice.h"
#include "engines/dispatch/engine_dispatch.h"
#include "platform/audio/audio_device.h"
#include "platform/system/clipboard.h"
#include "platform/console/console_backend.h"
#include "platform/console/key_script.h"
#include "platform/console/message_loop.h"
#include "runtime/console/scripted_session.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/wave_output.h"
#include "tests/e2e/silent_voice.h"

namespace {

constexpr const char* kPuzzle = "natureza/da-caatinga-ao-coral.pzl";

struct Figures {
  platform::TerminalOutput session;
  platform::TerminalOutput redraw;
};

// A data folder with a shipped puzzle and a built-in voice of one silent unit.
std::string MakeDataFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quadrilo-bench-XXXXXX").string();
  std::string folder = mkdtemp(pattern.data());
  std::filesystem::create_directories(folder + "/root/kirvas/cruzadas/testes");
  std::filesystem::create_directories(folder + "/system");
  std::filesystem::copy_file(std::string(QUADRILO_SOURCE_DIR) + "/data/kirvas/cruzadas/" + kPuzzle,
                             folder + "/root/kirvas/cruzadas/testes/jogo.pzl");
  WriteSilentVoice(folder + "/root", QUADRILO_SOURCE_DIR);
  return folder;
}

[[noreturn]] void RunSession(const std::string& folder, const std::string& keys, int slave, int report) {
  dup2(slave, STDIN_FILENO);
  dup2(slave, STDOUT_FILENO);
  setsid();
  ioctl(STDIN_FILENO, TIOCSCTTY, 0);
  setenv("TERM", "xterm-256color", 1);
  unsetenv("COLORTERM");
  setenv("SONIRA_ROOT", (folder + "/root").c_str(), 1);
  setenv("SONIRA_SYSDIR", (folder + "/system").c_str(), 1);
  std::filesystem::current_path(folder);

  Figures figures;
  platform::SetExitHandler([&](int) {
    [[maybe_unused]] ssize_t written = write(report, &figures, sizeof figures);
    _exit(0);
  });
  StartScriptedSession(platform::ParseKeyScript(keys).keys);
  platform::UseVirtualClock(platform::WallClockMs());
  platform::UseInternalClipboard(true);
  SetConsoleBackend(platform::MakeTerminalBackend());
  SetAudioDevice(platform::MakeCaptureAudioDevice());
  platform::AtProgramEnd(CloseConsole);
  // When the keys are used up: the screen is drawn again, as after a resize.
  platform::AtProgramEnd([&] {
    figures.session = platform::TerminalOutputSent();
    raise(SIGWINCH);
    Console().backend->ReadInput(false);
    PumpMessages();
    platform::TerminalOutput after = platform::TerminalOutputSent();
    figures.redraw = {after.bytes - figures.session.bytes, after.writeCalls - figures.session.writeCalls};
  });
  Speech().voice = MakeDiphoneVoice();
  Speech().engine = MakeEngineDispatcher();
  StartUp();
  MainMenu();
  ShutDown();
}

Figures Measure(const std::string& folder, const std::string& keys) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {};
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  winsize size = {};
  size.ws_col = 80;
  size.ws_row = 25;
  ioctl(slave, TIOCSWINSZ, &size);
  int pipeFds[2];
  if (slave < 0 || pipe(pipeFds) != 0) return {};
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    close(master);
    close(pipeFds[0]);
    RunSession(folder, keys, slave, pipeFds[1]);
  }
  close(slave);
  close(pipeFds[1]);
  // The terminal's side reads everything, as a terminal would.
  char buffer[65536];
  while (read(master, buffer, sizeof buffer) > 0) {
  }
  Figures figures;
  if (read(pipeFds[0], &figures, sizeof figures) != sizeof figures) std::fprintf(stderr, "session failed\n");
  close(pipeFds[0]);
  close(master);
  waitpid(child, nullptr, 0);
  return figures;
}

std::string Repeated(const std::string& keys, int times) {
  std::string script;
  for (int i = 0; i < times; ++i) script += " " + keys;
  return script;
}

void Report(const char* what, platform::TerminalOutput with, platform::TerminalOutput without, int count) {
  std::printf("  %-24s %8.1f bytes %6.1f write calls\n", what,
              static_cast<double>(with.bytes - without.bytes) / count,
              static_cast<double>(with.writeCalls - without.writeCalls) / count);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
  std::string folder = MakeDataFolder();
  const std::string walk = "j <Enter> jogo.pzl <Enter> n";
  Figures base = Measure(folder, walk);
  Figures moves = Measure(folder, walk + Repeated("<Right> <Left>", count / 2));
  Figures letters = Measure(folder, walk + Repeated("o s", count / 2));
  std::printf("terminal output, xterm-256color, %s, %d keys a session:\n", kPuzzle, count);
  Report("per cell move", moves.session, base.session, count / 2 * 2);
  Report("per typed letter in play", letters.session, base.session, count / 2 * 2);
  Report("per full redraw", base.redraw, {}, 1);
  std::filesystem::remove_all(folder);
  return 0;
}
