/*
 * Checks the wave output, which cuts sample buffers, WAV files and in-memory images into blocks
 * and queues them through a ring of kWaveBlockCount slots on an audio device. LoggingDevice stands
 * in for that device. It records each block it is given with its slot tag, bytes, format, virtual
 * time and queued count, then hands the block to the capture device, whose playback moves the
 * virtual clock, so NowMs shows how long a call waited. DeviceLog also scripts the answers to Open
 * and can make Queue refuse blocks. WaveOutputTest resets the wave output around each test,
 * installs a LoggingDevice over its own log, and writes sound files where "c:\som\" paths find
 * them.
 */
#include "runtime/wave/wave_output.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "console_fixture.h"
#include "platform/console/message_loop.h"
#include "wave_files.h"

namespace {

using namespace wavetest;

// One Queue call as the device saw it.
struct QueuedBlock {
  // The ring slot, numbered from 1.
  intptr_t tag;
  Bytes bytes;
  platform::AudioFormat format;
  // Virtual time of the call, in milliseconds.
  int64_t atMs;
  int queued;  // blocks the wave output counted as queued, this one included
};

// What the wave output gave the device. The blocks play on the capture device.
struct DeviceLog {
  // Kept in queue order, refused blocks included.
  std::vector<QueuedBlock> blocks;
  int resets = 0;
  int opens = 0;
  std::deque<platform::DeviceState> openAnswers;  // then Ready
  // When set, Queue still records the block but returns false without passing it on.
  bool refuseBlocks = false;
};

class LoggingDevice final : public platform::AudioDevice {
 public:
  // The log is borrowed through a raw pointer; the capture device is owned.
  explicit LoggingDevice(DeviceLog* log) : log_(log), capture_(platform::MakeCaptureAudioDevice()) {}
  bool Available() override { return true; }
  platform::DeviceState Open() override {
    ++log_->opens;
    // Every attempt is counted, and once the scripted answers run out each open succeeds.
    if (log_->openAnswers.empty()) return platform::DeviceState::Ready;
    platform::DeviceState answer = log_->openAnswers.front();
    log_->openAnswers.pop_front();
    return answer;
  }
  bool Queue(intptr_t tag, const uint8_t* samples, std::size_t length,
             const platform::AudioFormat& format) override {
    log_->blocks.push_back({tag, Bytes(samples, samples + length), format, platform::NowMs(), Wave().queued});
    // The && skips the capture device for refused blocks, so they never play or advance the clock.
    return !log_->refuseBlocks && capture_->Queue(tag, samples, length, format);
  }
  void Reset() override {
    ++log_->resets;
    capture_->Reset();
  }

 private:
  DeviceLog* log_;
  std::unique_ptr<platform::AudioDevice> capture_;
};

class WaveOutputTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    // Wave state is reset before the new device goes in, so nothing carries over from an earlier
    // test.
    ResetWaveOutput();
    SetAudioDevice(std::make_unique<LoggingDevice>(&log));
  }
  void TearDown() override {
    ResetWaveOutput();
    ConsoleTest::TearDown();
  }

  // Writes the file under the data folder and answers its program path.
  std::string WriteSound(const std::string& name, const Bytes& bytes) {
    std::filesystem::create_directories(directory_ / "root/som");
    std::ofstream(directory_ / "root/som" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "c:\\som\\" + name;
  }

  static void WaitForSilence() {
    while (WaveBusy()) SleepUntilMessage();
  }

  Bytes AllQueuedBytes() const {
    // Joined in queue order, for comparison with the source samples.
    Bytes all;
    for (const QueuedBlock& block : log.blocks) all.insert(all.end(), block.bytes.begin(), block.bytes.end());
    return all;
  }

  // Posts a character key that arrives at the given virtual time.
  static void TypeAt(int64_t dueMs, char c) {
    platform::Message key;
    key.kind = platform::MessageKind::Key;
    key.key = {platform::KeyName::Character, static_cast<uint8_t>(c)};
    platform::PostMessageAt(dueMs, key);
  }

  DeviceLog log;
};

