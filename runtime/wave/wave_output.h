// Plays PCM sound: WAV files, WAVE images in memory and raw sample blocks, through a
// ring of four buffers on the audio device. A waiting key cuts any sound short.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/audio_device.h"

inline constexpr std::size_t kWaveBlockSize = 65534;
inline constexpr int kWaveBlockCount = 4;

// Device error codes of PlayFile and PlaySamples.
inline constexpr int kWaveNoDevice = 2;    // no sound card: the program stays silent
inline constexpr int kWaveDeviceBusy = 4;  // another program kept the sound card

// Plays a WAV file (a program path) to its end or until a key: 0, -1 for a file that
// is missing or not a usable WAV file, or a device error code.
int PlayFile(std::string_view path);
// PlayFile of a short recording heard again and again, read once and kept (kept_sounds.h).
int PlayKeptFile(std::string_view path);
// Whether PlayFile can play the file: a regular file, a usable WAV whose samples are there.
bool WaveFilePlayable(std::string_view path);
// Queues the data chunk of a WAVE image in memory; does not wait.
void PlayImage(const uint8_t* image, std::size_t size);
int PlaySamples(const uint8_t* data, std::size_t length, int rate, int channels, int bits);
bool WaveBusy();
void WaveStop();
// Plays a WAV file to its end, keys or not (the win and chime sounds).
void PlaySoundSync(std::string_view path);

struct WaveState {
  bool keyInterrupt = true;
  bool speedUp = false;  // play at 1.5 times the rate
  bool shorten = false;  // drop every other pitch period of mono speech
  // The device as the program sees it: opened for a format on the first play, closed
  // when playback drains, stops or changes format.
  bool open = false;
  platform::AudioFormat format;
  int queued = 0;
  int lastBlock = 0;  // 1-4
  std::array<bool, kWaveBlockCount> blockQueued{};
  std::array<std::vector<uint8_t>, kWaveBlockCount> blocks;
  std::vector<uint8_t> staging;    // file pieces
  std::vector<uint8_t> shortened;  // shortening works on a copy of the caller's samples
  std::unique_ptr<platform::AudioDevice> device;
};

WaveState& Wave();
// Plays on `device` from now on (the capture device until one is set).
void SetAudioDevice(std::unique_ptr<platform::AudioDevice> device);
void ResetWaveOutput();
