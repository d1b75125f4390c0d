// Reading RIFF/WAVE sound, from a memory image or piece by piece from a file, and the
// two sample transformations of the wave output (file pieces and shortened speech).
// Pure functions: every read is bounded by what the source holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

namespace riff {

struct WaveFormat {
  int channels = 0;
  int rate = 0;
  int bits = 0;
};

// Where a wave is read from. Read answers how many bytes arrived: fewer than asked
// only at the end (or on a failure the source remembers).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::size_t Read(uint8_t* into, std::size_t count) = 0;
  // Moves `count` bytes on; false when the source ends first.
  virtual bool Skip(uint64_t count) = 0;
  // How many bytes are left to read.
  virtual uint64_t Remaining() = 0;
};

class MemorySource final : public ByteSource {
 public:
  MemorySource(const uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
  std::size_t Read(uint8_t* into, std::size_t count) override;
  bool Skip(uint64_t count) override;
  uint64_t Remaining() override { return size_ - position_; }
  std::size_t Position() const { return position_; }

 private:
  const uint8_t* bytes_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// An open file, read from where it stands.
class FileSource final : public ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  std::size_t Read(uint8_t* into, std::size_t count) override;
  bool Skip(uint64_t count) override;
  uint64_t Remaining() override;
  bool Failed() const { return failed_; }  // a read failed, not just ended

 private:
  std::FILE* file_;
  bool failed_ = false;
};

struct WaveStart {
  WaveFormat format;
  uint32_t statedLength = 0;  // what the header says the data chunk holds
  // The stated length cut to what the source holds: a header may claim far more.
  uint32_t dataLength = 0;
};

// Reads up to the first sample: a 12-byte header beginning "RIFF", the "fmt " chunk
// right after it (channels, rate, bits), then chunk after chunk until "data".
// Identifiers match in any letter case; chunks are skipped by their stated length and
// the pad byte after an odd one. Nothing when it is not a usable WAV: only integer PCM of
// 8 or 16 bits, one or two channels, at a rate from 1000 to 384000 Hz, is played.
std::optional<WaveStart> ReadWaveStart(ByteSource& source);

struct WaveData {
  WaveFormat format;
  const uint8_t* samples = nullptr;
  std::size_t length = 0;  // the stated length, cut to what the image holds
};

std::optional<WaveData> FindWaveData(const uint8_t* image, std::size_t size);

inline constexpr std::size_t kPieceSize = 65534;

// How much of a data chunk with `remaining` bytes left to read next: at most a
// piece, but a remainder just above one piece is split so the last part is not tiny.
std::size_t NextPieceSize(uint64_t remaining);

// Makes mono speech about twice as fast at the same pitch, in place, by dropping
// every other pitch period; 16-bit samples are first reduced to 8-bit unsigned.
// Answers the new length in bytes (8-bit samples).
std::size_t ShortenSpeech(uint8_t* samples, std::size_t length, int bits, int rate);

}  // namespace riff
