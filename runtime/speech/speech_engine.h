// An external voice as the speech core drives it: whole texts are handed over and spoken
// in the background while the core polls whether the voice is still busy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Posted to the program's message loop to wake a loop that sleeps until the next message
// while an external voice speaks.
inline constexpr uint32_t kEngineWakeMessage = 2980;

// The kinds of external voice SONIRA.INI can ask for ([SERVFALA] TIPOSAPI).
inline constexpr int32_t kPhoneticEngine = 3;
inline constexpr int32_t kDefaultEngineKind = 4;  // every kind without a meaning of its own
inline constexpr int32_t kServiceEngine = 5;
inline constexpr int32_t kServiceMarkupEngine = 54;

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  // Starts the voice of `kind`; `outputFile` (a program path) sends the speech to a WAV
  // file instead of the sound card. False when it cannot start: nothing is shown.
  virtual bool start(int32_t voice, int32_t speed, int32_t pitch, int32_t kind,
                     std::string_view outputFile) = 0;
  // Hands a Windows-1252 text over.
  virtual void speak(std::string_view text) = 0;
  // `pendingOnly`: whether text handed over is unfinished; otherwise that or its audio still playing.
  virtual bool isBusy(bool pendingOnly) = 0;
  // Silences the voice at once and drops what it still had to say.
  virtual void stop() = 0;
  // Releases the voice.
  virtual void finish() = 0;
  // Whether the voice stopped answering (its service died, hangs, or cannot play): it is
  // then left out for the rest of the session, and `unsaid` gets the text it was given and
  // did not finish saying (empty when there was none).
  virtual bool failed(std::string& unsaid) {
    unsaid.clear();
    return false;
  }
};
