/*
 * Checks the WAVE helpers. FindWaveData works over an in-memory image, ReadWaveStart over a file,
 * and NextPieceSize splits a chunk into pieces. ShortenSpeech reduces 8- or 16-bit samples in
 * place and returns their new length. Images are built with Riff, Chunk, FormatBody and WaveFile.
 * Chunk takes an explicit length where a chunk must claim a size other than its body's. The sample
 * offset is checked as the distance of the returned pointer from the image start.
 */
#include "runtime/wave/riff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "wave_files.h"

namespace {

using namespace wavetest;

Bytes WithFormatTag(Bytes image, uint8_t tag) {
  // Byte 20 is the low byte of the format tag: 12 bytes of RIFF header plus the 8-byte header of
  // the fmt chunk.
  image[20] = tag;
  return image;
}

struct FoundData {
  int channels, rate, bits;
  std::size_t offset, length;
};

TEST(FindWaveData, ReadsTheFormatAndFindsTheDataChunk) {
  Bytes samples = Pattern(40);
  Bytes list = Chunk("LIST", Bytes(10, 'x'));
  struct Case {
    const char* name;
    Bytes image;
    std::optional<FoundData> found;
  };
  // Offsets follow the layout: 12 header bytes, 8 per chunk header, and bodies padded to even
  // length. Plain: 12+8+16+8 = 44. A 10-byte LIST adds 18, giving 62. An 18-byte fmt body gives
  // 46. A note chunk claiming 3 takes 8+3+1, giving 56. An fmt claiming 17 takes 8+17+1, giving
  // 46. An oversized data claim is cut to the 40 bytes present. Rejections: data before fmt, fmt
  // under 16 bytes, any chunk claiming past the image, no data, a cut header, bad channel counts,
  // rates or bit depths, and format tags 3 and 7.
  const Case cases[] = {
      {"plain", WaveFile(1, 11025, 8, samples), FoundData{1, 11025, 8, 44, 40}},
      {"list chunk before data",
       Riff({Chunk("fmt ", FormatBody(2, 22050, 16)), list, Chunk("data", samples)}),
       FoundData{2, 22050, 16, 62, 40}},
      {"identifiers in any case", Riff({Chunk("FMT ", FormatBody(1, 8000, 8)), Chunk("DaTa", samples)}),
       FoundData{1, 8000, 8, 44, 40}},
      {"longer format chunk",
       Riff({Chunk("fmt ",
                   [] {
                     Bytes body = FormatBody(1, 11025, 16);
                     body.insert(body.end(), {0, 0});
                     return body;
                   }()),
             Chunk("data", samples)}),
       FoundData{1, 11025, 16, 46, 40}},
      {"data longer than the image",
       Riff({Chunk("fmt ", FormatBody(1, 11025, 8)), Chunk("data", samples, 70000)}),
       FoundData{1, 11025, 8, 44, 40}},
      {"odd chunk followed by its pad byte",
       Riff(
           {Chunk("fmt ", FormatBody(1, 11025, 8)), Chunk("note", Bytes(4, 'n'), 3), Chunk("data", samples)}),
       FoundData{1, 11025, 8, 56, 40}},
      {"odd format chunk followed by its pad byte",
       Riff({Chunk(
                 "fmt ",
                 [] {
                   Bytes body = FormatBody(1, 11025, 8);
                   body.insert(body.end(), {0, 0});
                   return body;
                 }(),
                 17),
             Chunk("data", samples)}),
       FoundData{1, 11025, 8, 46, 40}},
      {"not RIFF",
       [&] {
         Bytes image = WaveFile(1, 11025, 8, samples);
         // Byte 3 is the last letter of the RIFF identifier, so the image no longer starts with
         // it.
         image[3] = 'X';
         return image;
       }(),
       std::nullopt},
      {"data before the format", Riff({Chunk("data", samples), Chunk("fmt ", FormatBody(1, 11025, 8))}),
       std::nullopt},
      {"format chunk too short", Riff({Chunk("fmt ", Bytes(12, 1)), Chunk("data", samples)}), std::nullopt},
      {"format longer than the image", Riff({Chunk("fmt ", FormatBody(1, 11025, 8), 0xFFFFFFFF)}),
       std::nullopt},
      {"no data chunk", Riff({Chunk("fmt ", FormatBody(1, 11025, 8)), list}), std::nullopt},
      {"chunk longer than the image",
       Riff({Chunk("fmt ", FormatBody(1, 11025, 8)), Chunk("LIST", {}, 0xFFFFFFF0)}), std::nullopt},
      {"header cut short", Bytes{'R', 'I', 'F', 'F', 0, 0}, std::nullopt},
      {"no channels", WaveFile(0, 11025, 8, samples), std::nullopt},
      {"three channels", WaveFile(3, 11025, 8, samples), std::nullopt},
      {"rate 0", WaveFile(1, 0, 8, samples), std::nullopt},
      {"rate beyond any device", WaveFile(1, 500000, 8, samples), std::nullopt},
      {"0 bits", WaveFile(1, 11025, 0, samples), std::nullopt},
      {"7 bits", WaveFile(1, 11025, 7, samples), std::nullopt},
      {"24 bits", WaveFile(1, 11025, 24, samples), std::nullopt},
      {"32 bits", WaveFile(1, 11025, 32, samples), std::nullopt},
      {"floating point", WithFormatTag(WaveFile(1, 11025, 32, samples), 3), std::nullopt},
      {"mu-law", WithFormatTag(WaveFile(1, 8000, 8, samples), 7), std::nullopt},
      {"empty", Bytes{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto wave = riff::FindWaveData(c.image.data(), c.image.size());
    // ASSERT ends the test on a mismatch, so neither optional is dereferenced while empty.
    ASSERT_EQ(wave.has_value(), c.found.has_value());
    if (!wave) continue;
    EXPECT_EQ(wave->format.channels, c.found->channels);
    EXPECT_EQ(wave->format.rate, c.found->rate);
    EXPECT_EQ(wave->format.bits, c.found->bits);
    EXPECT_EQ(wave->samples - c.image.data(), static_cast<std::ptrdiff_t>(c.found->offset));
    EXPECT_EQ(wave->length, c.found->length);
  }
}

// A header may claim far more data than the file holds (3 GiB here): only what is there is
// read, so a damaged recording is heard for its own length and no reader makes room for the rest.
TEST(ReadWaveStart, TheDataLengthIsWhatTheFileHoldsAtMost) {
  struct Case {
    const char* name;
    uint32_t claimed;
    std::size_t held;
    uint32_t length;
  };
  // dataLength is the smaller of the claimed and held bytes, while statedLength keeps the header's
  // claim: 0xC0000000 with 3000 held gives 3000, and a claim of 100 gives 100.
  const Case cases[] = {
      {"claims 3 GiB", 0xC0000000u, 3000, 3000},
      {"claims more than there is", 3001, 3000, 3000},
      {"claims less than there is", 100, 3000, 100},
      {"claims nothing", 0, 3000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = Riff({Chunk("fmt ", FormatBody(1, 11025, 8)), Chunk("data", Pattern(c.held), c.claimed)});
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(image.data(), 1, image.size(), file);
    std::rewind(file);
    riff::FileSource source(file);
    std::optional<riff::WaveStart> start = riff::ReadWaveStart(source);
    // The file is closed before the assertions, so it is closed even when one of them ends the
    // test.
    std::fclose(file);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->dataLength, c.length);
    EXPECT_EQ(start->statedLength, c.claimed);
  }
}

TEST(NextPieceSize, KeepsTheLastPieceOfAFileFromBeingTiny) {
  struct Case {
    uint64_t chunk;
    std::vector<std::size_t> pieces;
  };
  // Pieces are at most 65534 bytes. When taking a full piece would leave between 1 and 255 bytes,
  // the piece shrinks to 65278 so the last one keeps at least 256. For example, 65535 gives 65278
  // and 257, and 65790 leaves exactly 256, so it gets a full piece.
  const Case cases[] = {
      {200000, {65534, 65534, 65534, 3398}},
      {65600, {65278, 322}},
      {65535, {65278, 257}},
      {65789, {65278, 511}},
      {65790, {65534, 256}},
      {65534, {65534}},
      {10, {10}},
      {0, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::size_t> pieces;
    // NextPieceSize must return a positive size while anything remains, or this loop never ends.
    for (uint64_t remaining = c.chunk; remaining > 0; remaining -= pieces.back()) {
      pieces.push_back(riff::NextPieceSize(remaining));
    }
    EXPECT_EQ(pieces, c.pieces) << c.chunk;
  }
}

TEST(ShortenSpeech, SixteenBitSamplesBecomeTheirHighBytesUnsigned) {
  Bytes samples;
  // Expected bytes are each value's high byte with its top bit flipped: -32768 gives 0, -1 gives
  // 127, 255 gives 128 and 256 gives 129. Six samples are under a thousand, so none are dropped.
  for (int value : {-32768, -1, 0, 255, 256, 32767}) Put16(samples, static_cast<uint32_t>(value) & 0xFFFF);
  std::size_t length = riff::ShortenSpeech(samples.data(), samples.size(), 16, 11025);
  ASSERT_EQ(length, 6u);
  EXPECT_EQ(Bytes(samples.begin(), samples.begin() + 6), (Bytes{0, 127, 128, 128, 129, 255}));
}

TEST(ShortenSpeech, BlocksOfFewerThanAThousandSamplesStayWhole) {
  Bytes samples = Pattern(999);
  Bytes original = samples;
  // 999 samples are one short of the threshold, so both the length and the bytes stay as they
  // were.
  EXPECT_EQ(riff::ShortenSpeech(samples.data(), samples.size(), 8, 11025), 999u);
  EXPECT_EQ(samples, original);
}

// Speech with a pitch period of 100 samples: one sharp peak per period, silence
// between them.
Bytes PulseTrain(std::size_t length, std::size_t period, std::size_t firstPulse) {
  // 128 is the midpoint of unsigned 8-bit samples, that is, silence.
  Bytes samples(length, 128);
  for (std::size_t i = firstPulse; i < length; i += period) samples[i] = 250;
  return samples;
}

TEST(ShortenSpeech, DropsEveryOtherPitchPeriodAndKeepsThePitch) {
  Bytes samples = PulseTrain(2000, 100, 10);
  Bytes original = samples;
  std::size_t length = riff::ShortenSpeech(samples.data(), samples.size(), 8, 11025);

  // The first peak after 200 samples is at 210; from there each pass copies one period
  // (its two peaks included) and skips the next, for eight passes.
  EXPECT_EQ(length, 210u + 8 * 101);
  EXPECT_TRUE(std::equal(samples.begin(), samples.begin() + 210, original.begin()));
  std::vector<std::size_t> pulses;
  for (std::size_t i = 0; i < length; ++i) {
    if (samples[i] == 250) pulses.push_back(i);
  }
  // Peaks 10 and 110 are in the kept prefix. Each copied block of 101 samples has peaks at its
  // first and last sample, so the 100-sample period survives inside each block.
  std::vector<std::size_t> expected = {10, 110};
  for (std::size_t pass = 0; pass < 8; ++pass) {
    expected.push_back(210 + pass * 101);
    expected.push_back(310 + pass * 101);
  }
  EXPECT_EQ(pulses, expected);
}

TEST(ShortenSpeech, SearchesWiderWindowsAtOtherRates) {
  Bytes samples = PulseTrain(8000, 400, 40);
  std::size_t length = riff::ShortenSpeech(samples.data(), samples.size(), 8, 22050);
  // First peak 840; each pass copies 401 samples and reads on 800, while the read
  // position stays below 8000 - 1040.
  EXPECT_EQ(length, 840u + 8 * 401);
}

TEST(ShortenSpeech, StopsWhenNoPeakCanBeFound) {
  Bytes samples(4000, 0);
  // The result is only required not to exceed the input, which means the call returns on all-zero
  // samples.
  EXPECT_LE(riff::ShortenSpeech(samples.data(), samples.size(), 8, 11025), samples.size());
}

}  // namespace
