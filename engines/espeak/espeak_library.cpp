#include "engines/espeak/espeak_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <type_traits>

namespace {

EspeakLibrary library;
decltype(&espeak_Terminate) terminateEspeak = nullptr;

// Stays open for the life of the process.
int Start() {
  void* handle = dlopen("libespeak-ng.so.1", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return 0;
  bool complete = true;
  auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
    complete = complete && function != nullptr;
  };
  decltype(&espeak_Initialize) initialize = nullptr;
  find(initialize, "espeak_Initialize");
  find(terminateEspeak, "espeak_Terminate");
  find(library.listVoices, "espeak_ListVoices");
  find(library.setVoiceByName, "espeak_SetVoiceByName");
  find(library.setParameter, "espeak_SetParameter");
  find(library.setSynthCallback, "espeak_SetSynthCallback");
  find(library.synth, "espeak_Synth");
  find(library.info, "espeak_Info");
  if (!complete) return 0;
  // Without DONT_EXIT espeak-ng ends the whole process when its data is missing.
  const int rate = initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr,
                              espeakINITIALIZE_PHONEME_EVENTS | espeakINITIALIZE_DONT_EXIT);
  if (rate <= 0) return 0;
  std::atexit([] { terminateEspeak(); });
  return rate;
}

}  // namespace

int StartEspeakNg() {
  static const int rate = Start();
  return rate;
}

const EspeakLibrary& Espeak() { return library; }

std::string EspeakDataFolder() {
  const char* folder = nullptr;
  if (StartEspeakNg() > 0) library.info(&folder);
  return folder != nullptr ? folder : "";
}
