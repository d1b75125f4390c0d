// orfea-measure: Orfea, the built-in voice and espeak-ng's pt-br voice heard over the texts
// the program speaks (every catalogue message and the first 50 clues of the puzzles in the
// data folder), with a table of figures per voice:
//
//   pitch sd     per text, the standard deviation in semitones of the pitch of its voiced
//                frames (30 ms frames every 10 ms, autocorrelation), averaged over texts
//                (and, below the table, its median over the clues);
//   oct. %       the share of voiced frames an octave off their text's median pitch, which
//                swell the pitch sd: sound periodic at twice its pitch, or the tracker taken in;
//   question     over pairs of the same words said as a question and as a statement, the
//                mean pitch of the last voiced 200 ms of the question minus the statement's,
//                in semitones;
//   s/text, ms/char   duration of a text, on average and per character of text;
//   clicks       samples whose step from the one before is above 1000 (16-bit scale) and more
//                than 4 times every other step within 2 ms around it, over the whole corpus;
//   per 1000 joins    for Orfea, clicks within 5 ms of the middle of a phoneme (where its
//                diphones are joined), per 1000 such joins;
//   speed        seconds of speech made per second of processor time, over the corpus;
//   slips        for Orfea, below the table: the voiced frames, sounding throughout their
//                30 ms and not at the edge of a voiced stretch, that sound an octave (12 ± 3
//                semitones) from the pitch its phoneme lines ask for at the frame's middle,
//                and the texts that have any, for the messages and for the clues apart.
//
//   orfea-measure [--library PATH] [--root DIR] [--wav-dir DIR] [--clues N|all]
//
// --library names Orfea's synthesizer library (default: as the program reads it), --root the
// data folder (default: $SONIRA_ROOT, else ~/.local/share/sonira), --wav-dir a folder that
// receives each voice's rendering of a few texts, to be listened to, --clues how many clues
// of the puzzles are measured (default 50).
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/messages/catalogue.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"
#include "runtime/speech/speech_output.h"
#include "tools/corpus/program_texts.h"
#include "tools/orfea/measure/measure_signal.h"
#include "tools/orfea/measure/measure_voices.h"

