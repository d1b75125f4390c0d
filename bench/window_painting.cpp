// How fast the window console paints: a full-screen redraw (25 rows of 80 characters,
// new text and colours every frame) and a board redraw (15 rows of 15 two-cell squares in
// alternating colours, as a puzzle's board is shown), each made visible, in frames per
// second and microseconds per frame, split into painting the image and showing it. The
// window opens on an X server of its own (Xvfb, 1280 x 1024) with the cell size that
// desktop gives (16 x 39 pixels). One character typed and echoed is measured too, and the
// magnifier's view drawn again for one move of the pointer (zoom 2, the whole window).
//
//   build/bench/window_painting [frames]
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/window/window_backend.h"

extern char** environ;

namespace {

double Seconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Starts Xvfb on a free display; its number, or "" when it cannot be started.
std::string StartXvfb(pid_t& pid) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 3);  // -displayfd 3
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {
      const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("3"),
      const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1280x1024x24"),
      const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
  bool started = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string number;
  pollfd readable{fds[0], POLLIN, 0};
  char digit = 0;
  while (started && poll(&readable, 1, 10000) > 0 && read(fds[0], &digit, 1) == 1 && digit != '\n')
    number += digit;
  close(fds[0]);
  return number;
}

void Measure(const char* what, platform::ConsoleBackend& window, int frames,
             const std::function<void(platform::ConsoleBackend&, int)>& paint) {
  double painting = 0;
  double showing = 0;
  for (int frame = 0; frame < frames; ++frame) {
    const double start = Seconds();
    paint(window, frame);
    const double painted = Seconds();
    window.Update();
    painting += painted - start;
    showing += Seconds() - painted;
  }
  const double took = painting + showing;
  std::printf(
      "%-19s %5d frames  %7.1f frames per second  %6.0f us per frame (%5.0f painting, %5.0f showing)\n", what,
      frames, frames / took, took / frames * 1e6, painting / frames * 1e6, showing / frames * 1e6);
}

void FullScreen(platform::ConsoleBackend& window, int frame) {
  std::string row(80, ' ');
  for (int line = 0; line < 25; ++line) {
    for (int col = 0; col < 80; ++col)
      row[static_cast<std::size_t>(col)] = static_cast<char>(33 + (frame + line + col) % 94);
    window.PaintRun(0, line, row, static_cast<uint8_t>(15 - frame % 8),
                    static_cast<uint8_t>((frame + line) % 8));
  }
}

void Board(platform::ConsoleBackend& window, int frame) {
  for (int line = 0; line < 15; ++line) {
    for (int square = 0; square < 15; ++square) {
      char letter[2] = {static_cast<char>('A' + (frame + line + square) % 26), ' '};
      bool dark = (line + square + frame) % 7 == 0;
      window.PaintRun(2 + 2 * square, 4 + line, std::string_view(letter, 2), dark ? 15 : 0, dark ? 0 : 7);
    }
  }
}

void OneCharacter(platform::ConsoleBackend& window, int frame) {
  char letter = static_cast<char>('a' + frame % 26);
  window.PaintRun(frame % 80, 24, std::string_view(&letter, 1), 15, 0);
}

// The pointer's events go through SDL's queue, as the window system's would.
void PushMouse(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.state = SDL_BUTTON_RMASK;
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
  }
  SDL_PushEvent(&event);
}

void MeasureMagnifier(platform::ConsoleBackend& window, int frames) {
  PushMouse(SDL_MOUSEBUTTONDOWN, 640, 480);
  window.ReadInput(false);
  double took = 0;
  for (int frame = 0; frame < frames; ++frame) {
    const double start = Seconds();
    PushMouse(SDL_MOUSEMOTION, frame * 7 % 1280, frame * 5 % 975);
    window.ReadInput(false);
    took += Seconds() - start;
  }
  PushMouse(SDL_MOUSEBUTTONUP, 0, 0);
  window.ReadInput(false);
  std::printf("%-19s %5d views   %7.1f views per second   %6.0f us per view\n", "magnifier move", frames,
              frames / took, took / frames * 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
  pid_t server = -1;
  std::string display = StartXvfb(server);
  if (display.empty()) {
    std::fprintf(stderr, "window_painting: skipped: Xvfb cannot be started (install the xvfb package)\n");
    if (server > 0) kill(server, SIGTERM);
    return 0;
  }
  setenv("DISPLAY", (":" + display).c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  int status = 1;
  {
    std::unique_ptr<platform::ConsoleBackend> window =
        platform::MakeWindowBackend([] { return platform::WindowSettings{}; });
    if (window->Open()) {
      Measure("full-screen redraw", *window, frames, FullScreen);
      Measure("board redraw", *window, frames, Board);
      Measure("one character", *window, frames, OneCharacter);
      MeasureMagnifier(*window, frames);
      window->Close();
      status = 0;
    } else {
      std::fprintf(stderr, "window_painting: the window cannot be opened on Xvfb\n");
    }
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  return status;
}
