// A Braille display through a private brltty: its virtual display driver talks to this test
// over a socket, as a display would, so the test reads the cells the program wrote and
// presses the display's routing keys.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "puzzles.h"
#include "session.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kPuzzlePath = "kirvas/cruzadas/testes/mar.pzl";
constexpr int kCells = 40;

// One line the display received: the text shown and the dots of each cell.
struct DisplayLine {
  std::string text;
  std::vector<std::string> dots;
};

// "Visual "text"" and "Braille "1|12|...""
std::string Quoted(const std::string& line) {
  std::size_t first = line.find('"');
  std::size_t last = line.rfind('"');
  if (first == std::string::npos || last <= first) return "";
  std::string inside = line.substr(first + 1, last - first - 1);
  std::string text;
  for (std::size_t i = 0; i < inside.size(); ++i) {
    if (inside[i] == '\\' && i + 1 < inside.size()) ++i;
    text += inside[i];
  }
  return text;
}

std::vector<std::string> Cells(const std::string& dots) {
  std::vector<std::string> cells;
  std::size_t at = 0;
  for (;;) {
    std::size_t bar = dots.find('|', at);
    std::string cell = dots.substr(at, bar == std::string::npos ? std::string::npos : bar - at);
    std::erase(cell, ' ');
    cells.push_back(cell);
    if (bar == std::string::npos) return cells;
    at = bar + 1;
  }
}

// Cell `index` has the cursor: brltty adds dots 7 and 8 to it.
bool CursorOn(const DisplayLine& line, std::size_t index) {
  if (index >= line.dots.size()) return false;
  const std::string& dots = line.dots[index];
  return dots.find('7') != std::string::npos && dots.find('8') != std::string::npos;
}

std::vector<std::size_t> CursorCells(const DisplayLine& line) {
  std::vector<std::size_t> cells;
  for (std::size_t i = 0; i < line.dots.size(); ++i) {
    if (CursorOn(line, i)) cells.push_back(i);
  }
  return cells;
}

// brltty with no screen and no hardware: its BrlAPI on a loopback port of its own with no
// key needed, its display a socket this object answers on.
class PrivateBrltty {
 public:
  PrivateBrltty() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quadrilo-brltty-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    // BrlAPI listens on port 4101 + this number.
    host_ = "127.0.0.1:" + std::to_string(1000 + getpid() % 30000);
    std::vector<std::string> arguments = {"brltty",
                                          "--no-daemon",
                                          "--standard-error",
                                          "--configuration-file=/dev/null",
                                          "--preferences-file=/dev/null",
                                          "--braille-driver=vr",
                                          "--braille-device=server:" + directory_ + "/display",
                                          "--screen-driver=no",
                                          "--speech-driver=no",
                                          "--api-parameters=host=" + host_ + ",auth=none",
                                          "--updatable-directory=" + directory_,
                                          "--writable-directory=" + directory_,
                                          "--pid-file=" + directory_ + "/brltty.pid"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string log = directory_ + "/brltty.log";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (posix_spawnp(&pid_, "brltty", &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ != 0) ConnectDisplay();
  }

  ~PrivateBrltty() {
    if (socket_ >= 0) shutdown(socket_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    if (socket_ >= 0) close(socket_);
    if (pid_ != 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  // Why the display is not there, or empty when it is.
  std::string Problem() const {
    if (pid_ == 0) return "brltty could not be started: install the Debian package brltty";
    if (socket_ < 0) return "brltty's virtual display did not come up; its log is in " + directory_;
    return "";
  }

  const std::string& host() const { return host_; }

  // Whether the display shows, after the lines looked at before, `text` with the cursor
  // on cell `cursor` alone; waits up to `wait` for it.
  bool WaitFor(const std::string& text, std::size_t cursor, std::chrono::milliseconds wait = 10s) {
    std::unique_lock<std::mutex> lock(lock_);
    return arrived_.wait_for(lock, wait, [&] {
      for (; looked_ < lines_.size(); ++looked_) {
        if (lines_[looked_].text == text &&
            CursorCells(lines_[looked_]) == std::vector<std::size_t>{cursor}) {
          ++looked_;
          return true;
        }
      }
      return false;
    });
  }

  // Presses a routing key until the display shows what it should do: brltty may drop a
  // key that comes soon after the display was set up.
  bool RouteUntil(int cell, const std::string& text, std::size_t cursor) {
    for (int tries = 0; tries < 10; ++tries) {
      Route(cell);
      if (WaitFor(text, cursor, 1s)) return true;
    }
    return false;
  }

  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> texts;
    for (const DisplayLine& line : lines_) texts.push_back(line.text);
    return texts;
  }

  // Presses the routing key above cell `cell` (the driver hands the number on as it is,
  // and BrlAPI counts cells from 0).
  void Route(int cell) {
    std::string command = "Route " + std::to_string(cell) + "\n";
    [[maybe_unused]] ssize_t sent = send(socket_, command.data(), command.size(), MSG_NOSIGNAL);
  }

 private:
  void ConnectDisplay() {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = directory_ + "/display";
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    for (int tries = 0; tries < 100 && socket_ < 0; ++tries) {
      int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        socket_ = fd;
      } else {
        close(fd);
        std::this_thread::sleep_for(100ms);
      }
    }
    if (socket_ < 0) return;
    std::string cells = "cells " + std::to_string(kCells) + "\n";
    [[maybe_unused]] ssize_t sent = send(socket_, cells.data(), cells.size(), MSG_NOSIGNAL);
    reader_ = std::thread([this] { Read(); });
    // BrlAPI listens once the display is up: a line on it says so.
    std::unique_lock<std::mutex> lock(lock_);
    arrived_.wait_for(lock, 10s, [&] { return !lines_.empty(); });
    looked_ = lines_.size();
  }

  void Read() {
    std::string pending;
    std::string visual;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = recv(socket_, buffer, sizeof buffer, 0)) > 0) {
      pending.append(buffer, static_cast<std::size_t>(got));
      std::size_t end = 0;
      while ((end = pending.find('\n')) != std::string::npos) {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (line.rfind("Visual ", 0) == 0) {
          visual = Quoted(line);
        } else if (line.rfind("Braille ", 0) == 0) {
          std::lock_guard<std::mutex> guard(lock_);
          lines_.push_back({visual, Cells(Quoted(line))});
          arrived_.notify_all();
        }
      }
    }
  }