TEST_F(WaveOutputTest, ShortBlocksAreFilledUpToTheShortestLength) {
  struct Case {
    const char* name;
    int channels, bits;
    std::size_t length;
    std::size_t blockLength;
    uint8_t lastDataByte;  // what the block holds at length - 1
    uint8_t fill;          // what follows the data
  };
  // 70000 bytes cover a full 65534-byte block.
  Bytes data = Pattern(70000);
  // Short data is padded to 256 bytes, with 128 after 8-bit data and zeros after 16-bit data. A
  // mono 8-bit block shorter than a full one also has its last byte set to 128. fill is not
  // checked where blockLength equals length.
  const Case cases[] = {
      {"mono 8-bit, short", 1, 8, 100, 256, 128, 128},
      {"mono 8-bit, long", 1, 8, 1000, 1000, 128, 0},
      {"mono 8-bit, a whole block keeps its last byte", 1, 8, 65534, 65534, data[65533], 0},
      {"mono 16-bit, short", 1, 16, 100, 256, data[99], 0},
      {"stereo 8-bit, short", 2, 8, 100, 256, data[99], 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.blocks.clear();
    EXPECT_EQ(PlaySamples(data.data(), c.length, 11025, c.channels, c.bits), 0);
    WaitForSilence();
    ASSERT_EQ(log.blocks.size(), 1u);
    const Bytes& block = log.blocks[0].bytes;
    ASSERT_EQ(block.size(), c.blockLength);
    EXPECT_TRUE(
        std::equal(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(c.length) - 1, data.begin()));
    EXPECT_EQ(block[c.length - 1], c.lastDataByte);
    for (std::size_t i = c.length; i < block.size(); ++i) ASSERT_EQ(block[i], c.fill) << i;
  }
}

TEST_F(WaveOutputTest, FilesAreReadInPiecesThroughTheRingOfFourBlocks) {
  struct Case {
    std::size_t dataLength;
    std::vector<std::size_t> pieces;
  };
  // 200000 bytes are three full 65534-byte blocks plus 3398. 65600 bytes split as 65534 − 256 and
  // 66 + 256, not as 65534 and 66.
  const Case cases[] = {
      {200000, {65534, 65534, 65534, 3398}},
      {65600, {65278, 322}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dataLength);
    log.blocks.clear();
    Bytes samples = Pattern(c.dataLength);
    std::string path = WriteSound("long.wav", WaveFile(2, 22050, 8, samples));
    EXPECT_EQ(PlayFile(path), 0);
    std::vector<std::size_t> pieces;
    for (const QueuedBlock& block : log.blocks) {
      pieces.push_back(block.bytes.size());
      // At every Queue call the count stays within kWaveBlockCount.
      EXPECT_LE(block.queued, kWaveBlockCount);
    }
    EXPECT_EQ(pieces, c.pieces);
    EXPECT_EQ(AllQueuedBytes(), samples);
    // PlayFile returns only after the last block is heard and the device is closed.
    EXPECT_EQ(Wave().queued, 0);
    EXPECT_FALSE(Wave().open);
  }
}

TEST_F(WaveOutputTest, BlocksTakeTurnsInTheRingAndWaitForRoom) {
  Bytes samples = Pattern(6 * kWaveBlockSize);
  PlaySamples(samples.data(), samples.size(), 44100, 2, 16);
  std::vector<intptr_t> tags;
  for (const QueuedBlock& block : log.blocks) tags.push_back(block.tag);
  // Slots cycle 1 to 4, so the fifth and sixth blocks reuse slots 1 and 2.
  EXPECT_EQ(tags, (std::vector<intptr_t>{1, 2, 3, 4, 1, 2}));
  // The fifth block had to wait for the first one to be heard.
  ASSERT_EQ(log.blocks.size(), 6u);
  EXPECT_EQ(log.blocks[3].atMs, 0);
  // 65534 bytes at 176400 bytes per second last about 371.5 ms.
  EXPECT_GE(log.blocks[4].atMs, 371);  // 65534 bytes of 16-bit stereo at 44100 Hz
  WaitForSilence();
}

TEST_F(WaveOutputTest, PlayFileReturnsWhenTheSoundHasBeenHeard) {
  std::string path = WriteSound("second.wav", WaveFile(1, 11025, 8, Bytes(11025, 200)));
  EXPECT_EQ(PlayFile(path), 0);
  // 11025 bytes of mono 8-bit sound at 11025 Hz last exactly 1000 ms.
  EXPECT_EQ(platform::NowMs(), 1000);
  EXPECT_FALSE(WaveBusy());
}

TEST_F(WaveOutputTest, SpeedUpPlaysAtOneAndAHalfTimesTheRate) {
  struct Case {
    int rate, played;
  };
  // Rates are multiplied by 1.5 and truncated: 11025 gives 16537.5, kept as 16537.
  const Case cases[] = {{11025, 16537}, {22050, 33075}, {8000, 12000}};
  Wave().speedUp = true;
  for (const Case& c : cases) {
    log.blocks.clear();
    EXPECT_EQ(PlayFile(WriteSound("fast.wav", WaveFile(1, c.rate, 8, Pattern(500)))), 0);
    ASSERT_EQ(log.blocks.size(), 1u);
    EXPECT_EQ(log.blocks[0].format.rate, c.played) << c.rate;
  }
}

TEST_F(WaveOutputTest, ShortenSendsMonoSpeechAsEightBitAndLeavesStereoAlone) {
  Wave().shorten = true;
  Bytes samples;
  for (int i = 0; i < 300; ++i) Put16(samples, static_cast<uint32_t>((i * 211) << 4) & 0xFFFF);

  EXPECT_EQ(PlayFile(WriteSound("mono16.wav", WaveFile(1, 11025, 16, samples))), 0);
  ASSERT_EQ(log.blocks.size(), 1u);
  EXPECT_EQ(log.blocks[0].format, (platform::AudioFormat{11025, 8, 1}));
  const Bytes& block = log.blocks[0].bytes;
  ASSERT_EQ(block.size(), 300u);
  // Each output byte is the second byte of its 16-bit sample XORed with 0x80; the last byte is not
  // checked.
  for (std::size_t i = 0; i < 299; ++i) ASSERT_EQ(block[i], samples[2 * i + 1] ^ 0x80) << i;

  log.blocks.clear();
  EXPECT_EQ(PlayFile(WriteSound("stereo16.wav", WaveFile(2, 11025, 16, samples))), 0);
  ASSERT_EQ(log.blocks.size(), 1u);
  EXPECT_EQ(log.blocks[0].format, (platform::AudioFormat{11025, 16, 2}));
  // Stereo keeps both its format and its bytes.
  EXPECT_EQ(log.blocks[0].bytes, samples);
}

TEST_F(WaveOutputTest, ShortenMakesLongMonoSpeechShorter) {
  Wave().shorten = true;
  Bytes speech(4000, 128);
  // Silence at 128 with a spike every 100 bytes.
  for (std::size_t i = 10; i < speech.size(); i += 100) speech[i] = 250;
  PlaySamples(speech.data(), speech.size(), 11025, 1, 8);
  WaitForSilence();
  ASSERT_EQ(log.blocks.size(), 1u);
  // The 4000 bytes come out at roughly half that length, between 1800 and 2200.
  EXPECT_LT(log.blocks[0].bytes.size(), 2200u);
  EXPECT_GT(log.blocks[0].bytes.size(), 1800u);
}

TEST_F(WaveOutputTest, AKeyStopsPlayFileAndStaysInTheBuffer) {
  std::string path = WriteSound("long.wav", WaveFile(1, 11025, 8, Bytes(4 * 11025, 200)));
  // The key arrives 300 ms into a 4-second sound.
  TypeAt(300, 'x');
  EXPECT_EQ(PlayFile(path), 0);
  EXPECT_GE(platform::NowMs(), 300);
  // PlayFile stops within 100 ms of the key, resets the device once and closes it, and leaves the
  // key to be read.
  EXPECT_LT(platform::NowMs(), 400);
  EXPECT_EQ(log.resets, 1);
  EXPECT_FALSE(Wave().open);
  EXPECT_EQ(Wave().queued, 0);
  ASSERT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(WaveOutputTest, AKeyAlreadyWaitingPlaysNothing) {
  std::string path = WriteSound("letter.wav", WaveFile(1, 11025, 8, Pattern(500)));
  TypeText("y");
  EXPECT_EQ(PlayFile(path), 0);
  // With a key already buffered, nothing is queued and PlayFile still answers 0.
  EXPECT_TRUE(log.blocks.empty());
  EXPECT_EQ(ReadKey(), 'y');
}

TEST_F(WaveOutputTest, UnusableFilesAnswerMinusOneAndPlayNothing) {
  Bytes samples = Pattern(500);
  struct Case {
    const char* name;
    std::optional<Bytes> file;
  };
  // A missing file, an empty one, plain text, data before the format chunk, and no data chunk.
  const Case cases[] = {
      {"missing", std::nullopt},
      {"empty", Bytes{}},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}},
      {"no format chunk first", Riff({Chunk("data", samples), Chunk("fmt ", FormatBody(1, 11025, 8))})},
      {"no data chunk", Riff({Chunk("fmt ", FormatBody(1, 11025, 8)), Chunk("LIST", Bytes(8, 0))})},
  };
  for (const Case& c : cases) {
    std::string path = c.file ? WriteSound("bad.wav", *c.file) : "c:\\som\\absent.wav";
    EXPECT_EQ(PlayFile(path), -1) << c.name;
  }
  EXPECT_TRUE(log.blocks.empty());
  // No case queues anything or waits.
  EXPECT_EQ(platform::NowMs(), 0);
}

