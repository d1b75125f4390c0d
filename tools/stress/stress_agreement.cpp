// stress-agreement: how often the built-in voice's translator reads a word as espeak-ng's
// Brazilian Portuguese voice does: the stressed e and o open or closed, a stressed vowel at
// all, x as [ks], [s], [z] or [ʃ], and the [w] after g and q. Over the words of the
// program's messages and of the shipped puzzles' clues, or over a sample of a word list.
//
//   stress-agreement [--list] [--words FILE [--sample N]] [DIFONES_FOLDER [PUZZLES_FOLDER]]
//
// By default the rules of the data folder ($SONIRA_ROOT) and its games. --words reads a UTF-8
// word list, one word a line (such as /usr/share/dict/brazilian), and takes N words spread
// evenly over its words in lower case (3000 by default). --list prints each word on which the
// two differ. Stressed vowels are mapped to one set: "E" open e [ɛ], "e" closed e [e], "O"
// open o [ɔ], "o" closed o [o]; words whose stressed vowel is neither, or nasal, are left out.
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engines/diphone/translator.h"
#include "platform/system/codepage.h"
#include "platform/files/file_reading.h"
#include "platform/files/paths.h"
#include "tools/corpus/program_texts.h"
#include "tools/pronunciation/stressed_vowel_readings.h"
#include "tools/recordings/voice.h"

