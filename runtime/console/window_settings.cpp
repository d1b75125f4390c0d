#include "runtime/console/window_settings.h"

#include <string>

#include "runtime/config/config.h"

namespace {

constexpr std::size_t kFaceLimit = 80;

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
  return settings;
}
