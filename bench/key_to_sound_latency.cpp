// How long a key press takes to be heard: from the moment a key message is posted
// until SDL's audio thread takes the first sample of the sound the program plays in
// answer. The program thread waits in ReadKey, plays a click with PlaySamples and
// waits for silence, as the program does when a cell is walked onto. By default on
// SDL's dummy driver, which asks for samples on the real sound card's schedule.
//
//   build/bench/key_to_sound_latency [rounds]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "bench/latency.h"
#include "platform/audio/audio_device.h"
#include "platform/console/console_backend.h"
#include "platform/console/message_loop.h"
#include "runtime/console/text_console.h"
#include "runtime/wave/wave_output.h"

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;

  std::atomic<int64_t> keyPostedNs{0};
  std::atomic<int64_t> firstSampleNs{0};
  SetConsoleBackend(platform::MakeHeadlessBackend());
  SetAudioDevice(platform::MakeSdlAudioDevice([&](intptr_t) {
    int64_t unset = 0;
    firstSampleNs.compare_exchange_strong(unset, NowNs());
  }));
  if (!Wave().device->Available()) {
    std::fprintf(stderr, "key_to_sound_latency: no audio device (SDL_AUDIODRIVER=%s)\n",
                 std::getenv("SDL_AUDIODRIVER"));
    return 1;
  }

  std::vector<uint8_t> click(256, 128);
  for (std::size_t i = 0; i < 64; ++i) click[i] = static_cast<uint8_t>(128 + (i % 8) * 8);

  std::atomic<bool> waitingForKey{false};
  std::thread typist([&] {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pauseMs(2, 12);
    for (int round = 0; round < rounds; ++round) {
      while (!waitingForKey.exchange(false)) std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs(random)));
      platform::Message key;
      key.kind = platform::MessageKind::Key;
      key.key = {platform::KeyName::Character, 'a'};
      keyPostedNs = NowNs();
      platform::PostMessage(key);
    }
  });

  std::vector<double> latencies;
  std::vector<double> queueing;  // the program thread's share: until the block is queued
  for (int round = 0; round < rounds; ++round) {
    firstSampleNs = 0;
    waitingForKey = true;
    ReadKey();
    PlaySamples(click.data(), click.size(), 11025, 1, 8);
    queueing.push_back(static_cast<double>(NowNs() - keyPostedNs) / 1e6);
    while (WaveBusy()) SleepUntilMessage();
    latencies.push_back(static_cast<double>(firstSampleNs - keyPostedNs) / 1e6);
  }
  typist.join();

  std::printf("key to first sample taken by the audio thread, %d rounds, SDL driver %s:\n", rounds,
              std::getenv("SDL_AUDIODRIVER"));
  std::printf("  median %.2f ms, 95th percentile %.2f ms, max %.2f ms\n", Percentile(latencies, 0.5),
              Percentile(latencies, 0.95), Percentile(latencies, 1.0));
  std::printf("  of which key to block queued: median %.3f ms, 95th percentile %.3f ms\n",
              Percentile(queueing, 0.5), Percentile(queueing, 0.95));
  SetAudioDevice(nullptr);
  return 0;
}
