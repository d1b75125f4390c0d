// orfea-accuracy: how Orfea's Portuguese rule files read words, against espeak-ng's pt-br
// voice. Every word is read on its own by both, by Orfea's front end as orfea-pho reads it
// (the stressed phoneme being the one with its pitch target at 80 %), brought to Orfea's phoneme set
// (docs/orfea-phonemes.md) and aligned by edit distance. Prints the phoneme error rate,
// the share of words whose stressed vowel agrees, apart the share whose stressed e or o is
// open or closed as espeak-ng has it and the share whose other stressed vowel (a, i, u, the
// nasals) is the same, and the most frequent differences.
//
//   orfea-accuracy [--rules FOLDER] [--puzzles FOLDER] [--sample FILE | --seed N [--count M] [--words FILE]]
//                  [--voice orfea | builtin] [--diphones FOLDER] [--rules-only] [--list | --propose] [--top N]
//
// The words are those of the program's messages, of the puzzles' clues (data folder by
// default) and of the fixed word sample (tools/orfea/brazilian-sample.txt, UTF-8), or, with
// --seed, M words (2000 by default) drawn at random from the word list (/usr/share/dict/brazilian
// by default; lower-case words only), the same for the same seed and list.
// --voice builtin measures the built-in voice's translator (rules of the data folder's
// kirvas/som/difones, or --diphones) on the stressed vowels only. Both voices read the data
// folder's list of stressed e and o (kirvas/vogais.exc) as they do when speaking;
// --rules-only leaves it out, so that the rules alone are measured.
// --list prints every word that differs with both readings. --propose prints exceptions
// for the messages' and clues' words whose stressed e or o espeak-ng opens and the rules do not.
#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engines/orfea/front_end.h"
#include "engines/orfea/letter_rules.h"
#include "engines/orfea/prosody.h"
#include "engines/orfea/stress.h"
#include "engines/diphone/translator.h"
#include "engines/pronunciation/stressed_vowels.h"
#include "platform/files/file_reading.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"
#include "tools/corpus/program_texts.h"
#include "tools/orfea/phoneme_set.h"
#include "tools/pronunciation/stressed_vowel_readings.h"
#include "tools/recordings/voice.h"

namespace {

using orfea_rules::MappedPhoneme;
using orfea_rules::Phoneme;

bool IsWordByte(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c != 215 && c != 247); }

// The words of a Windows-1252 text, in lower case, of two letters or more.
void AddWords(std::string_view text, std::set<std::string>& words) {
  std::string word;
  for (char c : std::string(text) + " ") {
    if (IsWordByte(static_cast<unsigned char>(c))) {
      auto b = static_cast<unsigned char>(c);
      word += (b >= 'A' && b <= 'Z') || (b >= 192 && b <= 222) ? static_cast<char>(b + 32) : c;
    } else {
      if (word.size() > 1) words.insert(word);
      word.clear();
    }
  }
}

struct Alignment {
  int distance = 0;
  std::vector<std::pair<int, int>> pairs;  // (espeak index or -1, ours index or -1)
};

Alignment Align(const std::vector<std::string>& theirs, const std::vector<std::string>& ours) {
  const std::size_t n = theirs.size(), m = ours.size();
  std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) cost[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) cost[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      cost[i][j] = std::min({cost[i - 1][j] + 1, cost[i][j - 1] + 1,
                             cost[i - 1][j - 1] + (theirs[i - 1] == ours[j - 1] ? 0 : 1)});
    }
  }
  Alignment alignment{cost[n][m], {}};
  std::size_t i = n, j = m;
  while (i > 0 || j > 0) {
    if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + (theirs[i - 1] == ours[j - 1] ? 0 : 1)) {
      alignment.pairs.emplace_back(static_cast<int>(--i), static_cast<int>(--j));
    } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
      alignment.pairs.emplace_back(static_cast<int>(--i), -1);
    } else {
      alignment.pairs.emplace_back(-1, static_cast<int>(--j));
    }
  }
  std::reverse(alignment.pairs.begin(), alignment.pairs.end());
  return alignment;
}

std::set<std::string> ReadSample(const std::string& path) {
  std::set<std::string> words;
  std::optional<std::string> bytes = platform::ReadRegularFile(path, 1 << 24);
  if (!bytes) return words;
  std::istringstream lines(*bytes);
  for (std::string line; std::getline(lines, line);) AddWords(platform::Utf8ToCp1252(line), words);
  return words;
}

