// orfea-durations: the base duration of every phoneme of Orfea's Portuguese set, measured
// on espeak-ng's pt-br voice, printed as the [DURAÇÃO] section of portug.pro (Windows-1252).
//
//   orfea-durations [--sample FILE] [--words N] [--rate WPM]
//
// Each word of the sample (tools/orfea/brazilian-sample.txt, the first N, all 3000 by
// default) is spoken alone at espeak-ng's normal rate; a phoneme lasts from its mark to
// the next. The engine lengthens the stressed phoneme and the rest of its word by 145 %, so
// a base duration is the mean before the stressed vowel, or, for phonemes seldom found there
// (the word-final ones), the mean from the stressed vowel on divided by 1.45. The pauses are
// the silences between two words around each punctuation mark, and before a first word.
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

// A spoken text: its phonemes without the pauses, each with its length in milliseconds,
// the silence before the first and the pauses between the first and the last.
struct Timed {
  std::vector<std::pair<std::string, double>> phonemes;
  double lead = 0, pausesWithin = 0;
};

Timed TimedPhonemes(recordings::Voice& voice, const std::string& utf8, int rate) {
  const recordings::MarkedSpeech speech = voice.SayMarked(utf8, rate);
  auto ms = [&](std::size_t samples) { return 1000.0 * static_cast<double>(samples) / voice.sampleRate(); };
  Timed timed;
  double pending = 0;  // pauses since the last phoneme
  for (std::size_t i = 0; i < speech.phonemes.size(); ++i) {
    const std::size_t end = i + 1 < speech.phonemes.size() ? speech.phonemes[i + 1].sample : speech.samples.size();
    const double length = ms(end - speech.phonemes[i].sample);
    if (speech.phonemes[i].name.starts_with("_")) {
      pending += length;
      continue;
    }
    if (timed.phonemes.empty()) timed.lead = ms(speech.phonemes[i].sample);
    else timed.pausesWithin += pending;
    pending = 0;
    timed.phonemes.emplace_back(speech.phonemes[i].name, length);
  }
  return timed;
}

// A sentence goes on after a full stop only when the next word has a capital.
std::string Capitalised(std::string word) {
  if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 'a' + 'A');
  return word;
}

// Adds the times of one word's phonemes: each espeak-ng phoneme's time goes to the
// phonemes made of it, shared evenly; one that makes none (a nasal consonant taken into
// its vowel, the glide of an lh) lengthens the phoneme before it, but inserted vowels are
// left out. Answers false when the word's reading and its marks do not pair up.
bool AddWord(recordings::Voice& voice, const std::string& word, int rate, std::map<std::string, Times>& times) {
  const std::vector<std::string> mnemonics = orfea_rules::EspeakMnemonics(word);
  const auto timed = TimedPhonemes(voice, word, rate).phonemes;
  if (timed.size() != mnemonics.size()) return false;
  const std::vector<MappedPhoneme> mapped = orfea_rules::MapEspeak(mnemonics);
  std::vector<double> length(mapped.size(), 0);
  for (std::size_t source = 0; source < timed.size(); ++source) {
    std::vector<std::size_t> made;
    for (std::size_t i = 0; i < mapped.size(); ++i) {
      if (mapped[i].source == source) made.push_back(i);
    }
    for (std::size_t i : made) length[i] += timed[source].second / static_cast<double>(made.size());
    const std::string& name = timed[source].first;
    if (!made.empty() || name.starts_with("@") || name == ";") continue;
    for (std::size_t i = mapped.size(); i-- > 0;) {
      if (mapped[i].source < source) {
        length[i] += timed[source].second;
        break;
      }
    }
  }
  bool stressedPart = false;
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    stressedPart = stressedPart || mapped[i].stressed;
    const bool finalS = mapped[i].name == "s" && i + 1 == mapped.size();
    times[finalS ? "s2" : mapped[i].name].Add(length[i], stressedPart);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string samplePath = "tools/orfea/brazilian-sample.txt";
  std::size_t wordCount = 3000;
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
  int measured = 0;
  for (const std::string& word : words) measured += AddWord(*voice, word, rate, times) ? 1 : 0;
  const std::pair<const char*, const char*> marks[] = {{"_,", ", "}, {"_.", ". "}, {"_?", "? "}, {"_!", "! "},
                                                       {"_:", ": "}, {"_;", "; "}, {"_(", " ("}, {"_)", ") "}};
  for (std::size_t pair = 0; pair < 200 && words.size() > 1; ++pair) {
    const std::size_t w = pair * (words.size() - 1) / 200;  // pairs spread over the sample
    for (const auto& [name, mark] : marks) {
      times[name].Add(TimedPhonemes(*voice, words[w] + mark + Capitalised(words[w + 1]), rate).pausesWithin, false);
    }
    times["__"].Add(TimedPhonemes(*voice, words[w], rate).lead, false);
  }

  std::printf("%s\n", platform::Utf8ToCp1252("[DURAÇÃO]").c_str());
  std::printf("; measured by orfea-durations over %d words of espeak-ng's pt-br voice at %d words a minute\n",
              measured, rate);
  int missing = 0;
  for (const std::string& phoneme : orfea_rules::PhonemeSet()) {
    if (phoneme == "_") continue;  // a lone "_" always carries its own duration
    auto found = times.find(phoneme);
    if (found == times.end() || found->second.Base() == 0) {
      std::fprintf(stderr, "orfea-durations: %s never measured\n", phoneme.c_str());
      ++missing;
      continue;
    }
    std::printf("%s=%d\n", phoneme.c_str(), found->second.Base());
  }
  for (const char* pause : {"__", "_,", "_.", "_?", "_!", "_:", "_;", "_(", "_)"}) {
    std::printf("%s=%d\n", pause, times[pause].Base());
  }
  return missing == 0 ? 0 : 1;
}