  std::string directory_;
  std::string host_;
  pid_t pid_ = 0;
  int socket_ = -1;
  std::thread reader_;
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<DisplayLine> lines_;
  std::size_t looked_ = 0;
};

class BrailleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(brltty_.Problem(), "");
    sandbox_.WriteDataFile(kPuzzlePath, kSeaPuzzle);
    // The program's terminal is not brltty's focus here: with none named, the program
    // takes the display whatever the focus.
    for (const char* name : {"WINDOWPATH", "WINDOWID", "XDG_VTNR", "CONTROLVT"}) {
      if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
      unsetenv(name);
    }
    setenv("BRLAPI_HOST", brltty_.host().c_str(), 1);
    setenv("BRLAPI_AUTH", "none", 1);
  }
  void TearDown() override {
    unsetenv("BRLAPI_HOST");
    unsetenv("BRLAPI_AUTH");
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }
  // Runs the session while the test looks at the display.
  std::future<SessionResult> Start(const std::string& keys) {
    return std::async(std::launch::async, [this, keys] { return sandbox_.Run(keys); });
  }
  PrivateBrltty brltty_;
  SessionSandbox sandbox_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

const std::string kOpenPuzzle = "j <Enter> mar.pzl <Enter> n ";

// A board row on the 40 cells: its number, the cells from cell 3 one blank apart, the number.
std::string BoardRow(const std::string& row) { return row + std::string(40 - row.size(), ' '); }

TEST_F(BrailleTest, TheBoardRowOfTheCurrentCellWithItsCursorAndARoutingKeyMovingIt) {
  // A2, B2, B3; the display is looked at while the program waits for a key of the display.
  auto session = Start(kOpenPuzzle + "<Down> <Right> <Down> <Braille> <F5> <Esc>");
  EXPECT_TRUE(brltty_.WaitFor(BoardRow(" 3 . . .   3"), 5)) << ::testing::PrintToString(brltty_.Texts());
  // The routing key over column C: C3 becomes the current cell.
  EXPECT_TRUE(brltty_.RouteUntil(7, BoardRow(" 3 . . .   3"), 7))
      << ::testing::PrintToString(brltty_.Texts());
  SessionResult result = session.get();
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"position C3"}));
  EXPECT_EQ(result.errorOutput, "");
}

TEST_F(BrailleTest, ATextFieldWithItsCursorAndARoutingKeyMovingIt) {
  // The puzzle's name being typed; x goes where the routing key put the cursor.
  auto session = Start("j <Enter> mar <Braille> x <Braille> <Esc>");
  EXPECT_TRUE(brltty_.WaitFor("mar" + std::string(37, ' '), 3)) << ::testing::PrintToString(brltty_.Texts());
  EXPECT_TRUE(brltty_.RouteUntil(1, "mar" + std::string(37, ' '), 1));
  EXPECT_TRUE(brltty_.WaitFor("mxar" + std::string(36, ' '), 2)) << ::testing::PrintToString(brltty_.Texts());
  while (session.wait_for(1s) != std::future_status::ready) brltty_.Route(0);
  SessionResult result = session.get();
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
}

TEST_F(BrailleTest, TurnedOffTheDisplayIsLeftAlone) {
  sandbox_.WriteSystemConfig("[BRAILLE]\r\nLINHA=N\r\n");
  SessionResult result = sandbox_.Run(kOpenPuzzle + "<Down> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  for (const std::string& text : brltty_.Texts()) EXPECT_EQ(text.find(". ."), std::string::npos) << text;
}

}  // namespace