std::set<std::string> ProgramWords(const std::string& puzzles) {
  std::set<std::string> words;
  for (const std::string& text : corpus::ProgramTexts(puzzles)) AddWords(text, words);
  return words;
}

// `count` different words drawn from the list's lower-case words by a generator seeded with `seed`.
std::set<std::string> RandomSample(const std::string& path, unsigned seed, std::size_t count) {
  std::set<std::string> sample;
  std::optional<std::string> bytes = platform::ReadRegularFile(path, 1 << 26);
  if (!bytes) return sample;
  const std::vector<std::string> words = pronunciation::LowerCaseWords(*bytes);
  std::mt19937 generator(seed);
  std::uniform_int_distribution<std::size_t> pick(0, words.empty() ? 0 : words.size() - 1);
  while (sample.size() < std::min(count, words.size())) sample.insert(words[pick(generator)]);
  return sample;
}

enum class Voice { kOrfea, kBuiltIn };

struct Score {
  int phonemes = 0, errors = 0, words = 0, stressWords = 0, stressAgree = 0;
  // Words whose stressed vowel in espeak-ng's reading is an oral e or o, and the others;
  // words the voice leaves unstressed are counted apart.
  int eoWords = 0, eoAgree = 0, otherWords = 0, otherAgree = 0, unstressed = 0;
  std::map<std::string, int> kinds;
};

// Whether the voice's stressed vowel is espeak-ng's, counted in the e/o or the other share.
bool ScoreStressedVowel(const std::string& word, Voice voice, Score& score, std::string& theirs, std::string& ours) {
  theirs = pronunciation::EspeakStressedVowel(word);
  if (theirs.empty()) return true;
  ours = voice == Voice::kOrfea ? pronunciation::OrfeaStressedVowel(orfea_rules::Upper(word))
                                : pronunciation::BuiltInStressedVowel(word);
  if (ours.empty()) {
    ++score.unstressed;
    return true;
  }
  const bool agree = ours == theirs;
  if (pronunciation::IsEOrO(theirs)) {
    ++score.eoWords;
    score.eoAgree += agree ? 1 : 0;
  } else {
    ++score.otherWords;
    score.otherAgree += agree ? 1 : 0;
  }
  return agree;
}

bool HasVowel(const std::string& word) {
  return word.find_first_of("aeiou\xE0\xE1\xE2\xE3\xE9\xEA\xED\xF3\xF4\xF5\xFA\xFC") != std::string::npos;
}

// A reading in the names both sides are compared in, each with its stress.
struct Compared {
  std::vector<std::string> names;
  std::vector<bool> stressed;
  std::string shown;  // the reading as printed by --list
  void Add(std::string_view phoneme, bool stress) {
    shown += (shown.empty() ? "" : " ") + std::string(stress ? ">" : "") + std::string(phoneme);
    for (const std::string& name : orfea_rules::ComparedNames(phoneme)) {
      names.push_back(name);
      stressed.push_back(stress && orfea_rules::IsVowel(name));
    }
  }
};

// With --propose: an exception that opens the stressed e or o of a word the rules close
// where espeak-ng opens it, in UTF-8 as portug.exc takes it; nothing for other words.
std::string ProposedException(const std::string& word, const Compared& theirs, const Compared& ours,
                              const Alignment& alignment) {
  const std::string upper = orfea_rules::Upper(word);
  if (orfea::applyException(upper) != upper) return "";
  const int position = orfea::findStress(upper);
  if (position == 0) return "";
  for (const auto& [t, o] : alignment.pairs) {
    if (t < 0 || o < 0 || !theirs.stressed[t] || !ours.stressed[o]) continue;
    const std::string pair = theirs.names[t] + ours.names[o];
    std::string alias = upper;
    char& letter = alias[static_cast<std::size_t>(position - 1)];
    if (pair == "ehe" && letter == 'E') letter = '\xC9';
    else if (pair == "oho" && letter == 'O') letter = '\xD3';
    else return "";
    return platform::Cp1252ToUtf8(upper + "=" + alias);
  }
  return "";
}

enum class Output { kFigures, kList, kProposals };

