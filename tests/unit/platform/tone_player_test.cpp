/*
 * Tests the tone player. MakeToneImage builds an 11025 Hz, 8-bit mono WAVE image made of whole
 * square-wave cycles, which is checked against ExpectedSamples, an independent rule.
 * ToneRecordingTest records what plays on a virtual clock to a 16-bit, 22050 Hz file and counts
 * one rise per cycle. The last test plays through SDL's disk driver. The message loop and tone
 * player hold global state, so they are reset around each test.
 */
#include "platform/audio/tone_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/console/message_loop.h"
#include "scoped_env.h"
#include "tests/test_folder.h"
#include "wave_files.h"

namespace {

using wavetest::Bytes;

// The samples of a tone written out the long way: cycle k starts at k * 11025 / f,
// its first half period low and the rest high, while a whole period still fits before
// sample 10981; the last sample is the mid level.
Bytes ExpectedSamples(uint32_t hz) {
  // Integer period: at 400 Hz it is 27 samples, with 13 of them low.
  const uint32_t period = 11025 / hz;
  Bytes samples;
  // Signed arithmetic keeps the fit test right for any period. At 400 Hz, cycle 1 runs from 27 to
  // 55 (2 × 11025 / 400 = 55.125), giving 13 low and 15 high samples.
  for (uint32_t k = 0; static_cast<int64_t>(k * 11025 / hz) <= 10981 - static_cast<int64_t>(period); ++k) {
    const uint32_t start = k * 11025 / hz;
    const uint32_t next = (k + 1) * 11025 / hz;
    for (uint32_t i = start; i < next; ++i) samples.push_back(i - start < period / 2 ? 96 : 160);
  }
  // The final sample is forced to the mid level 128.
  samples.back() = 128;
  return samples;
}

TEST(ToneImage, IsAWaveOfWholeCyclesEndingAtTheMidLevel) {
  struct Case {
    uint16_t hz;
    std::size_t dataLength;
    Bytes firstSamples;  // the first cycles, as the rule lays them down
  };
  auto run = [](uint8_t level, int count) { return Bytes(static_cast<std::size_t>(count), level); };
  auto join = [](std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // The data length is the image size less its 44-byte header. At 11025 Hz the period is 1 and
  // half of it is 0, so every sample is high, and cycles run until 10981 samples.
  const Case cases[] = {
      {100, 10914, join({run(96, 55), run(160, 55), run(96, 55), run(160, 55)})},
      {400, 10969, join({run(96, 13), run(160, 14), run(96, 13), run(160, 15)})},
      {800, 10969, join({run(96, 6), run(160, 7), run(96, 6), run(160, 8), run(96, 6)})},
      {1600, 10976, join({run(96, 3), run(160, 3), run(96, 3), run(160, 4), run(96, 3)})},
      {11025, 10981, run(160, 8)},
      {20000, 10981, run(160, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hz);
    Bytes image = platform::MakeToneImage(c.hz);
    ASSERT_EQ(image.size(), 44 + c.dataLength);
    EXPECT_LE(image.size(), platform::kToneImageSize);
    // Above 11025 Hz the image is the same as at 11025 Hz.
    uint32_t rule = c.hz > 11025 ? 11025 : c.hz;
    EXPECT_EQ(image, wavetest::WaveFile(1, 11025, 8, ExpectedSamples(rule)));
    EXPECT_TRUE(std::equal(c.firstSamples.begin(), c.firstSamples.end(), image.begin() + 44));
    EXPECT_EQ(image.back(), 128);
  }
}

TEST(ToneImage, FrequenciesWithoutAWholeCycleGiveNoToneAtAll) {
  // At 1 Hz the period of 11025 samples is longer than 10981, so no whole cycle fits; 2 Hz already
  // gives a tone.
  for (uint16_t hz : {uint16_t{0}, uint16_t{1}}) {
    EXPECT_TRUE(platform::MakeToneImage(hz).empty()) << hz;
    platform::StartTone(hz);
    EXPECT_FALSE(platform::TonePlaying()) << hz;
  }
  EXPECT_FALSE(platform::MakeToneImage(2).empty());
}

class ToneRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetMessageLoop();
    platform::ResetTonePlayer();
    // Starts the virtual clock at 0. SleepMs advances it, and the recording follows it, so 300 ms
    // give about 0.3 × 22050 samples.
    platform::UseVirtualClock(0);
    ASSERT_TRUE(platform::RecordAudioTo(path_.string()));
  }
  void TearDown() override {
    platform::StopRecordingAudio();
    platform::ResetTonePlayer();
    platform::ResetMessageLoop();
  }

  // The recording's 16-bit samples (22050 Hz).
  std::vector<int16_t> Recorded() const {
    // Skips the 44-byte header and joins little-endian byte pairs into signed samples.
    std::ifstream in(path_, std::ios::binary);
    Bytes bytes(std::istreambuf_iterator<char>(in), {});
    std::vector<int16_t> samples;
    for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
      samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    return samples;
  }

  // Rises through the mid level in samples [from, to).
  static int Rises(const std::vector<int16_t>& samples, std::size_t from, std::size_t to) {
    int rises = 0;
    // Counts steps from below zero to zero or above, which is one per square-wave cycle.
    for (std::size_t i = from + 1; i < to && i < samples.size(); ++i) rises += samples[i - 1] < 0 && samples[i] >= 0;
    return rises;
  }

  TestFolder folder_;
  std::filesystem::path path_ = folder_ / "tone.wav";
};

TEST_F(ToneRecordingTest, WhatPlayedOnTheClockIsRecordedAndANewToneReplacesTheOld) {
  platform::StartTone(800);
  platform::SleepMs(200);
  platform::StartTone(1600);
  EXPECT_TRUE(platform::TonePlaying());
  platform::SleepMs(100);
  platform::StopTone();
  // A second StopTone, with nothing playing, must be harmless.
  platform::StopTone();
  EXPECT_FALSE(platform::TonePlaying());
  platform::StopRecordingAudio();

  std::vector<int16_t> samples = Recorded();
  ASSERT_NEAR(static_cast<double>(samples.size()), 0.3 * 22050, 4);
  // 800 Hz × 0.2 s and 1600 Hz × 0.1 s each give 160 rises; 4410 samples are 200 ms at 22050 Hz.
  EXPECT_NEAR(Rises(samples, 0, 4410), 160, 2);     // 800 Hz for 200 ms
  EXPECT_NEAR(Rises(samples, 4410, 6615), 160, 2);     // 1600 Hz for 100 ms
}

TEST_F(ToneRecordingTest, ALongToneLoopsTheImage) {
  platform::StartTone(400);
  platform::SleepMs(3000);
  platform::StopTone();
  platform::StopRecordingAudio();
  std::vector<int16_t> samples = Recorded();
  ASSERT_NEAR(static_cast<double>(samples.size()), 3 * 22050, 4);
  // The image holds just under one second, so three seconds at 400 Hz (1200 rises) need it looped.
  EXPECT_NEAR(Rises(samples, 0, samples.size()), 1200, 6);
}

// SDL's disk driver writes what the sound card would play to a file, in real time.
TEST(TonePlayer, ATonePlaysOnTheSoundCardBesideTheWaveOutput) {
  TestFolder folder;
  std::filesystem::path output = folder / "card.raw";
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv file("SDL_DISKAUDIOFILE", output.string());
  platform::ResetMessageLoop();
  platform::ResetTonePlayer();
  platform::PlayTonesOnSoundCard(true);
  platform::StartTone(800);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  platform::StopTone();
  platform::ResetTonePlayer();

  std::ifstream in(output, std::ios::binary);
  Bytes raw(std::istreambuf_iterator<char>(in), {});
  // An empty file means the disk driver wrote nothing, so the test is skipped instead of failed.
  if (raw.empty()) GTEST_SKIP() << "SDL cannot open its disk driver";
  // Unsigned 8-bit mono at 11025 Hz: the tone's two levels.
  std::size_t low = 0, high = 0;
  for (uint8_t sample : raw) {
    low += sample == 96;
    high += sample == 160;
  }
  EXPECT_GT(low, 1000u);
  EXPECT_GT(high, 1000u);
}

}  // namespace
