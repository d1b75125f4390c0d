// What a session makes heard: recordings against the voice, and the audio written with
// --audio-out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "session.h"

namespace {

// Empty recordings for the greeting and the prompt keep the voice out of the audio.
void RecordSilentGreetingAndPrompt(SessionSandbox& sandbox) {
  for (const char* key : {"PZINIC", "PZJOGCRI"})
    sandbox.WriteDataFile(std::string("kirvas/som/quadrilo/") + key + ".wav", Tone({}));
}

TEST(Sound, TheFarewellRecordingIsWhatTheUserHears) {
  SessionSandbox sandbox;
  RecordSilentGreetingAndPrompt(sandbox);
  std::vector<int16_t> samples(4410);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<double>(i) * 0.2));
  }
  std::string recording = Tone(samples);
  sandbox.WriteDataFile("kirvas/som/quadrilo/PZFIM.wav", recording);
  std::string audio = sandbox.directory() + "/heard.wav";
  SessionResult result = sandbox.Run("<Esc>", {"--audio-out", audio});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(result.soundLog.back(), "sound PZFIM");
  EXPECT_EQ(DataChunk(audio), recording.substr(44));
}

TEST(Sound, WithoutTheRecordingTheTextIsSpoken) {
  SessionSandbox sandbox;
  SessionResult result = sandbox.Run("<Esc>");
  EXPECT_EQ(result.soundLog.back(), "speak Fim das palavras cruzadas");
}

TEST(Sound, AKeyCutsTheSoundInTheAudioFileToo) {
  SessionSandbox sandbox;
  RecordSilentGreetingAndPrompt(sandbox);
  sandbox.WriteDataFile("kirvas/som/quadrilo/PZJOGCRI.wav", Tone(std::vector<int16_t>(22050, 1000)));
  sandbox.WriteDataFile("kirvas/som/quadrilo/PZFIM.wav", Tone({}));
  std::string audio = sandbox.directory() + "/heard.wav";
  // The prompt's recording lasts a second; Esc arrives 300 ms into it.
  SessionResult result = sandbox.Run("x <+300> <Esc>", {"--audio-out", audio});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  std::size_t heardSamples = DataChunk(audio).size() / 2;
  EXPECT_EQ(heardSamples, 22050 + 6615);
}

}  // namespace
