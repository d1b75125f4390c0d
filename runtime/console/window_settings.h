// The window console's settings, from the [VIDEO] section of the configuration.
#pragma once

#include "platform/window/window_backend.h"

platform::WindowSettings ReadWindowSettings();
