// The program in a desktop window: each test starts its own X server (Xvfb), runs the
// program on it, types with xdotool and reads the window back through Xlib.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "puzzles.h"
#include "session.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

constexpr char kTitle[] = "Quadrilo  v.1.0";
constexpr char kPrompt[] = "speak Opção: Jogar, Criar, Importar ou Editar? ";

struct Colour {
  int red, green, blue;
  friend bool operator==(const Colour&, const Colour&) = default;
};

constexpr Colour kBlack{0, 0, 0};
constexpr Colour kBlue{0, 0, 255};
constexpr Colour kCyan{0, 255, 255};
constexpr Colour kWhite{255, 255, 255};

// The window is the text screen, 80 x 25 cells of the size a 1280 x 1024 desktop gives.
constexpr int kCellWidth = 1280 * 13 / 1024;
constexpr int kCellHeight = 1024 * 28 / 734;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits up to ten seconds for the condition.
template <typename Condition>
bool Eventually(Condition condition) {
  for (int attempt = 0; attempt < 200; ++attempt) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The environment without any display or data settings of the caller's.
std::vector<std::string> CleanEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    if (text.rfind("SONIRA_", 0) == 0 || text.rfind("DISPLAY=", 0) == 0 ||
        text.rfind("WAYLAND_DISPLAY=", 0) == 0 || text.rfind("SDL_", 0) == 0 ||
        text.rfind("XAUTHORITY=", 0) == 0) {
      continue;
    }
    environment.push_back(text);
  }
  return environment;
}

int WaitForExit(pid_t pid, bool block) {
  int status = 0;
  if (waitpid(pid, &status, block ? 0 : WNOHANG) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;
  Colour At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  friend bool operator==(const Screenshot&, const Screenshot&) = default;
};

// What the magnifier shows of a screenshot: every pixel from (left, top) on as a
// zoom x zoom block, from the window's top left corner on.
Screenshot Enlarged(const Screenshot& shot, int left, int top, int zoom) {
  Screenshot view = shot;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      view.pixels[static_cast<std::size_t>(y * shot.width + x)] =
          shot.At(std::min(left + x / zoom, shot.width - 1), std::min(top + y / zoom, shot.height - 1));
    }
  }
  return view;
}

::testing::AssertionResult SameImage(const Screenshot& shown, const Screenshot& expected) {
  if (shown.width != expected.width || shown.height != expected.height) {
    return ::testing::AssertionFailure() << "the window is " << shown.width << " x " << shown.height
                                         << ", not " << expected.width << " x " << expected.height;
  }
  int wrong = 0;
  std::ostringstream first;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (shown.At(x, y) == expected.At(x, y)) continue;
      if (wrong++ == 0) first << " (the first at " << x << ", " << y << ")";
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ" << first.str();
}

// Starts the program in the sandbox's work folder, its error output in "errors.txt".
pid_t SpawnProgram(std::vector<std::string> arguments, std::vector<std::string> environment,
                   const std::string& sandbox) {
  environment.push_back("SONIRA_ROOT=" + sandbox + "/root");
  environment.push_back("SONIRA_SYSDIR=" + sandbox + "/system");
  std::string errors = sandbox + "/errors.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, (sandbox + "/work").c_str());
  std::vector<char*> argv = Pointers(arguments);
  std::vector<char*> envp = Pointers(environment);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// An X server of the test's own, on a display number it finds free.
class PrivateXServer {
 public:
  PrivateXServer() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
      error_ = "no pipe";
      return;
    }
    // The write end stays open across exec as descriptor 3, where Xvfb writes the number.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> arguments = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                                          "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv = Pointers(arguments);
    int failed = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (failed != 0) {
      pid_ = -1;
      close(fds[0]);
      error_ = "Xvfb cannot be started: install the xvfb package (tools/install-deps.sh)";
      return;
    }
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    char byte = 0;
    while (poll(&readable, 1, 10000) > 0 && read(fds[0], &byte, 1) == 1 && byte != '\n') number += byte;
    close(fds[0]);
    if (number.empty()) {
      error_ = "Xvfb gave no display number";
      return;
    }
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) error_ = "cannot connect to Xvfb on " + name_;
  }

  ~PrivateXServer() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      WaitForExit(pid_, true);
    }
  }

  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }
  Display* display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  std::string error_;
  Display* display_ = nullptr;
};

