// How fast the Orfea front end turns text into MBROLA phoneme lines, in characters per
// second of processor time, beside espeak-ng's own text-to-phoneme translation (no audio)
// of the same corpus: every catalogue message and every clue of the shipped puzzles.
//
// The rules are the data folder's ($SONIRA_ROOT) kirvas/orfeatts when it holds them, else
// the small rule set of the fuzz targets (then the figure says so).
#include <benchmark/benchmark.h>
#include <espeak-ng/speak_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/files/puzzle_format.h"
#include "app/messages/catalogue.h"
#include "engines/orfea/front_end.h"
#include "engines/orfea/prosody.h"
#include "fuzz/orfea_rules.h"
#include "platform/files/file_reading.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"

namespace {

namespace fs = std::filesystem;

// Catalogue messages come first, then every non-empty clue of each .pzl file under the source
// tree's data/kirvas/cruzadas, leaving out files whose folder is named "modelos".
std::vector<std::string> Corpus() {
  std::vector<std::string> texts;
  for (const CatalogueEntry& entry : Catalogue()) texts.emplace_back(entry.text);
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::recursive_directory_iterator(QUADRILO_SOURCE_DIR "/data/kirvas/cruzadas", error)) {
    if (entry.path().extension() == ".pzl" && entry.path().parent_path().filename() != "modelos") {
      files.push_back(entry.path());
    }
  }
  // Directory order is unspecified, so the paths are sorted to give the same corpus order on every
  // run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    // A file larger than the 4 MiB limit (1 << 22) or unreadable yields nothing and is skipped.
    std::optional<std::string> bytes = platform::ReadRegularFile(file.string(), 1 << 22);
    if (!bytes) continue;
    PuzzleText puzzle = ParsePuzzle(*bytes);
    // Across clues first, then down ones, each row by row from column 1.
    for (const TClueTable* table : {&puzzle.Across, &puzzle.Down}) {
      for (int row = 1; row <= puzzle.Height; ++row) {
        for (int col = 1; col <= puzzle.Width; ++col) {
          if (!table->At(col, row).empty()) texts.push_back(table->At(col, row));
        }
      }
    }
  }
  return texts;
}

// Built on first use and shared, so both benchmarks and Characters work on the same texts.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = Corpus();
  return texts;
}

// Counts Windows-1252 bytes, one per character; both rates use this count even though espeak-ng is
// given UTF-8, so they describe the same corpus.
int64_t Characters() {
  int64_t count = 0;
  for (const std::string& text : Texts()) count += static_cast<int64_t>(text.size());
  return count;
}

// Set by LoadRules and printed by main beside the corpus size.
std::string g_rulesUsed;

bool LoadRules() {
  orfea::SetProsodyMessageShower([](std::string_view message) {
    std::fprintf(stderr, "%s\n", platform::Cp1252ToUtf8(message).c_str());
  });
  std::string shipped = platform::DataRoot() + "/kirvas/orfeatts";
  // The shipped rules are used when portug.nrl is present; loadRuleFiles answers an empty text
  // when the rules load.
  if (fs::exists(shipped + "/portug.nrl")) {
    g_rulesUsed = "shipped rules in " + shipped;
    return orfea::loadRuleFiles(platform::Utf8ToCp1252(shipped), "portug").empty();
  }
  // The process id keeps concurrent runs from sharing a folder; the folder is removed as soon as
  // loading returns.
  std::string folder = (fs::temp_directory_path() / ("orfea-bench-" + std::to_string(::getpid()))).string();
  fs::create_directories(folder);
  orfea_fixture::WriteRules(folder);
  g_rulesUsed = "the small fixture rule set (no shipped rules in " + shipped + ")";
  bool loaded = orfea::loadRuleFiles(folder, "portug").empty();
  fs::remove_all(folder);
  return loaded;
}

void OrfeaFrontEnd(benchmark::State& state) {
  std::size_t lines = 0;
  for (auto _ : state) {
    // The counted lines are summed and kept only so the conversion work cannot be optimized away.
    for (const std::string& text : Texts()) lines += orfea::textToPhonemeLines(text, 0.8, 1.0).size();
  }
  benchmark::DoNotOptimize(lines);
  // kIsRate divides by the measured processor time, because these benchmarks do not call
  // UseRealTime: 50,000 characters over 10 iterations in 2 s give 250,000.
  state.counters["chars_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(Characters() * state.iterations()), benchmark::Counter::kIsRate);
}

void EspeakTextToPhonemes(benchmark::State& state) {
  std::vector<std::string> utf8;
  // Converted once, before the timed loop, so the UTF-8 conversion is not part of espeak-ng's
  // measured cost.
  for (const std::string& text : Texts()) utf8.push_back(platform::Cp1252ToUtf8(text));
  std::size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& text : utf8) {
      const void* at = text.c_str();
      // espeak_TextToPhonemes translates one clause per call and sets the pointer to null at the
      // end of the text, which ends this loop.
      while (at != nullptr) {
        const char* phonemes = espeak_TextToPhonemes(&at, espeakCHARS_UTF8, 0);
        if (phonemes != nullptr) bytes += std::char_traits<char>::length(phonemes);
      }
    }
  }
  benchmark::DoNotOptimize(bytes);
  state.counters["chars_per_cpu_s"] =
      benchmark::Counter(static_cast<double>(Characters() * state.iterations()), benchmark::Counter::kIsRate);
}

// Keeps each benchmark's rate so the ratio can be printed at the end.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto counter = run.counters.find("chars_per_cpu_s");
      // Rates are keyed by the benchmark's name, the key main looks up later.
      if (counter != run.counters.end()) rates[run.benchmark_name()] = counter->second.value;
    }
  }
  std::map<std::string, double> rates;
};

}  // namespace

BENCHMARK(OrfeaFrontEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(EspeakTextToPhonemes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!LoadRules()) {
    std::fprintf(stderr, "orfea_front_end: the rules could not be loaded\n");
    return 1;
  }
  // espeak-ng must start in synchronous mode with the pt-br voice, or nothing is measured and the
  // exit code is 1.
  if (espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0) < 0 || espeak_SetVoiceByName("pt-br") != EE_OK) {
    std::fprintf(stderr, "orfea_front_end: espeak-ng has no Brazilian Portuguese voice\n");
    return 1;
  }
  std::printf("corpus: %zu texts, %lld characters; Orfea with %s\n", Texts().size(),
              static_cast<long long>(Characters()), g_rulesUsed.c_str());
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A benchmark filtered out on the command line leaves no rate, so operator[] yields 0 and the
  // ratio below is not printed.
  double orfea = reporter.rates["OrfeaFrontEnd"];
  double espeak = reporter.rates["EspeakTextToPhonemes"];
  if (orfea > 0 && espeak > 0) {
    std::printf("Orfea front end: %.0f characters per processor second, %.2f times espeak-ng's text to phonemes\n",
                orfea, orfea / espeak);
  }
  espeak_Terminate();
  return 0;
}
