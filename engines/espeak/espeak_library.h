// espeak-ng, opened when first needed rather than linked (a system without it still runs
// the program with its other voices) and started once for the whole process (started again
// after it ended, it hangs), producing its samples synchronously through the synthesis
// callback.
#pragma once

#include <espeak-ng/speak_lib.h>

#include <string>

struct EspeakLibrary {
  decltype(&espeak_ListVoices) listVoices = nullptr;
  decltype(&espeak_SetVoiceByName) setVoiceByName = nullptr;
  decltype(&espeak_SetParameter) setParameter = nullptr;
  decltype(&espeak_SetSynthCallback) setSynthCallback = nullptr;
  decltype(&espeak_Synth) synth = nullptr;
  decltype(&espeak_Info) info = nullptr;
};

// The sample rate of its 16-bit mono output, or 0 when the library or its data is missing.
int StartEspeakNg();

// Its functions, once StartEspeakNg answered a rate.
const EspeakLibrary& Espeak();

// The library of that file name is the one started (tests: a stand-in); only before the first start.
void UseEspeakLibrary(std::string fileName);

// The folder espeak-ng reads its data from ("espeak-ng-data"); empty when it cannot start.
std::string EspeakDataFolder();