std::string WindowTitle(Display* display, Window window) {
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return title;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(server_.error(), "") << "the window tests need a private X server"; }

  void TearDown() override {
    if (program_ > 0 && WaitForExit(program_, false) < 0) {
      kill(program_, SIGKILL);
      WaitForExit(program_, true);
    }
  }

  std::string Path(const std::string& name) const { return sandbox_.directory() + "/" + name; }

  void Start(const std::vector<std::string>& consoleArguments) {
    std::vector<std::string> arguments = {QUADRILO_BINARY, "--key-log", Path("keys.log"), "--sound-log",
                                          Path("sounds.txt")};
    arguments.insert(arguments.end(), consoleArguments.begin(), consoleArguments.end());
    std::vector<std::string> environment = CleanEnvironment();
    environment.push_back("DISPLAY=" + server_.name());
    environment.push_back("SDL_AUDIODRIVER=dummy");
    program_ = SpawnProgram(arguments, environment, sandbox_.directory());
    ASSERT_GT(program_, 0);
  }

  // The program's top-level window with the title, or 0 when it does not appear.
  Window FindWindow(const std::string& title) const {
    Display* display = server_.display();
    Window found = 0;
    Eventually([&] {
      Window root = 0;
      Window parent = 0;
      Window* children = nullptr;
      unsigned int count = 0;
      XSync(display, False);
      if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return false;
      for (unsigned int i = 0; i < count && found == 0; ++i) {
        if (WindowTitle(display, children[i]) == title) found = children[i];
      }
      if (children != nullptr) XFree(children);
      return found != 0;
    });
    return found;
  }

  bool SoundLogHas(const std::string& line, int count = 1) const {
    return Eventually([&] {
      int found = 0;
      for (const std::string& logged : Lines(ReadFile(Path("sounds.txt")))) found += logged == line;
      return found >= count;
    });
  }

  void Xdotool(const std::string& arguments) const {
    std::string command = "DISPLAY=" + server_.name() + " xdotool " + arguments + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  // Waits for the program to end; -1 when it is still running after ten seconds.
  int ExitCode() {
    int code = -1;
    Eventually([&] { return (code = WaitForExit(program_, false)) >= 0; });
    if (code >= 0) program_ = -1;
    return code;
  }

  Screenshot Take(Window window) const {
    Display* display = server_.display();
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    Screenshot shot;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned int>(attributes.width),
                              static_cast<unsigned int>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return shot;
    shot.width = attributes.width;
    shot.height = attributes.height;
    for (int y = 0; y < shot.height; ++y) {
      for (int x = 0; x < shot.width; ++x) {
        unsigned long pixel = XGetPixel(image, x, y);
        shot.pixels.push_back({static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
                               static_cast<int>(pixel & 0xFF)});
      }
    }
    XDestroyImage(image);
    return shot;
  }

  // Starts the program on the window console, waits for its window and its main prompt,
  // and gives the window the keyboard focus.
  void StartAtThePrompt() {
    Start({"--console=window"});
    window_ = FindWindow(kTitle);
    ASSERT_NE(window_, 0u) << "no window titled \"" << kTitle << "\"; " << ReadFile(Path("errors.txt"));
    ASSERT_TRUE(SoundLogHas(kPrompt));
    Xdotool("windowfocus --sync " + std::to_string(window_));
  }

  // A screenshot of the whole window once the cursor mark of the main prompt, a white bar
  // one cell wide and two pixels high in the cell after the prompt (column 42 of row 3),
  // is shown or gone as asked.
  Screenshot TakeWithMark(bool markShown) const {
    Screenshot shot;
    auto markPixels = [&] {
      int white = 0;
      for (int y = 2 * kCellHeight; y < 3 * kCellHeight; ++y) {
        for (int x = 41 * kCellWidth; x < 42 * kCellWidth; ++x) white += shot.At(x, y) == kWhite;
      }
      return white;
    };
    bool shown = Eventually([&] {
      shot = Take(window_);
      return shot.width == 80 * kCellWidth && shot.height == 25 * kCellHeight &&
             markPixels() == (markShown ? 2 * kCellWidth : 0);
    });
    EXPECT_TRUE(shown) << "the window is " << shot.width << " x " << shot.height << ", the mark "
                       << (markShown ? "missing" : "still shown");
    return shot;
  }

  // Waits for the window to show the image.
  ::testing::AssertionResult Shows(const Screenshot& expected) const {
    Screenshot shown;
    if (Eventually([&] { return (shown = Take(window_)) == expected; })) return ::testing::AssertionSuccess();
    return SameImage(shown, expected);
  }

  void Mouse(const std::string& actions) const {
    std::string window = std::to_string(window_);
    std::istringstream in(actions);
    for (std::string action, x, y; in >> action;) {
      if (action == "move" && in >> x >> y) {
        Xdotool("mousemove --window " + window + " " + x + " " + y);
      } else {
        Xdotool(action + " 3");  // mousedown or mouseup of the right button
      }
    }
  }

  SessionSandbox sandbox_;
  PrivateXServer server_;
  pid_t program_ = -1;
  Window window_ = 0;
};

