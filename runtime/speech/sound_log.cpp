/*
 * Logs one UTF-8 line to an optional log file for each speech call made from outside another,
 * using a depth counter that every live SpeechCall shares. Constructing a SpeechCall raises the
 * depth and destroying it lowers it, so only the outermost call writes its line and rechecks the
 * kept sounds. Engine text and tones are written at any depth.
 */
#include "runtime/speech/sound_log.h"

#include <cstdio>
#include <string>

#include "platform/system/codepage.h"
#include "runtime/wave/kept_sounds.h"

namespace {

struct SoundLogState {
  std::FILE* file = nullptr;
  int depth = 0;
};

SoundLogState& State() {
  static SoundLogState state;
  return state;
}

}  // namespace

bool OpenSoundLog(const std::string& nativePath) {
  // Closing first releases any earlier file and resets the depth to zero.
  CloseSoundLog();
  State().file = std::fopen(nativePath.c_str(), "wbe");
  return State().file != nullptr;
}

void CloseSoundLog() {
  SoundLogState& s = State();
  if (s.file != nullptr) std::fclose(s.file);
  s.file = nullptr;
  s.depth = 0;
}

namespace {

void WriteLine(std::string_view kind, std::string_view text) {
  SoundLogState& s = State();
  if (s.file == nullptr) return;
  std::string line(kind);
  if (!text.empty()) line += " " + platform::Cp1252ToUtf8(text);
  line += "\n";
  std::fwrite(line.data(), 1, line.size(), s.file);
  // Flushing each line keeps it in the file even if CloseSoundLog is never reached.
  std::fflush(s.file);
}

}  // namespace

// A call from outside is one text to be heard, however many sounds it takes.
SpeechCall::SpeechCall(std::string_view kind, std::string_view text) {
  // Post-increment: only the step from 0 to 1 logs, so Speak inside WriteAndSpeak stays silent.
  if (State().depth++ != 0) return;
  WriteLine(kind, text);
  CheckKeptSoundsAgain();
}

SpeechCall SpeechCall::Unasked(std::string_view kind, std::string_view text) {
  WriteLine(kind, text);
  // The returned object is built in place because copying is deleted, so its one destructor
  // balances this increment.
  ++State().depth;
  return SpeechCall();
}

SpeechCall::SpeechCall() = default;

void LogEngineText(std::string_view text) { WriteLine("engine", text); }

void LogTone(int hz) { WriteLine("tone", std::to_string(hz)); }

SpeechCall::~SpeechCall() { --State().depth; }
