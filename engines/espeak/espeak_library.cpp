#include "engines/espeak/espeak_library.h"

#include <espeak-ng/speak_lib.h>

#include <cstdlib>

int StartEspeakNg() {
  static const int rate = [] {
    // Without DONT_EXIT espeak-ng ends the whole process when its data is missing.
    const int started = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                                          espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
    if (started > 0) std::atexit([] { espeak_Terminate(); });
    return started;
  }();
  return rate > 0 ? rate : 0;
}

std::string EspeakDataFolder() {
  const char* folder = nullptr;
  if (StartEspeakNg() > 0) espeak_Info(&folder);
  return folder != nullptr ? folder : "";
}
