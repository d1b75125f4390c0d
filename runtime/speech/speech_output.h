// The one way the program makes itself heard: free text, letters, recorded sounds by
// name, clicks and beeps. Speech is synchronous: every call returns when its sound has
// ended or a key was pressed; the key stays readable. Texts are Windows-1252.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/speech/speech_engine.h"

inline constexpr uint32_t kStopSpeechMessage = 1123;
inline constexpr std::size_t kWaveHeaderSize = 44;
// The program's exit code when its voice cannot start.
inline constexpr int kVoiceStartExitCode = 4;

// Starts speech at a speed level (0: from the configuration) with the program's folder
// of recorded messages.
void SpeechStart(int level, std::string_view soundFolder);
// Lets the last sound end, then silences everything and closes the built-in voice.
void SpeechEnd();
// Loads the voice settings of a speed level (1-5).
void SetSpeedLevel(int level);

void Speak(std::string_view text);
// Speak, with every punctuation mark said by name before its pause: a text the user typed,
// read back.
void SpeakWithMarks(std::string_view text);
void SpeakLetter(uint8_t character);
// Spells letter by letter, stopping at the first key.
void SpellText(std::string_view text);
// A named sound: the folder of recorded messages, or the letters folder for "_" names.
void PlayMessageSound(std::string_view name);
bool SoundExists(std::string_view name);
// A sound of the desktop (a program path such as "\\windows\\media\\tada.wav") played to its end
// whatever the keys, heard in the sound log by its name ("sound tada").
void PlaySystemSound(std::string_view path);
// Plays a WAVE image and waits until it ends or a key cuts it.
void PlayWaveImage(const std::vector<uint8_t>& image);
// Whether sound is still playing; a waiting key stops it and answers false.
bool SpeechBusy();
// Silences everything at once and wakes whoever sleeps waiting for a message.
void StopSpeech();
void WaitForSilence();
void Click();
// Discards typed keys, then sounds a short tone.
void ErrorBeep();
// The same tone as a mark (the end of a reading, a separator): keys typed ahead stay and
// cut it short.
void MarkBeep();

void WriteAndSpeak(std::string_view text);
void WriteLineAndSpeak(std::string_view text);
void WriteAndSpeakNumber(int number);

// Waits for silence and reads a key: F8 says the time and reads again, a printable key
// is spoken and echoed. An extended key gives 0 and its code in `second`.
uint8_t ReadKeyEcho(uint8_t& second);
// Reads a key, silences what is playing and says the key.
uint8_t ReadKeySpoken();
void FlushKeys();

// Portuguese upper case: a-z and the accented small letters.
std::string UpperText(std::string_view text);

// The first 44 bytes of `header` become a PCM WAVE header for `length` bytes of samples.
void MakeWaveHeader(uint8_t* header, uint32_t length, uint32_t rate, uint16_t channels, uint16_t bits);

// The built-in voice that speaks runs of words. The speech core starts it, gives it the
// timing of the speed level and closes it; any part may be left empty.
struct BuiltInVoice {
  std::function<int()> start;  // 0, or an error code that ends the program
  std::function<void(std::string_view database)> setDatabase;
  std::function<void(int cut, int floor, int gap)> setTiming;
  // The text as the voice reads it, before it is cut into numbers, words and signs.
  std::function<std::string(std::string_view text)> normalise;
  std::function<void(std::string_view words)> speak;
  std::function<void()> close;
};

struct SpeechState {
  int speedLevel = 3;
  std::string soundFolder;    // ends with "\"
  std::string lettersFolder;  // ends with "\"
  int fullStopPauseMs = 250;
  int commaPauseMs = 150;
  int colonPauseMs = 200;
  // [TRADUTOR] PONTUACAO: every punctuation mark of a text is said by name, then its pause.
  bool punctuationNamed = false;
  // Set after text went to an external engine, and at start: the next sound first
  // waits for silence.
  bool waitBeforeNext = true;
  bool stopRequested = false;
  std::vector<uint8_t> clickImage;
  std::string voiceDatabase = "DIFONES2";
  BuiltInVoice voice;
  // The external voices; none: SONIRA.INI cannot ask for one.
  std::unique_ptr<SpeechEngine> engine;
  // An external voice started; while false the engine is never called.
  bool engineActive = false;
  int32_t engineKind = kDefaultEngineKind;
};

SpeechState& Speech();
void ResetSpeechOutput();