// What one cell of the screenshot shows: every pixel the background, the text colour or
// a shade between them; a space only the background, a character some pure text colour.
::testing::AssertionResult CellShows(const std::vector<Colour>& cellPixels, bool blank, Colour text,
                                     Colour back) {
  bool textSeen = false;
  for (const Colour& pixel : cellPixels) {
    bool between =
        pixel.red >= std::min(text.red, back.red) && pixel.red <= std::max(text.red, back.red) &&
        pixel.green >= std::min(text.green, back.green) && pixel.green <= std::max(text.green, back.green) &&
        pixel.blue >= std::min(text.blue, back.blue) && pixel.blue <= std::max(text.blue, back.blue);
    if (!between || (blank && !(pixel == back))) {
      return ::testing::AssertionFailure()
             << "a pixel of " << pixel.red << "," << pixel.green << "," << pixel.blue;
    }
    textSeen = textSeen || pixel == text;
  }
  if (!blank && !textSeen) return ::testing::AssertionFailure() << "no pixel in the text colour";
  if (!(cellPixels.front() == back))
    return ::testing::AssertionFailure() << "the corner is not the background";
  return ::testing::AssertionSuccess();
}

// The first rows of the main prompt: white text on blue from column 1 on, black after.
void ExpectMainPrompt(const Screenshot& shot) {
  struct Row {
    int row;  // 1-based
    std::string text;
    int blueCells;
  };
  const Row rows[] = {
      {1, "PALAVRAS CRUZADAS - versao 1.0", 30},
      {2, "", 0},
      {3, "Opcao: Jogar, Criar, Importar ou Editar? ", 41},
  };
  for (const Row& row : rows) {
    for (int col = 0; col < 48; ++col) {
      bool blank = col >= static_cast<int>(row.text.size()) || row.text[static_cast<std::size_t>(col)] == ' ';
      Colour back = col < row.blueCells ? kBlue : kBlack;
      if (row.row == 3 && col == 41) continue;  // the cursor mark's cell
      std::vector<Colour> cell;
      for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
          cell.push_back(shot.At(col * kCellWidth + x, (row.row - 1) * kCellHeight + y));
        }
      }
      EXPECT_TRUE(CellShows(cell, blank, kWhite, back)) << "row " << row.row << ", column " << col + 1;
    }
  }
}

TEST_F(WindowTest, TheMainPromptIsShownInItsColoursUnderTheTitle) {
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  ExpectMainPrompt(TakeWithMark(true));
}

TEST_F(WindowTest, AWindowMadeSmallAndLargeAgainShowsItsWholeScreen) {
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  TakeWithMark(true);
  Xdotool("windowsize --sync " + std::to_string(window_) + " 300 200");
  Xdotool("windowsize --sync " + std::to_string(window_) + " 1280 975");
  ExpectMainPrompt(TakeWithMark(true));
}

