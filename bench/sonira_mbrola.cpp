// How fast our MBROLA-compatible synthesizer makes speech, in seconds of audio per second
// of processor time: a minute of phoneme lines (vowels, a nasal, noise and pauses, pitch
// points on every third phoneme), written and read the way the Orfea voice does, a line at
// a time with a read after each, over the small test voice.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engines/sonira_mbrola/phoneme_lines.h"
#include "engines/sonira_mbrola/synthesizer.h"
#include "tests/unit/engines/sonira_mbrola/sonira_mbrola_voice.h"

namespace {

using sonira_mbrola_test::kRate;

std::vector<std::string> MinuteOfLines() {
  const char* names[] = {"_", "m", "a", "s", "e", "i", "m", "o", "s", "a", "e", "o"};
  std::vector<std::string> lines;
  double total = 0;
  for (int i = 0; total < 60000; ++i) {
    const double milliseconds = 45 + (i * 37) % 110;
    std::string line = std::string(names[i % 12]) + " " + std::to_string(milliseconds);
    if (i % 3 == 0) line += " 50 " + std::to_string(90 + (i * 13) % 120);
    lines.push_back(line + "\r\n");
    total += milliseconds;
  }
  return lines;
}

void SoniraMbrolaSynthesis(benchmark::State& state) {
  const sonira_mbrola::Database database = sonira_mbrola_test::MakeVoice();
  const std::vector<std::string> lines = MinuteOfLines();
  sonira_mbrola::Synthesizer synthesizer;
  sonira_mbrola::StartSynthesizer(synthesizer, &database);
  std::vector<std::string> missing;
  std::vector<int16_t> buffer(16000);
  int64_t samples = 0;
  const auto readAll = [&] {
    while (std::size_t got = sonira_mbrola::ReadSamples(synthesizer, buffer))
      samples += static_cast<int64_t>(got);
  };
  for (auto _ : state) {
    sonira_mbrola::ResetSynthesizer(synthesizer);
    for (const std::string& text : lines) {
      sonira_mbrola::ForEachLine(text, [&](std::string_view line) {
        const sonira_mbrola::PhonemeLine read = sonira_mbrola::ReadPhonemeLine(line);
        if (read.kind == sonira_mbrola::LineKind::kPhoneme)
          sonira_mbrola::AddPhoneme(synthesizer, read.phoneme, missing);
      });
      readAll();
    }
    sonira_mbrola::FlushSynthesizer(synthesizer, missing);
    readAll();
  }
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(samples) / kRate, benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(SoniraMbrolaSynthesis)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
