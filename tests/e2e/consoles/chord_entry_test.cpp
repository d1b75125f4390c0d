// Braille chord entry in scripted sessions: the mode keys with their tones, in the sound
// log and in the --audio-out recording, and words typed by chords.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "puzzles.h"
#include "session.h"

namespace {

std::vector<int16_t> Samples(const std::string& data) {
  std::vector<int16_t> samples;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2)
    samples.push_back(static_cast<int16_t>(static_cast<uint8_t>(data[i]) | (static_cast<uint8_t>(data[i + 1]) << 8)));
  return samples;
}

// A stretch of the recording that is one tone: where it starts and ends (in samples) and
// its frequency, from the rises through the middle level.
struct HeardTone {
  std::size_t start = 0;
  std::size_t end = 0;
  double hz = 0;
};

// Tones are square waves; a stretch of silence (zero samples) or of another period
// ends one. Periods are measured between rises, so a change of tone shows as a period
// that differs by more than a tenth from the first of the stretch.
std::vector<HeardTone> Tones(const std::vector<int16_t>& samples) {
  constexpr double kRate = 22050;
  std::vector<std::size_t> rises;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) rises.push_back(i);
  }
  std::vector<HeardTone> tones;
  std::size_t first = 0;
  for (std::size_t i = 1; i <= rises.size(); ++i) {
    double period = i < rises.size() ? static_cast<double>(rises[i] - rises[i - 1]) : 0;
    double firstPeriod = static_cast<double>(rises[std::min(first + 1, rises.size() - 1)] - rises[first]);
    bool ends = i == rises.size() || std::abs(period - firstPeriod) > firstPeriod / 10 + 1;
    if (!ends) continue;
    // The tone began half a period before its first rise and ends half a period after its last.
    std::size_t cycles = i - 1 - first;
    if (cycles > 0) {
      double mean = static_cast<double>(rises[i - 1] - rises[first]) / static_cast<double>(cycles);
      auto half = static_cast<std::size_t>(mean / 2);
      tones.push_back({rises[first] - std::min(half, rises[first]), rises[i - 1] + half, kRate / mean});
    }
    first = i;
  }
  return tones;
}

void RecordSilentSpeech(SessionSandbox& sandbox) {
  for (const char* key : {"PZINIC", "PZJOGCRI", "PZFIM"})
    sandbox.WriteDataFile(std::string("kirvas/som/quadrilo/") + key + ".wav", Tone({}));
}

// A session of `keys` with the speech silent; its recording's samples go to `samples`.
SessionResult RunRecorded(const std::string& keys, std::vector<int16_t>& samples) {
  SessionSandbox sandbox;
  RecordSilentSpeech(sandbox);
  std::string audio = sandbox.directory() + "/heard.wav";
  SessionResult result = sandbox.Run(keys, {"--audio-out", audio});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  samples = Samples(DataChunk(audio));
  return result;
}

TEST(ChordEntry, TheModeKeysSoundTheirTonesInTheRecording) {
  std::vector<int16_t> samples;
  SessionResult result = RunRecorded("<C-S-F11> <C-S-F12> <Esc>", samples);
  EXPECT_TRUE(HeardInOrder(result, {"tone 800", "tone 1600", "tone 100", "sound PZFIM"}));

  EXPECT_NEAR(static_cast<double>(samples.size()), 3 * 4410, 3) << "three tones of 200 ms and nothing else";
  std::vector<HeardTone> tones = Tones(samples);
  ASSERT_EQ(tones.size(), 3u);
  const double expected[] = {800, 1600, 100};
  for (std::size_t i = 0; i < tones.size(); ++i) {
    SCOPED_TRACE(expected[i]);
    // A period is a whole number of samples at 11025 Hz.
    EXPECT_NEAR(tones[i].hz, expected[i], expected[i] / 50);
    EXPECT_NEAR(static_cast<double>(tones[i].end - tones[i].start), 4410, 22050 / expected[i] + 2);
    std::cout << "tone " << tones[i].hz << " Hz from " << 1000.0 * static_cast<double>(tones[i].start) / 22050
              << " ms to " << 1000.0 * static_cast<double>(tones[i].end) / 22050 << " ms\n";
  }
  EXPECT_NEAR(static_cast<double>(tones[1].start), static_cast<double>(tones[0].end), 22050 / 800.0 + 2)
      << "no silence between the two tones";
}

TEST(ChordEntry, AModeKeyDuringTheTonesOfAnotherCutsTheirRest) {
  std::vector<int16_t> samples;
  SessionResult result = RunRecorded("<C-S-F11> <+50> <C-S-F12> <Esc>", samples);
  EXPECT_TRUE(HeardInOrder(result, {"tone 800", "tone 100", "sound PZFIM"}));
  EXPECT_THAT(result.soundLog, testing::Not(testing::Contains("tone 1600")));

  std::vector<HeardTone> tones = Tones(samples);
  // A pause sleeps its whole time before keys are handled: the second key is taken at the
  // end of the first tone, and the tone that was still due after it is never heard.
  ASSERT_EQ(tones.size(), 2u) << "the first switching-on tone, then the switching-off tone";
  EXPECT_NEAR(tones[0].hz, 800, 16);
  EXPECT_NEAR(static_cast<double>(tones[0].end - tones[0].start), 4410, 22050 / 800.0 + 2);
  EXPECT_NEAR(tones[1].hz, 100, 2);
  EXPECT_NEAR(static_cast<double>(tones[1].end - tones[1].start), 4410, 22050 / 100.0 + 2);
  EXPECT_NEAR(static_cast<double>(tones[1].start), static_cast<double>(tones[0].end), 22050 / 800.0 + 2)
      << "the second key's tone straight after";
}

TEST(ChordEntry, TheModeComesFromTheConfigurationAndMode2ReadsTheSigns) {
  SessionSandbox sandbox;
  sandbox.WriteSystemConfig("[BRAILLE]\r\nMODO=2\r\n");
  // At the main prompt the capital sign then X echoes "X" (a choice of none); the number
  // sign then A types "1".
  SessionResult result = sandbox.Run("<Chord-jl> <Chord-fsjl> <Chord-sjkl> <Chord-f> <C-S-F12> <Esc>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"tone 800", "tone 400"}));
  EXPECT_TRUE(HeardInOrder(result, {"letter 88"})) << "capital X";
  EXPECT_TRUE(HeardInOrder(result, {"letter 49"})) << "the digit 1";
  EXPECT_TRUE(HeardInOrder(result, {"tone 100", "speak Fim das palavras cruzadas"}));
}

TEST(ChordEntry, AnAnswerTypedByChordsGoesOnTheBoard) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/testes/mar.pzl", kSeaPuzzle);
  // s = dots 234 (D S J), o = 135 (F S K), l = 123 (F D S); typed letters do nothing.
  SessionResult result = sandbox.Run(
      "j <Enter> mar.pzl <Enter> h <Enter> <C-S-F11> x y <Chord-dsj> <Chord-fsk> <Press-f> <Press-d> "
      "<Press-s> <Release-d> <Release-s> <Release-f> <Enter>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"tone 800", "tone 1600"}));
  EXPECT_TRUE(HeardInOrder(result, {"letter 115", "letter 111", "letter 108"}));
  EXPECT_EQ(Row(result, 4).substr(0, 12), " 1 S O L   1");
}

}  // namespace
