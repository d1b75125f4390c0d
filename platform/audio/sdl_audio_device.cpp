// The sound card through SDL2 (PulseAudio, PipeWire, ALSA). The SDL device stays open
// at one output format with a short period; each block is converted on the program
// thread and handed to SDL's audio thread through a small ring of slots under a lock.
// The audio thread only copies samples and posts WaveDone messages.
#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/audio/audio_convert.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_recording.h"
#include "platform/audio/quiet_standard_error.h"
#include "platform/console/message_loop.h"

namespace platform {

namespace {

constexpr int kOutputRate = 48000;
constexpr int kOutputChannels = 2;
constexpr Uint16 kPeriodFrames = 256;
constexpr std::size_t kSlotCount = 16;
constexpr int64_t kReopenIntervalMs = 3000;
// After this much silence the device is closed until the next sound, instead of waking its
// thread two hundred times a second for nothing.
constexpr int kIdleBeforeRestMs = 2000;

class SdlAudioDevice final : public AudioDevice {
 public:
  explicit SdlAudioDevice(std::function<void(intptr_t)> blockStarts) : blockStarts_(std::move(blockStarts)) {}

  ~SdlAudioDevice() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Available() override { return Open() != DeviceState::Missing; }

  DeviceState Open() override {
    if (device_ != 0) return DeviceState::Ready;
    if (initFailed_) return DeviceState::Missing;
    // A missing card is looked for again now and then, not on every sound.
    if (lastFailure_ == DeviceState::Missing && triedAtMs_ >= 0 && NowMs() - triedAtMs_ < kReopenIntervalMs) {
      return lastFailure_;
    }
    triedAtMs_ = NowMs();
    QuietStandardError quiet;
    if (!initialised_) {
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        initFailed_ = true;
        return DeviceState::Missing;
      }
      initialised_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kPeriodFrames;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      std::string_view error = SDL_GetError();
      lastFailure_ =
          error.find("busy") != std::string_view::npos || error.find("Busy") != std::string_view::npos
              ? DeviceState::Busy
              : DeviceState::Missing;
      return lastFailure_;
    }
    triedAtMs_ = -1;
    converter_ = SampleConverter(obtained.freq, obtained.channels);
    outputChannels_ = obtained.channels;
    outputRate_ = obtained.freq;
    SDL_PauseAudioDevice(device_, 0);
    return DeviceState::Ready;
  }

  bool Queue(intptr_t tag, const uint8_t* samples, std::size_t length, const AudioFormat& format) override {
    if (!IsPlayableFormat(format) || Open() != DeviceState::Ready) return false;
    std::size_t index = 0;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (count_ == kSlotCount) return false;
      index = (head_ + count_) % kSlotCount;
    }
    // The slot past the queued ones belongs to this thread until it is counted in.
    Slot& slot = slots_[index];
    slot.tag = tag;
    slot.frames.clear();
    slot.taken = 0;
    slot.total = static_cast<int64_t>(converter_.Convert(samples, length, format, slot.frames));
    slot.recorded = recording::Append(samples, length, format);
    std::lock_guard<std::mutex> guard(lock_);
    ++count_;
    return true;
  }

  // A paused SDL device still wakes its thread to play silence: only closing it lets the
  // process sleep. The next block opens it again.
  void Rest() override {
    if (device_ == 0) return;
    {
      std::lock_guard<std::mutex> guard(lock_);
      if (count_ > 0) return;
      silentFrames_ = 0;
      idleNoticed_ = false;
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }

  void Reset() override {
    int64_t heardUpTo = -1;
    {
      std::lock_guard<std::mutex> guard(lock_);
      for (std::size_t i = 0; i < count_; ++i) {
        const Slot& slot = slots_[(head_ + i) % kSlotCount];
        PostMessage(BlockDoneMessage(slot.tag));
        if (i == 0) heardUpTo = recording::FrameWithin(slot.recorded, slot.taken, slot.total);
      }
      head_ = (head_ + count_) % kSlotCount;
      count_ = 0;
    }
    if (heardUpTo >= 0) recording::CutAt(heardUpTo);
    converter_.Restart();
  }

 private:
  struct Slot {
    intptr_t tag = 0;
    std::vector<int16_t> frames;  // interleaved
    int64_t total = 0;
    int64_t taken = 0;
    recording::Span recorded;
  };

  static void Callback(void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->Fill(reinterpret_cast<int16_t*>(stream),
                                             static_cast<std::size_t>(bytes) / sizeof(int16_t));
  }

  void Fill(int16_t* out, std::size_t samples) {
    const auto channels = static_cast<std::size_t>(outputChannels_);
    std::lock_guard<std::mutex> guard(lock_);
    while (count_ > 0) {
      Slot& slot = slots_[head_];
      if (slot.taken == slot.total) {
        PostMessage(BlockDoneMessage(slot.tag));
        head_ = (head_ + 1) % kSlotCount;
        --count_;
        continue;
      }
      if (samples == 0) break;
      if (slot.taken == 0 && blockStarts_) blockStarts_(slot.tag);
      silentFrames_ = 0;
      idleNoticed_ = false;
      auto frames =
          std::min<std::size_t>(static_cast<std::size_t>(slot.total - slot.taken), samples / channels);
      std::memcpy(out, slot.frames.data() + static_cast<std::size_t>(slot.taken) * channels,
                  frames * channels * sizeof(int16_t));
      out += frames * channels;
      samples -= frames * channels;
      slot.taken += static_cast<int64_t>(frames);
    }
    std::fill(out, out + samples, int16_t{0});
    silentFrames_ += static_cast<int64_t>(samples / channels);
    if (!idleNoticed_ && silentFrames_ >= int64_t{outputRate_} * kIdleBeforeRestMs / 1000) {
      idleNoticed_ = true;
      PostMessage(BlockDoneMessage(kDeviceIdleTag));
    }
  }

  std::function<void(intptr_t)> blockStarts_;
  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
  bool initFailed_ = false;
  int64_t triedAtMs_ = -1;
  DeviceState lastFailure_ = DeviceState::Missing;
  SampleConverter converter_{kOutputRate, kOutputChannels};
  int outputChannels_ = kOutputChannels;
  int outputRate_ = kOutputRate;

  std::mutex lock_;  // guards the slots from head_ to head_ + count_, and both counters
  std::array<Slot, kSlotCount> slots_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  int64_t silentFrames_ = 0;  // audio thread only, under the lock
  bool idleNoticed_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeSdlAudioDevice() { return MakeSdlAudioDevice(nullptr); }

std::unique_ptr<AudioDevice> MakeSdlAudioDevice(std::function<void(intptr_t tag)> blockStarts) {
  return std::make_unique<SdlAudioDevice>(std::move(blockStarts));
}

}  // namespace platform