namespace {


bool IsWordByte(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192; }

void AddWords(std::string_view text, std::set<std::string>& words) {
  std::string word;
  for (char c : std::string(text) + " ") {
    if (IsWordByte(static_cast<unsigned char>(c))) {
      word += c;
    } else {
      if (word.size() > 1) {
        std::string lower = word;
        for (char& l : lower) {
          auto b = static_cast<unsigned char>(l);
          if ((b >= 'A' && b <= 'Z') || (b >= 192 && b <= 222 && b != 215)) l = static_cast<char>(b + 32);
        }
        words.insert(lower);
      }
      word.clear();
    }
  }
}

// The translator's stressed vowel: the capital vowel of the phonetic text, closed when "^"
// follows it; nothing for a nasal one or none.
std::optional<char> OurQuality(std::string_view phonetic) {
  for (std::size_t i = 0; i < phonetic.size(); ++i) {
    char c = phonetic[i];
    if (c != 'E' && c != 'O' && c != 'A' && c != 'I' && c != 'U') continue;
    char next = i + 1 < phonetic.size() ? phonetic[i + 1] : ' ';
    if (next == '~') return std::nullopt;
    if (c != 'E' && c != 'O') return '-';
    if (next == '^') return static_cast<char>(c - 'A' + 'a');
    return c;
  }
  return std::nullopt;
}

// espeak-ng's stressed vowel: the first vowel after the primary stress mark.
std::optional<char> EspeakQuality(std::string_view phonemes) {
  std::size_t stress = phonemes.find('\'');
  if (stress == std::string_view::npos) return std::nullopt;
  for (std::size_t i = stress + 1; i < phonemes.size(); ++i) {
    char c = phonemes[i];
    if (std::string_view("aeiouEO6@IU").find(c) == std::string_view::npos) continue;
    if (i + 1 < phonemes.size() && phonemes[i + 1] == '~') return std::nullopt;
    if (c == 'E' || c == 'e' || c == 'O' || c == 'o') return c;
    return '-';
  }
  return std::nullopt;
}

std::string EspeakPhonemes(const std::string& utf8) {
  const void* text = utf8.c_str();
  std::string phonemes;
  while (text != nullptr) {
    const char* part = espeak_TextToPhonemes(&text, espeakCHARS_UTF8, 0);
    if (part != nullptr) phonemes += part;
  }
  return phonemes;
}

// A sample of `count` words spread evenly over the list's words in lower case (no proper
// names, no words with hyphens or apostrophes), in Windows-1252.
std::set<std::string> SampleOfWordList(const std::string& path, std::size_t count) {
  std::set<std::string> sample;
  std::optional<std::string> bytes = platform::ReadRegularFile(path, 1 << 26);
  if (!bytes) return sample;
  const std::vector<std::string> words = pronunciation::LowerCaseWords(*bytes);
  for (std::size_t i = 0; i < count && !words.empty(); ++i) sample.insert(words[i * words.size() / count]);
  return sample;
}

// Whether x is the only letter of the word that can sound [ks], [ʃ], [s] or [z] (no s, z,
// ç or c, and one x), so that the sound found in a reading is the x's.
bool XAloneInSpelling(const std::string& word) {
  return std::count(word.begin(), word.end(), 'x') == 1 && word.find_first_of("szc\xE7") == std::string::npos;
}

// How the x of such a word sounds in a reading: "k" [ks], "S" [ʃ], "s", "z", or "0" for
// none, found by the reading's symbols for them in that order.
struct XSymbols {
  std::string_view ks, sh, s, z;
};
constexpr XSymbols kOurX{"ks", " x", " s", " z"};
constexpr XSymbols kEspeakX{"ks", "S", "s", "z"};

char XSound(std::string_view reading, const XSymbols& symbols) {
  const std::pair<std::string_view, char> order[] = {
      {symbols.ks, 'k'}, {symbols.sh, 'S'}, {symbols.z, 'z'}, {symbols.s, 's'}};
  for (const auto& [symbol, sound] : order) {
    if (reading.find(symbol) != std::string_view::npos) return sound;
  }
  return '0';
}

// Whether a word has gu or qu before e or i, where the u may be heard or silent.
bool HasGuOrQuBeforeEOrI(const std::string& word) {
  for (std::size_t i = 1; i + 1 < word.size(); ++i) {
    if ((word[i - 1] == 'g' || word[i - 1] == 'q') && (word[i] == 'u' || word[i] == '\xFC') &&
        std::string_view("ei\xE9\xEA\xED").find(word[i + 1]) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

bool HasW(std::string_view text) {
  return text.find("kw") != std::string_view::npos || text.find("gw") != std::string_view::npos;
}

bool HasStressedVowel(std::string_view phonetic) {
  return phonetic.find_first_of("AEIOU") != std::string_view::npos;
}

// Counts of agreement in one feature, by espeak-ng's reading.
struct Tally {
  std::map<char, std::map<char, int>> counts;  // [espeak-ng's][ours]
  void Add(char theirs, char ours) { ++counts[theirs][ours]; }
  void Print(const char* title, std::string_view order, const std::map<char, const char*>& names) {
    std::printf("%s\n", title);
    for (char quality : order) {
      int total = 0;
      for (const auto& [ours, count] : counts[quality]) total += count;
      if (total == 0) continue;
      int same = counts[quality][quality];
      std::printf("  %c (%s): %d of %d the same, %.0f%%\n", quality, names.at(quality), same, total,
                  100.0 * same / total);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  bool list = false;
  std::string wordList;
  std::size_t sampleSize = 3000;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--list") {
      list = true;
    } else if (argument == "--words" && i + 1 < argc) {
      wordList = argv[++i];
    } else if (argument == "--sample" && i + 1 < argc) {
      sampleSize = std::stoul(argv[++i]);
    } else {
      folders.push_back(argument);
    }
  }
  const std::string difones = folders.size() > 0 ? folders[0] : platform::DataRoot() + "/kirvas/som/difones";
  const std::string puzzles = folders.size() > 1 ? folders[1] : platform::DataRoot() + "/kirvas/cruzadas";
  if (!LoadTranslatorRules(difones + "/regras.rgr") || !LoadTranslatorExceptions(difones + "/portug.exc")) {
    std::fprintf(stderr, "stress-agreement: the rules in %s cannot be read\n", difones.c_str());
    return 1;
  }
  std::string error;
  auto voice = recordings::Voice::Open(error);
  if (!voice) {
    std::fprintf(stderr, "stress-agreement: %s\n", error.c_str());
    return 1;
  }

  std::set<std::string> words;
  if (!wordList.empty()) {
    words = SampleOfWordList(wordList, sampleSize);
    if (words.empty()) {
      std::fprintf(stderr, "stress-agreement: no words in %s\n", wordList.c_str());
      return 1;
    }
  } else {
    for (const std::string& text : corpus::ProgramTexts(puzzles)) AddWords(text, words);
  }

  Tally vowels, stress, x, w;
  for (const std::string& word : words) {
    std::string theirs = EspeakPhonemes(platform::Cp1252ToUtf8(word));
    std::string ours = RuleTranslate(word);
    auto differ = [&](const char* what, char espeak, char own) {
      if (list && espeak != own) {
        std::printf("%s: %s espeak-ng %c, ours %c  (%s  /  %s)\n", platform::Cp1252ToUtf8(word).c_str(), what,
                    espeak, own, theirs.c_str(), ours.c_str());
      }
    };
    std::optional<char> theirVowel = EspeakQuality(theirs);
    std::optional<char> ourVowel = OurQuality(ours);
    if (theirVowel && ourVowel && std::string_view("EeOo").find(*theirVowel) != std::string_view::npos) {
      vowels.Add(*theirVowel, *ourVowel);
      differ("stressed vowel", *theirVowel, *ourVowel);
    }
    if (theirs.find('\'') != std::string::npos) {
      char own = HasStressedVowel(ours) ? 'y' : 'n';
      stress.Add('y', own);
      differ("stress", 'y', own);
    }
    if (XAloneInSpelling(word)) {
      x.Add(XSound(theirs, kEspeakX), XSound(ours, kOurX));
      differ("x", XSound(theirs, kEspeakX), XSound(ours, kOurX));
    }
    if (HasGuOrQuBeforeEOrI(word)) {
      char espeak = HasW(theirs) ? 'w' : '-';
      char own = HasW(ours) ? 'w' : '-';
      w.Add(espeak, own);
      differ("u after g or q", espeak, own);
    }
  }
  std::printf("%zu words\n", words.size());
  vowels.Print("Stressed e and o:", "EeOo",
               {{'E', "open e"}, {'e', "closed e"}, {'O', "open o"}, {'o', "closed o"}});
  stress.Print("A stressed vowel where espeak-ng stresses one:", "y", {{'y', "stressed"}});
  x.Print("x alone among the letters that sound s, z or sh:", "kSsz0",
          {{'k', "ks"}, {'S', "sh"}, {'s', "s"}, {'z', "z"}, {'0', "silent"}});
  w.Print("gu and qu before e or i:", "w-", {{'w', "u heard"}, {'-', "u silent"}});
  return 0;
}
