#include "runtime/console/window_settings.h"

#include <string>
#include <string_view>

#include "runtime/config/config.h"

namespace {

constexpr std::size_t kFaceLimit = 80;
constexpr int kDefaultZoom = 2;

// The first character's low three bits; none (0, "8", empty) keeps the default.
int Zoom(std::string_view value) {
  int zoom = value.empty() ? 0 : value.front() & 7;
  return zoom == 0 ? kDefaultZoom : zoom;
}

}  // namespace

platform::WindowSettings ReadWindowSettings() {
  platform::WindowSettings settings;
  settings.face = ProfileRead("VIDEO", "FONTE", "Lucida Console").substr(0, kFaceLimit);
  // Absent, empty or not a number: the cell is sized from the desktop.
  settings.cellWidth = ConfigInteger(ProfileRead("VIDEO", "LARGURALETRA", ""));
  settings.cellHeight = ConfigInteger(ProfileRead("VIDEO", "ALTURALETRA", ""));
  settings.weight = ConfigInteger(ProfileRead("VIDEO", "PESOLETRA", "700"));
  settings.slowScroll = ConfigYes(ProfileRead("VIDEO", "LENTO", "N"));
  settings.normalSize = ConfigYes(ProfileRead("VIDEO", "CANTOTELA", "SIM"));
  settings.zoom = Zoom(ProfileRead("VIDEO", "AMPLIF", "2"));
  return settings;
}
