// What the audio devices tell the recording of RecordAudioTo: every block as it is
// queued, and where a Reset cut the sound off.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio/audio_device.h"

namespace platform::recording {

// Where a block lies in the recording, in recorded frames.
struct Span {
  int64_t start = 0;
  int64_t frames = 0;
};

bool Active();
Span Append(const uint8_t* samples, std::size_t length, const AudioFormat& format);
// Drops what was recorded from `frame` on.
void CutAt(int64_t frame);
// The recorded frame that was being heard after `played` of a block's `total` frames.
int64_t FrameWithin(const Span& span, int64_t played, int64_t total);

}  // namespace platform::recording