// The built-in voice: its stressed vowel only, as its phonemes are not Orfea's.
void MeasureBuiltIn(const std::set<std::string>& words, Output output, Score& score) {
  for (const std::string& word : words) {
    if (!HasVowel(word)) continue;
    ++score.words;
    std::string theirs, ours;
    if (!ScoreStressedVowel(word, Voice::kBuiltIn, score, theirs, ours) && output == Output::kList) {
      std::printf("%-20s espeak-ng: %-4s ours: %-4s %s\n", platform::Cp1252ToUtf8(word).c_str(), theirs.c_str(),
                  ours.c_str(), RuleTranslate(word).c_str());
    }
  }
}

void Measure(const std::set<std::string>& words, Output output, Score& score) {
  for (const std::string& word : words) {
    // A word without a vowel never reaches the rules: the engine spells it.
    if (!HasVowel(word)) continue;
    std::string theirVowel, ourVowel;
    const bool vowelAgrees = ScoreStressedVowel(word, Voice::kOrfea, score, theirVowel, ourVowel);
    const std::string utf8 = platform::Cp1252ToUtf8(word);
    Compared theirs, ours;
    for (const MappedPhoneme& p : orfea_rules::MapEspeak(orfea_rules::EspeakMnemonics(utf8))) theirs.Add(p.name, p.stressed);
    for (const Phoneme& p : orfea_rules::OrfeaReading(word)) ours.Add(p.name, p.stressed);
    const Alignment alignment = Align(theirs.names, ours.names);
    ++score.words;
    score.phonemes += static_cast<int>(theirs.names.size());
    score.errors += alignment.distance;
    for (const auto& [t, o] : alignment.pairs) {
      if (t >= 0 && o >= 0 && theirs.names[t] == ours.names[o]) continue;
      ++score.kinds[(t >= 0 ? theirs.names[t] : "-") + " -> " + (o >= 0 ? ours.names[o] : "-")];
    }
    // Stress: espeak-ng's stressed vowel against ours, where espeak-ng stresses the word and
    // the engine does not leave it unstressed on purpose.
    bool agree = true;
    if (std::count(theirs.stressed.begin(), theirs.stressed.end(), true) > 0 &&
        !orfea::isUnstressedWord(orfea::applyException(orfea_rules::Upper(word)))) {
      agree = false;
      for (const auto& [t, o] : alignment.pairs) {
        if (t >= 0 && o >= 0 && theirs.stressed[t] && ours.stressed[o] && theirs.names[t] == ours.names[o]) agree = true;
      }
      ++score.stressWords;
      score.stressAgree += agree ? 1 : 0;
    }
    if (output == Output::kProposals && !agree) {
      const std::string proposal = ProposedException(word, theirs, ours, alignment);
      if (!proposal.empty()) std::printf("%s\n", proposal.c_str());
    }
    if (output == Output::kList && (alignment.distance > 0 || !agree || !vowelAgrees)) {
      std::printf("%-20s espeak-ng: %-30s ours: %s%s%s\n", utf8.c_str(), theirs.shown.c_str(), ours.shown.c_str(),
                  agree ? "" : "   (stress)", vowelAgrees ? "" : "   (stressed vowel)");
    }
  }
}

double Share(int part, int whole) { return whole ? 100.0 * part / whole : 100.0; }

void Report(const std::string& title, const Score& score, Voice voice, int top) {
  if (voice == Voice::kBuiltIn) {
    std::printf("%s: %d words (built-in voice)\n", title.c_str(), score.words);
  } else {
    std::printf("%s: %d words, %d phonemes\n", title.c_str(), score.words, score.phonemes);
    std::printf("  phoneme error rate %.2f%%\n", score.phonemes ? 100.0 * score.errors / score.phonemes : 0.0);
    std::printf("  stressed vowel agrees in %.1f%% of %d words\n", Share(score.stressAgree, score.stressWords),
                score.stressWords);
  }
  std::printf("  stressed e/o open or closed as espeak-ng's in %.1f%% of %d words\n", Share(score.eoAgree, score.eoWords),
              score.eoWords);
  std::printf("  stressed a, i, u and nasal vowels as espeak-ng's in %.1f%% of %d words\n",
              Share(score.otherAgree, score.otherWords), score.otherWords);
  std::printf("  left unstressed where espeak-ng stresses: %d words\n", score.unstressed);
  if (voice == Voice::kBuiltIn) return;
  std::vector<std::pair<int, std::string>> kinds;
  for (const auto& [kind, count] : score.kinds) kinds.emplace_back(count, kind);
  std::sort(kinds.rbegin(), kinds.rend());
  std::printf("  differences (espeak-ng -> ours):\n");
  for (int i = 0; i < top && i < static_cast<int>(kinds.size()); ++i) {
    std::printf("    %5d  %s\n", kinds[i].first, kinds[i].second.c_str());
  }
}

