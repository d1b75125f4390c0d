// How long a key takes to be heard as speech: from the moment a key message is posted
// until SDL's audio thread takes the first sample of a word the program says in answer,
// once with the built-in voice and once with espeak-ng driven directly. Each word is cut
// by a second key as soon as it is heard, as a user walking the board does.
//
// Needs the voice database of the data folder ($SONIRA_ROOT): run `make data` first.
//
//   build/bench/voice_latency [rounds]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "bench/latency.h"
#include "engines/diphone/diphone_voice.h"
#include "engines/dispatch/engine_dispatch.h"
#include "platform/audio/audio_device.h"
#include "platform/console/console_backend.h"
#include "platform/console/message_loop.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/wave_output.h"

namespace {

std::atomic<int64_t> keyPostedNs{0};
std::atomic<int64_t> firstSampleNs{0};
std::atomic<bool> waitingForKey{false};

void PostKey() {
  platform::Message key;
  key.kind = platform::MessageKind::Key;
  key.key = {platform::KeyName::Character, 'a'};
  platform::PostMessage(key);
}

void WaitFor(const std::function<bool()>& done) {
  while (!done()) std::this_thread::sleep_for(std::chrono::microseconds(200));
}

// Key, word, cut: the latencies of `rounds` words, in ms.
std::vector<double> Measure(int rounds, const char* word) {
  std::thread typist([rounds] {
    for (int round = 0; round < rounds; ++round) {
      WaitFor([] { return waitingForKey.exchange(false); });
      std::this_thread::sleep_for(std::chrono::milliseconds(3 + round % 10));
      firstSampleNs = 0;
      keyPostedNs = NowNs();
      PostKey();
      WaitFor([] { return firstSampleNs != 0; });
      PostKey();
    }
  });
  std::vector<double> latencies;
  for (int round = 0; round < rounds; ++round) {
    waitingForKey = true;
    ReadKey();
    Speak(word);
    WaitForSilence();
    ReadKey();  // the key that cut the word
    latencies.push_back(static_cast<double>(firstSampleNs - keyPostedNs) / 1e6);
  }
  typist.join();
  return latencies;
}

void Report(const char* voice, const std::vector<double>& latencies) {
  std::printf("  %-26s median %6.2f ms, 95th percentile %6.2f ms, max %6.2f ms\n", voice,
              Percentile(latencies, 0.5), Percentile(latencies, 0.95), Percentile(latencies, 1.0));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
  const char* word = "Parab\xE9ns";

  SetConsoleBackend(platform::MakeHeadlessBackend());
  SetAudioDevice(platform::MakeSdlAudioDevice([](intptr_t) {
    int64_t unset = 0;
    firstSampleNs.compare_exchange_strong(unset, NowNs());
  }));
  if (!Wave().device->Available()) {
    std::fprintf(stderr, "voice_latency: no audio device (SDL_AUDIODRIVER=%s)\n",
                 std::getenv("SDL_AUDIODRIVER"));
    return 1;
  }
  Speech().voice = MakeDiphoneVoice();
  SpeechStart(3, "c:\\kirvas\\som\\quadrilo");
  std::vector<double> builtIn = Measure(rounds, word);

  SpeechState& s = Speech();
  s.engine = MakeEngineDispatcher();
  if (!s.engine->start(1, 0, 0, kDefaultEngineKind, "")) {
    std::fprintf(stderr, "voice_latency: espeak-ng could not start\n");
    return 1;
  }
  s.engineActive = true;
  std::vector<double> espeak = Measure(rounds, word);

  std::printf("key to first sample of a spoken word, %d rounds, SDL driver %s:\n", rounds,
              std::getenv("SDL_AUDIODRIVER"));
  Report("built-in voice:", builtIn);
  Report("espeak-ng (TIPOSAPI=4):", espeak);
  SetAudioDevice(nullptr);
  return 0;
}
