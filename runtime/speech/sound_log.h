// The sound log of scripted sessions: one line for each call into the speech core
// from outside it, such as "speak Fim das palavras cruzadas", "letter 65", "sound PZFIM".
#pragma once

#include <string>
#include <string_view>

bool OpenSoundLog(const std::string& nativePath);
void CloseSoundLog();

// Counts the nesting of speech calls, so that a call made by another speech call
// (Speak spelling a number, say) is not logged again. A call from outside begins a text: the
// kept recordings are compared with their files again (kept_sounds.h).
class SpeechCall {
 public:
  // `text` is Windows-1252; the log is UTF-8.
  SpeechCall(std::string_view kind, std::string_view text = {});
  // Logged even inside another call: a sound that call did not ask for.
  static SpeechCall Unasked(std::string_view kind, std::string_view text);
  ~SpeechCall();
  SpeechCall(const SpeechCall&) = delete;
  SpeechCall& operator=(const SpeechCall&) = delete;

 private:
  SpeechCall();
};

// Logs a text as an external voice receives it ("engine 7."), whatever call it came from.
void LogEngineText(std::string_view text);
// Logs a confirmation tone ("tone 800"), whatever call it came from.
void LogTone(int hz);