TEST_F(WaveOutputTest, AListChunkBeforeTheDataIsSkipped) {
  Bytes samples = Pattern(3000);
  Bytes file =
      Riff({Chunk("fmt ", FormatBody(1, 22050, 16)), Chunk("LIST", Bytes(26, 'i')), Chunk("data", samples)});
  EXPECT_EQ(PlayFile(WriteSound("list.wav", file)), 0);
  EXPECT_EQ(AllQueuedBytes(), samples);
}

TEST_F(WaveOutputTest, ImagesPlayWithoutWaitingAndAnotherFormatWaitsForTheFirst) {
  Bytes first = WaveFile(1, 11025, 8, Bytes(11025, 200));
  Bytes same = WaveFile(1, 11025, 8, Bytes(1000, 60));
  Bytes other = WaveFile(1, 22050, 16, Pattern(1000));
  PlayImage(first.data(), first.size());
  PlayImage(same.data(), same.size());
  // Two images of the same format are queued at once, and each call returns without waiting.
  EXPECT_EQ(platform::NowMs(), 0);
  EXPECT_TRUE(WaveBusy());
  PlayImage(other.data(), other.size());
  ASSERT_EQ(log.blocks.size(), 3u);
  EXPECT_EQ(log.blocks[1].atMs, 0);
  // The other format waits for both earlier images: 1000 ms for the first plus about 90.7 ms for
  // 1000 samples at 11025 Hz.
  EXPECT_GE(log.blocks[2].atMs, 1000 + 90);
  EXPECT_EQ(log.blocks[2].format, (platform::AudioFormat{22050, 16, 1}));
  WaitForSilence();
}

