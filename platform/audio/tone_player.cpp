#include "platform/audio/tone_player.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_recording.h"
#include "platform/audio/quiet_standard_error.h"
#include "platform/console/message_loop.h"

namespace platform {

namespace {

constexpr uint32_t kToneRate = 11025;
constexpr uint8_t kLowSample = 96;
constexpr uint8_t kHighSample = 160;
constexpr uint8_t kMidSample = 128;
// Cycles start no later than this less one period.
constexpr uint32_t kLastCycleLimit = 10981;

void PutLittle(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void WriteToneHeader(uint8_t* header, uint32_t dataLength) {
  std::copy_n("RIFF", 4, header);
  PutLittle(header + 4, dataLength + 36, 4);
  std::copy_n("WAVEfmt ", 8, header + 8);
  PutLittle(header + 16, 16, 4);
  PutLittle(header + 20, 1, 2);  // PCM
  PutLittle(header + 22, 1, 2);  // channels
  PutLittle(header + 24, kToneRate, 4);
  PutLittle(header + 28, kToneRate, 4);  // bytes per second
  PutLittle(header + 32, 1, 2);          // block alignment
  PutLittle(header + 34, 8, 2);          // bits per sample
  std::copy_n("data", 4, header + 36);
  PutLittle(header + 40, dataLength, 4);
}

struct TonePlayer {
  std::vector<uint8_t> image;  // empty while no tone plays
  int64_t startedMs = 0;
  bool soundCard = false;
  SDL_AudioDeviceID device = 0;
  bool sdlStarted = false;
  std::size_t position = 0;  // the audio thread's place in the samples
};

TonePlayer& Player() {
  static TonePlayer player;
  return player;
}

void FillFromImage(void* userdata, Uint8* stream, int bytes) {
  auto& player = *static_cast<TonePlayer*>(userdata);
  const uint8_t* samples = player.image.data() + kToneHeaderSize;
  const std::size_t length = player.image.size() - kToneHeaderSize;
  for (int i = 0; i < bytes; ++i) {
    stream[i] = samples[player.position];
    player.position = (player.position + 1) % length;
  }
}

void OpenSoundCard(TonePlayer& player) {
  QuietStandardError quiet;
  if (!player.sdlStarted) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    player.sdlStarted = true;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(kToneRate);
  wanted.format = AUDIO_U8;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = FillFromImage;
  wanted.userdata = &player;
  player.position = 0;
  // SDL converts to whatever the card plays.
  player.device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (player.device != 0) SDL_PauseAudioDevice(player.device, 0);
}

// What was heard of the loop, on the program's clock, goes to the recording.
void RecordHeardPart(const TonePlayer& player) {
  if (!recording::Active()) return;
  const int64_t heardMs = std::max<int64_t>(0, NowMs() - player.startedMs);
  const std::size_t length = player.image.size() - kToneHeaderSize;
  std::vector<uint8_t> heard(static_cast<std::size_t>(heardMs * kToneRate / 1000));
  for (std::size_t i = 0; i < heard.size(); ++i) heard[i] = player.image[kToneHeaderSize + i % length];
  recording::Append(heard.data(), heard.size(), AudioFormat{static_cast<int>(kToneRate), 8, 1});
}

}  // namespace

std::vector<uint8_t> MakeToneImage(uint16_t hz) {
  if (hz == 0) return {};
  // Above 11025 Hz the cycles would be empty: the shortest has one sample.
  const uint32_t frequency = std::min<uint32_t>(hz, kToneRate);
  const uint32_t period = kToneRate / frequency;
  std::vector<uint8_t> image(kToneImageSize, kMidSample);
  uint8_t* samples = image.data() + kToneHeaderSize;
  uint32_t start = 0;
  for (uint32_t cycle = 0; start + period <= kLastCycleLimit; start = (cycle * kToneRate) / frequency) {
    const uint32_t next = (++cycle * kToneRate) / frequency;
    for (uint32_t at = start; at < next; ++at) samples[at] = at - start < period / 2 ? kLowSample : kHighSample;
  }
  // A period longer than the image (1 Hz) leaves no whole cycle: there is nothing to loop.
  if (start == 0) return {};
  samples[start - 1] = kMidSample;
  image.resize(kToneHeaderSize + start);
  WriteToneHeader(image.data(), start);
  return image;
}

void PlayTonesOnSoundCard(bool soundCard) { Player().soundCard = soundCard; }

void StartTone(uint16_t hz) {
  StopTone();
  TonePlayer& player = Player();
  player.image = MakeToneImage(hz);
  if (player.image.empty()) return;
  player.startedMs = NowMs();
  if (player.soundCard) OpenSoundCard(player);
}

void StopTone() {
  TonePlayer& player = Player();
  if (player.image.empty()) return;
  // Closing waits for the audio thread, which reads the image.
  if (player.device != 0) SDL_CloseAudioDevice(player.device);
  player.device = 0;
  RecordHeardPart(player);
  player.image.clear();
}

bool TonePlaying() { return !Player().image.empty(); }

void ResetTonePlayer() {
  StopTone();
  TonePlayer& player = Player();
  if (player.sdlStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  player = TonePlayer{};
}

}  // namespace platform
