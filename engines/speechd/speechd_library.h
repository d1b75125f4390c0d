// libspeechd, opened when first needed rather than linked, so that the program runs, with
// its other voices, on a system without speech-dispatcher.
#pragma once

#include <speech-dispatcher/libspeechd.h>

#include <string>

struct SpeechdLibrary {
  decltype(&spd_get_default_address) getDefaultAddress = nullptr;
  decltype(&SPDConnectionAddress__free) freeAddress = nullptr;
  decltype(&spd_open2) open = nullptr;
  decltype(&spd_close) close = nullptr;
  decltype(&spd_list_synthesis_voices) listVoices = nullptr;
  decltype(&free_spd_voices) freeVoices = nullptr;
  decltype(&spd_set_synthesis_voice) setVoice = nullptr;
  decltype(&spd_set_voice_rate) setRate = nullptr;
  decltype(&spd_set_data_mode) setDataMode = nullptr;
  decltype(&spd_set_notification_on) notifyOn = nullptr;
  decltype(&spd_say) say = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
};

// Its functions; none when the library or one of them is missing.
const SpeechdLibrary* Speechd();

// Opens the library of that file name from now on (tests: one that is missing).
void UseSpeechdLibrary(std::string fileName);
