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

// How long the voice makes a sound in the audio, in samples: the test voice has no units, so
// every syllable is a noise burst and pauses are silence. Gaps of a few samples inside a burst
// (noise that happens to be the middle value) count as sound.
std::size_t SoundingSamples(const std::string& data) {
  constexpr std::size_t kGapInsideBurst = 20;
  std::size_t sounding = 0;
  std::size_t silentRun = 0;
  bool started = false;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
    auto sample = static_cast<int16_t>(static_cast<uint8_t>(data[i]) | (static_cast<uint8_t>(data[i + 1]) << 8));
    if (sample == 0) {
      ++silentRun;
      continue;
    }
    if (started && silentRun <= kGapInsideBurst) sounding += silentRun;
    sounding += 1;
    silentRun = 0;
    started = true;
  }
  return sounding;
}

// Quotes, dashes and the ellipsis are pauses; 1º and ° are the words they stand for. A clue full
// of them sounds as long as its plain words, never a vowel or a noise more.
TEST(Sound, SignsInAClueAreHeardAsPausesAndWords) {
  struct Case {
    const char* what;
    std::string clue;  // as the puzzle file holds it, in Windows-1252
    std::string logged;
  };
  const Case cases[] = {
      {"signs", "\x93" "aspas\x94 \x96 casa\x85 1\xBA 20\xB0", "“aspas” – casa… 1º 20°"},
      {"plain words", "aspas casa primeiro 20 graus", "aspas casa primeiro 20 graus"},
      {"one syllable more", "aspas casa primeiro 20 graus e", "aspas casa primeiro 20 graus e"},
  };
  std::vector<std::size_t> heard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionSandbox sandbox;
    RecordSilentGreetingAndPrompt(sandbox);
    sandbox.WriteDataFile("kirvas/cruzadas/testes/sinais.pzl",
                          "Sinais\r\n\r\n\r\n\r\n\r\nMAR\r\nA.I\r\nLUA\r\n\r\nH A1 " + c.clue + "\r\n");
    std::string audio = sandbox.directory() + "/heard.wav";
    // Ctrl+Right from A1 reads the across word of A3, whose clue is missing; Ctrl+Left back
    // on A1's word reads its clue.
    SessionResult result =
        sandbox.Run("j <Enter> sinais.pzl <Enter> n <+3000> <C-l> <Right> <C-Left> <+8000>", {"--audio-out", audio});
    EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
    EXPECT_TRUE(HeardInOrder(result, {"speak Horizontal", "speak " + c.logged}));
    heard.push_back(SoundingSamples(DataChunk(audio)));
  }
  // A syllable's burst lasts 600 samples; the edges of a burst may differ by a sample or two.
  EXPECT_NEAR(static_cast<double>(heard[0]), static_cast<double>(heard[1]), 100.0);
  EXPECT_GT(heard[2], heard[1] + 500);
}

}  // namespace