TEST_F(WindowTest, TheCursorMarkIsShownOnlyWhileTheWindowHasTheFocus) {
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  TakeWithMark(true);
  Display* display = server_.display();
  Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 1200, 1000, 10, 10, 0, 0, 0);
  XMapWindow(display, other);
  XSync(display, False);
  Xdotool("windowfocus --sync " + std::to_string(other));
  TakeWithMark(false);
  Xdotool("windowfocus --sync " + std::to_string(window_));
  TakeWithMark(true);
  XDestroyWindow(display, other);
}

TEST_F(WindowTest, HoldingTheRightButtonMagnifiesThePartUnderThePointer) {
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  const Screenshot before = TakeWithMark(true);
  Mouse("move 100 60 mousedown");
  EXPECT_TRUE(Shows(Enlarged(before, 50, 30, 2)));
  Mouse("move 400 300");
  EXPECT_TRUE(Shows(Enlarged(before, 200, 150, 2)));
  // Dragged below the window (975 pixels high) the view stops at the image's bottom edge.
  Mouse("move 1279 1020");
  EXPECT_TRUE(Shows(Enlarged(before, 640, 487, 2)));
  Mouse("mouseup");
  EXPECT_TRUE(Shows(before));
}

TEST_F(WindowTest, TheMagnifierEnlargesAsManyTimesAsConfigured) {
  sandbox_.WriteSystemConfig("[VIDEO]\r\nAMPLIF=3\r\n");
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  const Screenshot before = TakeWithMark(true);
  Mouse("move 300 90 mousedown");
  EXPECT_TRUE(Shows(Enlarged(before, 200, 60, 3)));
  Mouse("mouseup");
  EXPECT_TRUE(Shows(before));
}

TEST_F(WindowTest, WhatTheProgramWritesWhileMagnifyingIsShownInTheView) {
  sandbox_.WriteDataFile("kirvas/cruzadas/testes/mar.pzl", kSeaPuzzle);
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  const Screenshot before = TakeWithMark(true);
  Mouse("move 0 0 mousedown");
  ASSERT_TRUE(Shows(Enlarged(before, 0, 0, 2)));
  Xdotool("key j");
  // The folder menu has been written once it waits for a key, its cursor mark shown: cyan
  // on the red bar of column 1, row 7, in the view a bar twice as wide and high.
  Screenshot during;
  ASSERT_TRUE(Eventually([&] {
    during = Take(window_);
    int cyan = 0;
    for (int y = 2 * 6 * kCellHeight; y < 2 * 7 * kCellHeight; ++y) {
      for (int x = 0; x < 2 * kCellWidth; ++x) cyan += during.At(x, y) == kCyan;
    }
    return cyan == (2 * kCellWidth) * (2 * 2);  // the mark is 2 pixels high
  }));
  EXPECT_FALSE(during == Enlarged(before, 0, 0, 2));
  Mouse("mouseup");
  Screenshot after;
  Eventually([&] { return Enlarged(after = Take(window_), 0, 0, 2) == during; });
  EXPECT_TRUE(SameImage(during, Enlarged(after, 0, 0, 2)));
}

TEST_F(WindowTest, TheMagnifierEndsWhenTheWindowLosesTheFocus) {
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  const Screenshot before = TakeWithMark(true);
  Mouse("move 100 60 mousedown");
  ASSERT_TRUE(Shows(Enlarged(before, 50, 30, 2)));
  Display* display = server_.display();
  Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 1200, 1000, 10, 10, 0, 0, 0);
  XMapWindow(display, other);
  XSync(display, False);
  Xdotool("windowfocus --sync " + std::to_string(other));
  Xdotool("windowfocus --sync " + std::to_string(window_));
  EXPECT_TRUE(Shows(before));
  // The release that went elsewhere leaves the magnifier ready for the next press.
  Mouse("mouseup move 400 300 mousedown");
  EXPECT_TRUE(Shows(Enlarged(before, 200, 150, 2)));
  Mouse("mouseup");
  EXPECT_TRUE(Shows(before));
  XDestroyWindow(display, other);
}

