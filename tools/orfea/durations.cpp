// orfea-durations: the base duration of every phoneme of Orfea's Portuguese set, measured
// on espeak-ng's pt-br voice, printed as the [DURAÇÃO] section of portug.pro (Windows-1252).
//
//   orfea-durations [--sample FILE] [--words N] [--rate WPM]
//
// Each word of the sample (tools/orfea/brazilian-sample.txt, the first N, 1500 by default)
// is spoken alone at espeak-ng's normal rate; a phoneme lasts from its mark to the next.
// The engine lengthens the stressed phoneme and the rest of its word by 145 %, so a base
// duration is the mean before the stressed vowel, or, for phonemes seldom found there (the
// word-final ones), the mean from the stressed vowel on divided by 1.45. The pauses are
// timed between two words around each punctuation mark.
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files/file_reading.h"
#include "platform/system/codepage.h"
#include "tools/orfea/phoneme_set.h"
#include "tools/recordings/voice.h"

namespace {

using orfea_rules::MappedPhoneme;

struct Times {
  double before = 0, after = 0;
  int beforeCount = 0, afterCount = 0;
  void Add(double ms, bool stressedPart) {
    if (stressedPart) after += ms, ++afterCount;
    else before += ms, ++beforeCount;
  }
  int Base() const {
    if (beforeCount >= 10) return static_cast<int>(before / beforeCount + 0.5);
    if (afterCount > 0) return static_cast<int>(after / afterCount / 1.45 + 0.5);
    return beforeCount > 0 ? static_cast<int>(before / beforeCount + 0.5) : 0;
  }
};

// The marks of a spoken text without its pauses, each with its length in milliseconds.
std::vector<std::pair<std::string, double>> TimedPhonemes(recordings::Voice& voice, const std::string& utf8,
                                                          int rate, bool keepPauses) {
  const recordings::MarkedSpeech speech = voice.SayMarked(utf8, rate);
  std::vector<std::pair<std::string, double>> timed;
  for (std::size_t i = 0; i < speech.phonemes.size(); ++i) {
    const std::size_t end = i + 1 < speech.phonemes.size() ? speech.phonemes[i + 1].sample : speech.samples.size();
    const double ms = 1000.0 * static_cast<double>(end - speech.phonemes[i].sample) / voice.sampleRate();
    if (speech.phonemes[i].name == "_" && !keepPauses) continue;
    timed.emplace_back(speech.phonemes[i].name, ms);
  }
  return timed;
}

}  // namespace

int main(int argc, char** argv) {
  std::string samplePath = "tools/orfea/brazilian-sample.txt";
  std::size_t wordCount = 1500;
  int rate = 175;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string argument = argv[i];
    if (argument == "--sample") samplePath = argv[i + 1];
    else if (argument == "--words") wordCount = std::stoul(argv[i + 1]);
    else if (argument == "--rate") rate = std::stoi(argv[i + 1]);
  }
  std::optional<std::string> sample = platform::ReadRegularFile(samplePath, 1 << 24);
  std::string error;
  auto voice = recordings::Voice::Open(error);
  if (!sample || !voice) {
    std::fprintf(stderr, "orfea-durations: %s\n", sample ? error.c_str() : "the word sample cannot be read");
    return 1;
  }
  std::vector<std::string> words;
  std::istringstream lines(*sample);
  for (std::string line; std::getline(lines, line) && words.size() < wordCount;) {
    if (!line.empty()) words.push_back(line);
  }

  std::map<std::string, Times> times;
  int skipped = 0;
  for (const std::string& word : words) {
    const std::vector<std::string> mnemonics = orfea_rules::EspeakMnemonics(word);
    const auto timed = TimedPhonemes(*voice, word, rate, false);
    if (timed.size() != mnemonics.size()) {
      ++skipped;  // the reading and the spoken marks do not pair up
      continue;
    }
    const std::vector<MappedPhoneme> mapped = orfea_rules::MapEspeak(mnemonics);
    // Each espeak-ng phoneme's time goes to the phonemes made of it, shared evenly; a
    // nasal consonant swallowed by its vowel lengthens that vowel.
    std::vector<double> length(mapped.size(), 0);
    for (std::size_t source = 0; source < timed.size(); ++source) {
      std::vector<std::size_t> made;
      for (std::size_t i = 0; i < mapped.size(); ++i) {
        if (mapped[i].source == source) made.push_back(i);
      }
      if (made.empty()) {
        const std::string& name = timed[source].first;
        if (name != "N" && name != "m" && name != "n") continue;
        for (std::size_t i = mapped.size(); i-- > 0;) {
          if (mapped[i].source < source) {
            length[i] += timed[source].second;
            break;
          }
        }
        continue;
      }
      for (std::size_t i : made) length[i] += timed[source].second / static_cast<double>(made.size());
    }
    bool stressedPart = false;
    for (std::size_t i = 0; i < mapped.size(); ++i) {
      stressedPart = stressedPart || mapped[i].stressed;
      std::string name = mapped[i].name;
      if (name == "s" && i + 1 == mapped.size()) name = "s2";
      times[name].Add(length[i], stressedPart);
    }
  }

  // Pauses: the silence espeak-ng makes between two words around each mark, and at the
  // start of an utterance for the empty token.
  const std::pair<const char*, const char*> marks[] = {{"_,", ", "}, {"_.", ". "}, {"_?", "? "}, {"_!", "! "},
                                                       {"_:", ": "}, {"_;", "; "}, {"_(", " ("}, {"_)", ") "}};
  for (std::size_t w = 0; w + 1 < words.size() && w < 200; w += 2) {
    for (const auto& [name, mark] : marks) {
      const auto timed = TimedPhonemes(*voice, words[w] + mark + words[w + 1], rate, true);
      for (std::size_t i = 1; i + 1 < timed.size(); ++i) {
        if (timed[i].first == "_") times[name].Add(timed[i].second, false);
      }
    }
    const auto start = TimedPhonemes(*voice, words[w], rate, true);
    if (!start.empty() && start.front().first == "_") times["__"].Add(start.front().second, false);
  }

  std::printf("%s\n", platform::Utf8ToCp1252("[DURAÇÃO]").c_str());
  std::printf("; measured by orfea-durations over %zu words of espeak-ng's pt-br voice at %d words a minute\n",
              words.size() - static_cast<std::size_t>(skipped), rate);
  for (const std::string& phoneme : orfea_rules::PhonemeSet()) {
    if (phoneme == "_") continue;  // a lone "_" always carries its own duration
    auto found = times.find(phoneme);
    const int base = found == times.end() ? 0 : found->second.Base();
    if (base == 0) {
      std::fprintf(stderr, "orfea-durations: %s never measured\n", phoneme.c_str());
      continue;
    }
    std::printf("%s=%d\n", phoneme.c_str(), base);
  }
  for (const char* pause : {"__", "_,", "_.", "_?", "_!", "_:", "_;", "_(", "_)"}) {
    auto found = times.find(pause);
    if (found != times.end() && found->second.Base() > 0) std::printf("%s=%d\n", pause, found->second.Base());
  }
  if (skipped > 0) std::fprintf(stderr, "orfea-durations: %d words left out, their marks did not pair up\n", skipped);
  return 0;
}
