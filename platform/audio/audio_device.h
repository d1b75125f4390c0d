// The sound card as the wave output uses it: blocks of PCM samples played in the order
// they were queued, each reported back with a WaveDone message (`param1` = the block's
// tag) once it has been heard. The real device stays open at one output format and
// converts every block on the way; the capture device of headless sessions plays on
// the virtual clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/console/message_loop.h"

namespace platform {

struct AudioFormat {
  int rate = 11025;
  int bits = 8;  // 8 (unsigned) or 16 (signed)
  int channels = 1;
  friend bool operator==(const AudioFormat&, const AudioFormat&) = default;
};

// Rates of 1000 to 200000 Hz, 8 or 16 bits, one or two channels.
bool IsPlayableFormat(const AudioFormat& format);

enum class DeviceState {
  Ready,
  Busy,     // another program holds the sound card; worth trying again shortly
  Missing,  // no sound card to play on
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // False when there is no sound card to play on; the program then stays silent.
  virtual bool Available() = 0;
  // Makes the device ready to play.
  virtual DeviceState Open() { return Available() ? DeviceState::Ready : DeviceState::Missing; }
  // Copies the block and queues it after the blocks already queued. False when the
  // block cannot be played (no device, unusable format).
  virtual bool Queue(intptr_t tag, const uint8_t* samples, std::size_t length, const AudioFormat& format) = 0;
  // Stops at once; every block not yet reported is reported as done now.
  virtual void Reset() = 0;
  // The device said it has had nothing to play for a while (the notice below): it may stop
  // until the next block, instead of waking to play silence.
  virtual void Rest() {}
};

// The tag of the notice a device posts when it has played only silence for a while.
inline constexpr intptr_t kDeviceIdleTag = -1;

// The notice a device posts when it has played the block with this tag (or has been idle,
// kDeviceIdleTag).
inline Message BlockDoneMessage(intptr_t tag) {
  Message message;
  message.kind = MessageKind::WaveDone;
  message.param1 = tag;
  return message;
}

std::unique_ptr<AudioDevice> MakeSdlAudioDevice();
// The same, calling `blockStarts` on the audio thread as each block's first sample is
// taken (latency measurements).
std::unique_ptr<AudioDevice> MakeSdlAudioDevice(std::function<void(intptr_t tag)> blockStarts);
std::unique_ptr<AudioDevice> MakeCaptureAudioDevice();

// Also writes what the device plays to a WAV file (22050 Hz, 16 bits, mono), in order;
// what a Reset cut off is not written. False when the file cannot be written.
bool RecordAudioTo(const std::string& nativeWavPath);
// Finishes the file; nothing more is recorded.
void StopRecordingAudio();

}  // namespace platform