int Usage() {
  std::fprintf(stderr,
               "usage: orfea-accuracy [--rules FOLDER] [--puzzles FOLDER] [--sample FILE | --seed N [--count M] "
               "[--words FILE]] [--voice orfea | builtin] [--diphones FOLDER] [--rules-only] [--list | --propose] "
               "[--top N]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string rules = platform::DataRoot() + "/kirvas/orfeatts";
  std::string diphones = platform::DataRoot() + "/kirvas/som/difones";
  std::string puzzles = platform::DataRoot() + "/kirvas/cruzadas";
  std::string sample = "tools/orfea/brazilian-sample.txt";
  std::string wordList = "/usr/share/dict/brazilian";
  std::optional<unsigned> seed;
  std::size_t count = 2000;
  Voice voice = Voice::kOrfea;
  bool rulesOnly = false;
  Output output = Output::kFigures;
  int top = 25;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool value = i + 1 < argc;
    if (argument == "--rules" && value) rules = argv[++i];
    else if (argument == "--diphones" && value) diphones = argv[++i];
    else if (argument == "--puzzles" && value) puzzles = argv[++i];
    else if (argument == "--sample" && value) sample = argv[++i];
    else if (argument == "--words" && value) wordList = argv[++i];
    else if (argument == "--seed" && value) seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    else if (argument == "--count" && value) count = std::strtoul(argv[++i], nullptr, 10);
    else if (argument == "--top" && value) top = std::atoi(argv[++i]);
    else if (argument == "--voice" && value) {
      const std::string_view name = argv[++i];
      if (name != "orfea" && name != "builtin") return Usage();
      voice = name == "orfea" ? Voice::kOrfea : Voice::kBuiltIn;
    }
    else if (argument == "--rules-only") rulesOnly = true;
    else if (argument == "--list") output = Output::kList;
    else if (argument == "--propose") output = Output::kProposals;
    else return Usage();
  }
  if (voice == Voice::kBuiltIn && output == Output::kProposals) return Usage();
  orfea::SetProsodyMessageShower([](std::string_view message) {
    std::fprintf(stderr, "orfea-accuracy: %s\n", platform::Cp1252ToUtf8(message).c_str());
  });
  const std::string refusal = orfea::loadRuleFiles(platform::Utf8ToCp1252(rules), "portug");
  if (!refusal.empty()) {
    std::fprintf(stderr, "orfea-accuracy: %s\n", platform::Cp1252ToUtf8(refusal).c_str());
    return 1;
  }
  if (voice == Voice::kBuiltIn && (!LoadTranslatorRules(platform::Utf8ToCp1252(diphones + "/regras.rgr")) ||
                                   !LoadTranslatorExceptions(platform::Utf8ToCp1252(diphones + "/portug.exc")))) {
    std::fprintf(stderr, "orfea-accuracy: the built-in voice's rules are not in %s\n", diphones.c_str());
    return 1;
  }
  if (rulesOnly) pronunciation::ResetStressedVowels();
  std::string error;
  auto espeak = recordings::Voice::Open(error);
  if (!espeak) {
    std::fprintf(stderr, "orfea-accuracy: %s\n", error.c_str());
    return 1;
  }
  const std::set<std::string> sampleWords = seed ? RandomSample(wordList, *seed, count) : ReadSample(sample);
  if (sampleWords.empty()) {
    std::fprintf(stderr, "orfea-accuracy: no words in %s\n", (seed ? wordList : sample).c_str());
    return 1;
  }
  const auto measure = voice == Voice::kOrfea ? Measure : MeasureBuiltIn;
  Score program, sampled;
  measure(ProgramWords(puzzles), output, program);
  if (output == Output::kProposals) return 0;
  measure(sampleWords, output, sampled);
  Report("Messages and clues", program, voice, top);
  Report(seed ? "Word list sample, seed " + std::to_string(*seed) : std::string("Word sample"), sampled, voice, top);
  return 0;
}