TEST_F(WaveOutputTest, WithoutADeviceNothingWaits) {
  // Only the first open fails; the next returns Ready because the script is then empty.
  log.openAnswers = {platform::DeviceState::Missing};
  Bytes samples = Pattern(500);
  EXPECT_EQ(PlaySamples(samples.data(), samples.size(), 11025, 1, 8), kWaveNoDevice);
  EXPECT_EQ(PlayFile(WriteSound("a.wav", WaveFile(1, 11025, 8, samples))), 0);  // the card came back
  log.openAnswers = {platform::DeviceState::Missing};
  // Rewrites a.wav at another rate. This open fails again, so only the middle call queued a block.
  EXPECT_EQ(PlayFile(WriteSound("a.wav", WaveFile(1, 22050, 8, samples))), kWaveNoDevice);
  EXPECT_EQ(log.blocks.size(), 1u);
  EXPECT_FALSE(WaveBusy());
}

TEST_F(WaveOutputTest, ABusyDeviceIsTriedAHundredTimesATenthOfASecondApart) {
  Bytes samples = Pattern(500);
  log.openAnswers.assign(100, platform::DeviceState::Busy);
  EXPECT_EQ(PlaySamples(samples.data(), samples.size(), 11025, 1, 8), kWaveDeviceBusy);
  EXPECT_EQ(log.opens, 100);
  // 100 tries with 100 ms between them make 99 waits, or 9900 ms.
  EXPECT_EQ(platform::NowMs(), 9900);
  EXPECT_TRUE(log.blocks.empty());

  log.openAnswers.assign(2, platform::DeviceState::Busy);
  EXPECT_EQ(PlaySamples(samples.data(), samples.size(), 11025, 1, 8), 0);
  ASSERT_EQ(log.blocks.size(), 1u);
  // Two refusals, then success: the third open comes 200 ms later.
  EXPECT_EQ(log.blocks[0].atMs, 9900 + 200);
  WaitForSilence();
}