TEST_F(WindowTest, TypedKeysReachTheProgramAsKeyBytes) {
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  // F10 belongs to the window system and Alt+letter produces nothing.
  Xdotool(
      "key --delay 50 Up ctrl+Up ctrl+alt+a ctrl+Return F10 alt+j alt+Left ctrl+Insert shift+Insert "
      "ctrl+BackSpace ccedilla x");
  const std::string expected = "0\n72\n0\n113\n0\n30\n10\n0\n75\n0\n255\n0\n254\n127\n231\n120\n";
  EXPECT_TRUE(Eventually([&] { return ReadFile(Path("keys.log")) == expected; }))
      << ReadFile(Path("keys.log"));
}

// The window reports every key going down and up: X alone, no dot key, types a space when
// released; F S J L pressed together type "x"; the mode keys type nothing themselves.
TEST_F(WindowTest, ChordsOfTheDotKeysTypeTheirCharacters) {
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  Xdotool("key ctrl+shift+F11");
  ASSERT_TRUE(SoundLogHas("tone 1600"));
  Xdotool("key --delay 50 x");
  // The prompt comes back, forgetting keys typed before it.
  ASSERT_TRUE(SoundLogHas(kPrompt, 2));
  Xdotool("keydown f keydown s keydown j keydown l keyup f keyup s keyup j keyup l");
  EXPECT_TRUE(SoundLogHas("letter 120")) << ReadFile(Path("sounds.txt"));
  Xdotool("key ctrl+shift+F12");
  EXPECT_TRUE(SoundLogHas("tone 100"));
  Xdotool("key 1");
  EXPECT_TRUE(Eventually([&] { return ReadFile(Path("keys.log")) == "32\n120\n49\n"; }))
      << ReadFile(Path("keys.log"));
}

TEST_F(WindowTest, AWholeGameIsPlayedWithTheKeyboard) {
  sandbox_.WriteDataFile("kirvas/cruzadas/testes/mar.pzl", kSeaPuzzle);
  sandbox_.WriteDataFile("kirvas/som/quadrilo/PZPARABE.wav", SilentWave(100));
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  Xdotool("key j");
  ASSERT_TRUE(SoundLogHas("speak testes"));
  Xdotool("key Return");
  ASSERT_TRUE(SoundLogHas("speak Use as setas ou informe o nome do jogo")) << ReadFile(Path("sounds.txt"));
  Xdotool("type --delay 100 mar.pzl");
  Xdotool("key --delay 100 Return");
  ASSERT_TRUE(SoundLogHas("speak Qual opção? "));
  // The across answers, each typed in its answer field: the last one completes the board.
  Xdotool("key --delay 300 h Return s o l Return Return a s a Return Return l a r Return");
  EXPECT_TRUE(SoundLogHas("sound tada")) << ReadFile(Path("sounds.txt"));
  EXPECT_TRUE(SoundLogHas("speak Aperte enter..."));
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgram) {
  ASSERT_NO_FATAL_FAILURE(StartAtThePrompt());
  // What a window manager sends when the user closes a window.
  Display* display = server_.display();
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = window_;
  close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window_, False, NoEventMask, &close);
  XFlush(display);
  EXPECT_EQ(ExitCode(), 0) << ReadFile(Path("errors.txt"));
}

TEST_F(WindowTest, TheWindowIsTheDefaultOnADesktop) {
  Start({});
  EXPECT_NE(FindWindow(kTitle), 0u) << ReadFile(Path("errors.txt"));
  ASSERT_TRUE(SoundLogHas(kPrompt));
  kill(program_, SIGTERM);
  EXPECT_EQ(ExitCode(), 255);
}

TEST(WindowConsole, WithoutADisplayNoWindowIsOpened) {
  SessionSandbox sandbox;
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
  };
  // Without a terminal either, the default console cannot be shown.
  const Case cases[] = {
      {{"--console=window"}, 2, "--console=window needs a desktop display"},
      {{}, 1, "cannot be shown here"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {QUADRILO_BINARY};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    pid_t pid = SpawnProgram(arguments, CleanEnvironment(), sandbox.directory());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid, true), c.exitCode) << c.message;
    std::string errors = ReadFile(sandbox.directory() + "/errors.txt");
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
}

}  // namespace
