// Turns PCM blocks of any playable format into 16-bit samples at one rate and channel
// count. The phase carries over from block to block of one format, and each block
// gives all of its output at once (the last fraction of a sample is held, not waited
// for), so a device knows exactly where every block ends.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio/audio_device.h"

namespace platform {

class SampleConverter {
 public:
  SampleConverter(int outputRate, int outputChannels);
  // The next block begins a new sound.
  void Restart();
  // Appends the block's output frames (interleaved) to `out`; answers how many frames.
  // A trailing partial frame waits for the next block of the same format.
  std::size_t Convert(const uint8_t* samples, std::size_t length, const AudioFormat& format,
                      std::vector<int16_t>& out);

  int OutputRate() const { return outputRate_; }
  int OutputChannels() const { return outputChannels_; }

 private:
  int outputRate_;
  int outputChannels_;
  AudioFormat format_;
  bool started_ = false;
  // The next output frame's position after the current block's start, in input
  // frames times the output rate.
  int64_t position_ = 0;
  std::array<uint8_t, 4> partial_{};
  std::size_t partialLength_ = 0;
  std::vector<int16_t> input_;  // the block's frames as 16-bit, at most two channels
};

}  // namespace platform