TEST_F(WaveOutputTest, ABlockTheDeviceRefusesIsDropped) {
  log.refuseBlocks = true;
  EXPECT_EQ(PlayFile(WriteSound("a.wav", WaveFile(1, 11025, 8, Pattern(200000)))), 0);
  // 200000 bytes make four blocks. Each is refused, so none counts as queued and the clock stays
  // at 0.
  EXPECT_EQ(log.blocks.size(), 4u);
  EXPECT_EQ(Wave().queued, 0);
  EXPECT_EQ(platform::NowMs(), 0);
}

TEST_F(WaveOutputTest, TheSynchronousPlayerIgnoresKeysAndSpeedUp) {
  Wave().speedUp = true;
  std::string path = WriteSound("tada.wav", WaveFile(1, 22050, 16, Bytes(22050, 9)));
  TypeText("k");
  PlaySoundSync(path);
  // 22050 mono 16-bit samples play for 500 ms at the file's own rate. The typed k neither stops
  // them nor leaves the buffer.
  EXPECT_EQ(platform::NowMs(), 500);
  ASSERT_EQ(log.blocks.size(), 1u);
  EXPECT_EQ(log.blocks[0].format.rate, 22050);
  EXPECT_TRUE(Wave().speedUp);
  // Both settings are unchanged by the call.
  EXPECT_TRUE(Wave().keyInterrupt);
  EXPECT_EQ(ReadKey(), 'k');
}

TEST_F(WaveOutputTest, WaveStopSilencesEverythingAtOnce) {
  Bytes samples = Pattern(3 * kWaveBlockSize);
  PlaySamples(samples.data(), samples.size(), 11025, 1, 8);
  EXPECT_TRUE(WaveBusy());
  // Three blocks fit in the four-slot ring, so PlaySamples returns with them still queued.
  EXPECT_EQ(Wave().queued, 3);
  WaveStop();
  EXPECT_FALSE(Wave().open);
  EXPECT_EQ(Wave().queued, 0);
  EXPECT_EQ(log.resets, 1);
  // No stray notice of the stopped blocks may count against the next sound.
  PlaySamples(samples.data(), 1000, 11025, 1, 8);
  EXPECT_EQ(Wave().queued, 1);
  Pause(50);
  // The count is still 1 after 50 ms, so no notice from the stopped blocks lowered it.
  EXPECT_EQ(Wave().queued, 1);
  WaitForSilence();
  // 1000 samples at 11025 Hz take about 90.7 ms, so silence comes at 91 ms, and the 50 ms pause
  // falls within that time.
  EXPECT_EQ(platform::NowMs(), 91);  // 1000 samples at 11025 Hz, from the stop on
}

}  // namespace
