// How fast our MBROLA-compatible synthesizer makes speech, in seconds of audio per second
// of processor time: the phoneme lines Orfea's front end makes of a few of the program's
// sentences, written and read the way the Orfea voice does, a line at a time with a read
// after each, over the voice the data folder holds once prepared, found as the program
// finds it. Without that voice nothing is measured, and the benchmark says so.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engines/orfea/front_end.h"
#include "engines/orfea/orfea_driver.h"
#include "engines/orfea/orfea_engine.h"
#include "engines/sonira_mbrola/diphone_database.h"
#include "engines/sonira_mbrola/phoneme_lines.h"
#include "engines/sonira_mbrola/synthesizer.h"
#include "platform/system/codepage.h"

namespace {

// Messages and clues as the program says them, with their punctuation and digits (UTF-8).
const char* const kSentences[] = {
    "Bem-vindo às palavras cruzadas! Qual opção?",
    "Quer mesmo sair sem gravar?",
    "Seis horizontal: cidade do Rio Grande do Sul, com oito letras.",
    "Fruta do cacho, base do vinho.",
    "Parabéns, você ganhou o jogo!",
    "O jogo tem 15 linhas e 15 colunas; faltam 23 palavras.",
};
constexpr int kRepeats = 4;

struct Prepared {
  sonira_mbrola::Database voice;
  std::vector<std::string> lines;  // each ending in CR LF
};

std::optional<Prepared> Prepare(std::string& problem) {
  const orfea::OrfeaSettings settings = orfea::ReadOrfeaSettings();
  const std::string path = orfea::MbrolaDatabasePath(settings.database);
  if (path.empty()) {
    problem = "no Orfea voice \"" + settings.database + "\" where the program looks for it";
    return std::nullopt;
  }
  std::optional<sonira_mbrola::Database> voice = sonira_mbrola::LoadDatabase(path, problem);
  if (!voice) return std::nullopt;
  if (std::string refused = orfea::loadRuleFiles(settings.ruleFiles); !refused.empty()) {
    problem = "Orfea's rule files: " + platform::Cp1252ToUtf8(refused);
    return std::nullopt;
  }
  Prepared prepared{std::move(*voice), {}};
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    for (const char* sentence : kSentences) {
      for (const std::string& line : orfea::textToPhonemeLines(platform::Utf8ToCp1252(sentence), 0.8, 1.0))
        if (!line.empty()) prepared.lines.push_back(line + "\r\n");
    }
  }
  return prepared;
}

void SoniraMbrolaSynthesis(benchmark::State& state, const Prepared* prepared) {
  sonira_mbrola::Synthesizer synthesizer;
  sonira_mbrola::StartSynthesizer(synthesizer, &prepared->voice);
  std::vector<std::string> missing;
  std::vector<int16_t> buffer(16000);
  int64_t samples = 0;
  const auto readAll = [&] {
    while (std::size_t got = sonira_mbrola::ReadSamples(synthesizer, buffer))
      samples += static_cast<int64_t>(got);
  };
  for (auto _ : state) {
    sonira_mbrola::ResetSynthesizer(synthesizer);
    for (const std::string& text : prepared->lines) {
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
  state.counters["audio_s_per_cpu_s"] = benchmark::Counter(
      static_cast<double>(samples) / prepared->voice.sampleRate, benchmark::Counter::kIsRate);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string problem;
  const std::optional<Prepared> prepared = Prepare(problem);
  if (!prepared) {
    std::printf("sonira_mbrola_speed: skipped, nothing measured: %s; prepare the data folder (make data).\n",
                problem.c_str());
    return 0;
  }
  benchmark::RegisterBenchmark("SoniraMbrolaSynthesis", SoniraMbrolaSynthesis, &*prepared)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
