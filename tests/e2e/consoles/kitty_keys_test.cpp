// Chord entry in a terminal that speaks the kitty keyboard protocol: the program runs on a
// pseudo-terminal whose other end answers the protocol's query as such a terminal does
// and types keys as the protocol's press and release sequences.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "session.h"

namespace {

class KittyTerminalTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }

  void Start() {
    const std::string dir = sandbox_.directory();
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      if (chdir((dir + "/work").c_str()) != 0) _exit(126);
      setenv("SONIRA_ROOT", (dir + "/root").c_str(), 1);
      setenv("SONIRA_SYSDIR", (dir + "/system").c_str(), 1);
      setenv("TERM", "xterm-256color", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      execl(QUADRILO_BINARY, QUADRILO_BINARY, "--console=terminal", "--sound-log", (dir + "/sounds.txt").c_str(),
            static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Reads what the program wrote for a while; its keyboard query gets the answer of a
  // terminal speaking the protocol (no flags set yet), then the device attributes.
  void Read(int ms) {
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, ms) <= 0) return;
    char bytes[4096];
    ssize_t count = read(master_, bytes, sizeof bytes);
    if (count > 0) output_.append(bytes, static_cast<std::size_t>(count));
    if (!answered_ && output_.find("\x1b[?u") != std::string::npos) {
      answered_ = true;
      Send("\x1b[?0u\x1b[?62;22c");
    }
  }

  bool WaitFor(const std::function<bool()>& done) {
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         std::chrono::steady_clock::now() < end;) {
      if (done()) return true;
      Read(50);
    }
    return done();
  }

  bool Wrote(const std::string& sequence) {
    return WaitFor([&] { return output_.find(sequence) != std::string::npos; });
  }

  bool Heard(const std::string& line) {
    return WaitFor([&] {
      std::ifstream in(sandbox_.directory() + "/sounds.txt");
      for (std::string heard; std::getline(in, heard);) {
        if (heard == line) return true;
      }
      return false;
    });
  }

  void Send(const std::string& bytes) const {
    [[maybe_unused]] ssize_t written = write(master_, bytes.data(), bytes.size());
  }

  // The keys go down in order, then up in the same order.
  void Chord(const std::string& letters) const {
    std::string keys;
    for (char c : letters) keys += "\x1b[" + std::to_string(static_cast<int>(c)) + "u";
    for (char c : letters) keys += "\x1b[" + std::to_string(static_cast<int>(c)) + ";1:3u";
    Send(keys);
  }

  int ExitCode() {
    int status = 0;
    bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  SessionSandbox sandbox_;
  pid_t pid_ = -1;
  int master_ = -1;
  std::string output_;
  bool answered_ = false;
};

TEST_F(KittyTerminalTest, ReleasesAreAskedForOnlyWhileChordEntryIsOn) {
  Start();
  ASSERT_TRUE(Heard("speak Opção: Jogar, Criar, Importar ou Editar? "));
  ASSERT_TRUE(Wrote("\x1b[>1u")) << "the protocol is taken up";
  EXPECT_EQ(output_.find("\x1b[=15;1u"), std::string::npos) << "no release reports while typing normally";

  Send("\x1b[23;6~");  // Ctrl+Shift+F11
  EXPECT_TRUE(Wrote("\x1b[=15;1u"));
  EXPECT_TRUE(Heard("tone 1600"));

  // The chord of dots 1346 types "x".
  Chord("fsjl");
  EXPECT_TRUE(Heard("letter 120"));
  Send("\x1b[24;6~");  // Ctrl+Shift+F12
  EXPECT_TRUE(Wrote("\x1b[=1;1u"));
  EXPECT_TRUE(Heard("tone 100"));

  Send("y");
  EXPECT_TRUE(Heard("letter 121")) << "plain typing is back";
  Send("\x1b[27u");  // Esc
  EXPECT_EQ(ExitCode(), 0);
  Read(100);
  EXPECT_NE(output_.rfind("\x1b[<u"), std::string::npos) << "the terminal's keyboard flags are restored";
}

}  // namespace
