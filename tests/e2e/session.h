// Runs the real program in a headless scripted session and collects what it showed
// and what it said.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

struct SessionResult {
  int exitCode = -1;
  std::vector<std::string> screen;    // line 0 the title, then rows 1 to 25
  std::vector<std::string> soundLog;  // one line per sound
  std::vector<std::string> colours;   // rows 1 to 25 at index 0 to 24, two hex digits a cell
  std::string errorOutput;
};

class SessionSandbox {
 public:
  SessionSandbox();
  ~SessionSandbox();
  SessionSandbox(const SessionSandbox&) = delete;
  SessionSandbox& operator=(const SessionSandbox&) = delete;

  // A file below the data root ("kirvas/som/quadrilo/PZFIM.wav") or anywhere in the sandbox.
  void WriteDataFile(const std::string& relativePath, const std::string& contents);
  void WriteSystemConfig(const std::string& contents);
  const std::string& directory() const { return directory_; }

  SessionResult Run(const std::string& keyScript, const std::vector<std::string>& extraArguments = {});

 private:
  std::string directory_;
};

// The data folder `make data` prepared, with its generated voices: $SONIRA_ROOT, else the
// default one.
std::string PreparedDataRoot();

// A WAV file of silence of an exact length (8000 one-byte samples a second), as a recording.
std::string SilentWave(int milliseconds);

// A tenth of a second of samples no voice makes, different for each seed: a recording made
// of them (`Tone`) can be found in the heard audio.
std::vector<int16_t> MarkSamples(int seed);

// A WAV file in the format of the --audio-out file (22050 Hz, 16 bits, mono), so its samples
// arrive unchanged.
std::string Tone(const std::vector<int16_t>& samples);

// The samples of a WAV file, from its "data" chunk on.
std::string DataChunk(const std::string& path);

// The samples a session typing `keys` plays (its --audio-out file), with these recorded
// messages made empty; the session must end well.
std::string HeardAudio(SessionSandbox& sandbox, const std::string& keys,
                       const std::vector<const char*>& recordedEmpty, std::vector<std::string>* soundLog);

// A key typed while the external voice `useVoice` sets up is speaking: x at the main prompt
// (its echo a marked recording) makes the voice say the prompt again, and j comes 600 ms
// after x, in the middle of it. The voice must stop within 20 ms, and j's first message,
// another marked recording, must follow at once.
void ExpectAKeyCutsTheVoiceAndActs(const std::function<void(SessionSandbox&)>& useVoice);

// The screen row (1-25) of a result, or "" when missing.
std::string Row(const SessionResult& result, int row);

// The panel's text on a screen row: what stands from column 36 on.
std::string Panel(const SessionResult& result, int row);

// A file below the sandbox's data root, byte for byte; empty when missing.
std::string ReadDataFile(const SessionSandbox& sandbox, const std::string& relativePath);

// `expected` appears in the sound log as consecutive lines.
::testing::AssertionResult HeardInOrder(const SessionResult& result,
                                        const std::vector<std::string>& expected);
