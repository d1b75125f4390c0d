// A stand-in for espeak-ng's library: one Brazilian Portuguese voice, 10 ms of a square wave
// for every text, and an internal error for a text containing "falha", as a library that
// broke down would give.
#include <espeak-ng/speak_lib.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kRate = 22050;
t_espeak_callback* callback = nullptr;

}  // namespace

extern "C" {

int espeak_Initialize(espeak_AUDIO_OUTPUT, int, const char*, int) { return kRate; }

espeak_ERROR espeak_Terminate() { return EE_OK; }

const espeak_VOICE** espeak_ListVoices(espeak_VOICE*) {
  static espeak_VOICE voice{"Portuguese (Brazil)", "\x05pt-br", "roa/pt-BR", 0, 0, 0, 0, 0, nullptr};
  static const espeak_VOICE* voices[] = {&voice, nullptr};
  return voices;
}

espeak_ERROR espeak_SetVoiceByName(const char*) { return EE_OK; }

espeak_ERROR espeak_SetParameter(espeak_PARAMETER, int, int) { return EE_OK; }

void espeak_SetSynthCallback(t_espeak_callback* synthCallback) { callback = synthCallback; }

espeak_ERROR espeak_Synth(const void* text, size_t, unsigned int, espeak_POSITION_TYPE, unsigned int,
                          unsigned int, unsigned int*, void*) {
  if (std::strstr(static_cast<const char*>(text), "falha") != nullptr) return EE_INTERNAL_ERROR;
  std::vector<short> samples(kRate / 100);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = (i / 25) % 2 == 0 ? 8000 : -8000;
  if (callback != nullptr) callback(samples.data(), static_cast<int>(samples.size()), nullptr);
  return EE_OK;
}

const char* espeak_Info(const char** path) {
  if (path != nullptr) *path = "";
  return "stand-in";
}

}  // extern "C"
