// Shows the console in a desktop window through SDL2, its text drawn with a TrueType
// font that fontconfig finds.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/console/console_backend.h"

namespace platform {

struct WindowSettings {
  std::string face = "Lucida Console";  // Windows-1252
  int cellWidth = 0;                    // pixels; 0: from the desktop's usable area
  int cellHeight = 0;
  int weight = 700;         // 400 regular, 700 bold
  bool slowScroll = false;  // scrolling moves the image instead of painting it again
  bool normalSize = true;   // false: the window opens maximised
  int zoom = 2;             // 1-7: how many times the magnifier enlarges
};

// True when a display is announced (DISPLAY or WAYLAND_DISPLAY) and SDL can open it.
bool WindowDisplayAvailable();

// The settings are read when the window opens.
std::unique_ptr<ConsoleBackend> MakeWindowBackend(std::function<WindowSettings()> readSettings);

}  // namespace platform