namespace {

using orfea_measure::MeasuredVoice;
using orfea_measure::Rendering;

const char* const kUsage = "Usage: orfea-measure [--library PATH] [--root DIR] [--wav-dir DIR] [--clues N|all]\n";

constexpr std::size_t kDefaultClues = 50;
// Texts of the corpus written to --wav-dir, besides the first question and statement.
constexpr std::size_t kListenedTexts = 3;
// Texts with fewer voiced frames tell nothing of how the pitch moves.
constexpr std::size_t kFewestVoicedFrames = 5;

// The same words as a question and as a statement (UTF-8).
const std::pair<const char*, const char*> kQuestions[] = {
    {"A casa é azul?", "A casa é azul."},
    {"Você quer jogar de novo?", "Você quer jogar de novo."},
    {"O jogo acabou?", "O jogo acabou."},
    {"Ele gosta de palavras cruzadas?", "Ele gosta de palavras cruzadas."},
    {"Deseja salvar o jogo?", "Deseja salvar o jogo."},
    {"A palavra está certa?", "A palavra está certa."},
};

struct Options {
  std::string library;
  std::string root;
  std::string wavDir;
  std::size_t clues = kDefaultClues;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int at = 1; at < argc; ++at) {
    const std::string argument = argv[at];
    if (at + 1 >= argc) return false;
    if (argument == "--library") {
      options.library = argv[++at];
    } else if (argument == "--root") {
      options.root = argv[++at];
    } else if (argument == "--wav-dir") {
      options.wavDir = argv[++at];
    } else if (argument == "--clues") {
      const std::string count = argv[++at];
      char* end = nullptr;
      options.clues = count == "all" ? SIZE_MAX : std::strtoul(count.c_str(), &end, 10);
      if (count != "all" && (count.empty() || *end != '\0')) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool Blank(const std::string& text) { return text.find_first_not_of(" \t\r\n") == std::string::npos; }

// Every catalogue message, then the first clues of the data folder's puzzles (Windows-1252).
struct Corpus {
  std::vector<std::string> texts;
  std::size_t messages = 0;  // the first texts
};

Corpus ReadCorpus(std::size_t mostClues) {
  Corpus corpus;
  const std::vector<std::string> texts = corpus::ProgramTexts(platform::DataRoot() + "/kirvas/cruzadas");
  const std::size_t messages = Catalogue().size();
  std::size_t clues = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (Blank(texts[i])) continue;
    if (i >= messages && clues++ == mostClues) break;
    corpus.texts.push_back(texts[i]);
    if (i < messages) ++corpus.messages;
  }
  return corpus;
}

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double Seconds(const Rendering& rendering) {
  return rendering.rate > 0 ? static_cast<double>(rendering.samples.size()) / rendering.rate : 0.0;
}

void WriteWave(const std::filesystem::path& path, const Rendering& rendering) {
  std::vector<uint8_t> file(kWaveHeaderSize);
  MakeWaveHeader(file.data(), static_cast<uint32_t>(2 * rendering.samples.size()),
                 static_cast<uint32_t>(rendering.rate), 1, 16);
  for (int16_t sample : rendering.samples) {
    file.push_back(static_cast<uint8_t>(sample & 0xFF));
    file.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// Frames an octave from the pitch asked for, over a part of the corpus.
struct Slips {
  std::size_t frames = 0, voicedFrames = 0, texts = 0, textsWithSlips = 0;
};

struct Figures {
  std::size_t texts = 0, characters = 0, spreadTexts = 0, pairs = 0, clicks = 0, joins = 0, clicksAtJoins = 0;
  std::size_t voicedFrames = 0, octaveOff = 0;
  double seconds = 0, processorSeconds = 0, spread = 0, questionRise = 0;
  std::vector<double> clueSpreads;
  bool asked = false;  // the voice tells the pitch it asks for
  Slips messageSlips, clueSlips;
};

// The clicks of a rendering, and how many of them lie near one of its joins.
void CountClicks(const Rendering& rendering, const std::vector<double>& joins, Figures& figures) {
  const std::vector<std::size_t> clicks = orfea_measure::FindClicks(rendering.samples, rendering.rate);
  figures.clicks += clicks.size();
  figures.joins += joins.size();
  figures.clicksAtJoins += orfea_measure::ClicksNearJoins(clicks, rendering.rate, joins);
}

Figures Measure(MeasuredVoice& voice, const std::string& name, const Corpus& corpus, const std::string& wavDir) {
  Figures figures;
  for (std::size_t i = 0; i < corpus.texts.size(); ++i) {
    const std::string& text = corpus.texts[i];
    const double before = ProcessorSeconds();
    const Rendering rendering = voice.Render(text);
    figures.processorSeconds += ProcessorSeconds() - before;
    if (rendering.samples.empty()) continue;
    ++figures.texts;
    figures.characters += text.size();
    figures.seconds += Seconds(rendering);
    const std::vector<double> pitch = orfea_measure::TrackPitch(rendering.samples, rendering.rate);
    const auto voiced = static_cast<std::size_t>(std::count_if(pitch.begin(), pitch.end(), [](double hz) { return hz > 0; }));
    figures.voicedFrames += voiced;
    figures.octaveOff += orfea_measure::FramesAnOctaveOff(pitch);
    if (voiced >= kFewestVoicedFrames) {
      const double spread = orfea_measure::SemitoneSpread(pitch);
      figures.spread += spread;
      ++figures.spreadTexts;
      if (i >= corpus.messages) figures.clueSpreads.push_back(spread);
    }
    const std::vector<std::string> lines = voice.PhonemeLines(text);
    if (!lines.empty()) {
      figures.asked = true;
      const std::size_t slipped = orfea_measure::FramesAnOctaveFromAsked(
          pitch, orfea_measure::PitchPoints(lines),
          orfea_measure::FramesVoicedThroughout(rendering.samples, rendering.rate));
      Slips& slips = i < corpus.messages ? figures.messageSlips : figures.clueSlips;
      slips.frames += slipped;
      slips.voicedFrames += voiced;
      ++slips.texts;
      slips.textsWithSlips += slipped > 0;
    }
    CountClicks(rendering, orfea_measure::PhonemeJoins(lines), figures);
    if (!wavDir.empty() && i < kListenedTexts) WriteWave(std::filesystem::path(wavDir) / (name + "-" + std::to_string(i + 1) + ".wav"), rendering);
  }
  for (const auto& [question, statement] : kQuestions) {
    const Rendering asked = voice.Render(platform::Utf8ToCp1252(question));
    const Rendering told = voice.Render(platform::Utf8ToCp1252(statement));
    const std::vector<double> askedPitch = orfea_measure::TrackPitch(asked.samples, asked.rate);
    const std::vector<double> toldPitch = orfea_measure::TrackPitch(told.samples, told.rate);
    if (!wavDir.empty() && question == kQuestions[0].first) {
      WriteWave(std::filesystem::path(wavDir) / (name + "-question.wav"), asked);
      WriteWave(std::filesystem::path(wavDir) / (name + "-statement.wav"), told);
    }
    auto voiced = [](const std::vector<double>& pitch) { return std::any_of(pitch.begin(), pitch.end(), [](double hz) { return hz > 0; }); };
    if (!voiced(askedPitch) || !voiced(toldPitch)) continue;
    figures.questionRise += orfea_measure::FinalSemitones(askedPitch) - orfea_measure::FinalSemitones(toldPitch);
    ++figures.pairs;
  }
  return figures;
}

double Ratio(double part, double whole) { return whole > 0 ? part / whole : 0.0; }

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 != 0 ? values[half] : (values[half - 1] + values[half]) / 2;
}

std::string SlipsLine(const std::string& name, const Figures& f) {
  const auto part = [](const char* what, const Slips& slips) {
    return std::to_string(slips.frames) + " of " + std::to_string(slips.voicedFrames) + " voiced frames in " +
           std::to_string(slips.textsWithSlips) + " of " + std::to_string(slips.texts) + " " + what;
  };
  return name + ": octave slips: " + part("messages", f.messageSlips) + ", " + part("clues", f.clueSlips);
}

void PrintRow(const std::string& name, const Figures& f) {
  char perJoins[32] = "-";
  if (f.joins > 0) std::snprintf(perJoins, sizeof perJoins, "%.2f", 1000 * Ratio(static_cast<double>(f.clicksAtJoins), static_cast<double>(f.joins)));
  std::printf("%-9s %6zu %9.2f %7.1f %9.2f %7.2f %8.1f %7zu %9s %8.1f\n", name.c_str(), f.texts,
              Ratio(f.spread, static_cast<double>(f.spreadTexts)),
              100 * Ratio(static_cast<double>(f.octaveOff), static_cast<double>(f.voicedFrames)),
              Ratio(f.questionRise, static_cast<double>(f.pairs)),
              Ratio(f.seconds, static_cast<double>(f.texts)), 1000 * Ratio(f.seconds, static_cast<double>(f.characters)),
              f.clicks, perJoins, Ratio(f.seconds, f.processorSeconds));
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!options.root.empty()) setenv("SONIRA_ROOT", options.root.c_str(), 1);
  if (!options.wavDir.empty()) {
    std::error_code error;
    std::filesystem::create_directories(options.wavDir, error);
    if (error) {
      std::fprintf(stderr, "orfea-measure: cannot make %s\n", options.wavDir.c_str());
      return 2;
    }
  }
  orfea_measure::StartHeadlessSession();
  const Corpus corpus = ReadCorpus(options.clues);
  std::size_t characters = 0;
  for (const std::string& text : corpus.texts) characters += text.size();
  std::printf("corpus: %zu texts, %zu characters (%zu messages, then %zu clues of %s/kirvas/cruzadas)\n\n",
              corpus.texts.size(), characters, corpus.messages, corpus.texts.size() - corpus.messages,
              platform::DataRoot().c_str());
  std::printf("%-9s %6s %9s %7s %9s %7s %8s %7s %9s %8s\n", "voice", "texts", "pitch sd", "oct. %", "question", "s/text",
              "ms/char", "clicks", "/1000 j.", "speed");

  const std::pair<const char*, std::function<std::unique_ptr<MeasuredVoice>(std::string&)>> voices[] = {
      {"orfea", [&](std::string& error) { return orfea_measure::OpenOrfea(options.library, error); }},
      {"builtin", orfea_measure::OpenBuiltIn},
      {"espeak", orfea_measure::OpenEspeak},
  };
  int result = 0;
  std::vector<std::string> notes;
  for (const auto& [name, open] : voices) {
    std::string error;
    std::unique_ptr<MeasuredVoice> voice = open(error);
    if (voice == nullptr) {
      std::printf("%-9s not measured: %s\n", name, error.c_str());
      result = 1;
      continue;
    }
    const Figures figures = Measure(*voice, name, corpus, options.wavDir);
    PrintRow(name, figures);
    char spread[96];
    std::snprintf(spread, sizeof spread, "%s: pitch sd per clue, median: %.2f", name, Median(figures.clueSpreads));
    notes.push_back(spread);
    if (figures.asked) notes.push_back(SlipsLine(name, figures));
    if (figures.joins > 0) notes.push_back(std::string(name) + ": " + std::to_string(figures.clicksAtJoins) + " clicks at " + std::to_string(figures.joins) + " joins");
    std::fflush(stdout);
  }
  std::printf("\npitch sd and question in semitones; oct. %%: voiced frames an octave off their text's median;\n"
              "speed in seconds of speech per processor second;\n"
              "/1000 j.: clicks within 5 ms of a diphone join per 1000 joins (Orfea only).\n");
  for (const std::string& note : notes) std::printf("%s\n", note.c_str());
  return result;
}
