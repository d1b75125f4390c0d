// stress-agreement: how often the built-in voice's translator gives the stressed e and o of a
// word the same quality, open or closed, as espeak-ng's Brazilian Portuguese voice does, over
// the words of the program's messages and of the shipped puzzles' clues.
//
//   stress-agreement [--list] [DIFONES_FOLDER [PUZZLES_FOLDER]]
//
// By default the rules of the data folder ($SONIRA_ROOT) and its games. --list prints each
// word on which the two differ. Both are mapped to one set: "E" open e [ɛ], "e" closed e [e],
// "O" open o [ɔ], "o" closed o [o]; words whose stressed vowel is neither, or nasal, are left out.
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/files/puzzle_format.h"
#include "app/messages/catalogue.h"
#include "engines/diphone/translator.h"
#include "platform/codepage.h"
#include "platform/file_reading.h"
#include "platform/paths.h"
#include "tools/recordings/voice.h"

namespace {

namespace fs = std::filesystem;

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

}  // namespace

int main(int argc, char** argv) {
  bool list = false;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--list") {
      list = true;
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
  for (const CatalogueEntry& entry : Catalogue()) AddWords(entry.text, words);
  std::error_code ignored;
  for (const auto& file : fs::recursive_directory_iterator(puzzles, ignored)) {
    if (file.path().extension() != ".pzl") continue;
    std::optional<std::string> bytes = platform::ReadRegularFile(file.path().string(), 1 << 22);
    if (!bytes) continue;
    PuzzleText puzzle = ParsePuzzle(*bytes);
    for (int row = 1; row <= puzzle.Height; ++row) {
      for (int col = 1; col <= puzzle.Width; ++col) {
        AddWords(puzzle.Across.At(col, row), words);
        AddWords(puzzle.Down.At(col, row), words);
      }
    }
  }

  // [espeak-ng's quality][ours] counts.
  std::map<char, std::map<char, int>> counts;
  int compared = 0;
  for (const std::string& word : words) {
    std::optional<char> theirs = EspeakQuality(EspeakPhonemes(platform::Cp1252ToUtf8(word)));
    std::optional<char> ours = OurQuality(RuleTranslate(word));
    if (!theirs || !ours || std::string_view("EeOo").find(*theirs) == std::string_view::npos) continue;
    ++compared;
    ++counts[*theirs][*ours];
    if (list && *theirs != *ours) {
      std::printf("%s: espeak-ng %c, ours %c  (%s)\n", platform::Cp1252ToUtf8(word).c_str(), *theirs, *ours,
                  RuleTranslate(word).c_str());
    }
  }
  std::printf("%zu words, %d with a stressed e or o in espeak-ng's reading\n", words.size(), compared);
  for (char quality : std::string("EeOo")) {
    int total = 0;
    for (const auto& [ours, count] : counts[quality]) total += count;
    int same = counts[quality][quality];
    std::printf("  %c (%s): %d of %d the same, %.0f%%\n", quality,
                quality == 'E'   ? "open e"
                : quality == 'e' ? "closed e"
                : quality == 'O' ? "open o"
                                 : "closed o",
                same, total, total == 0 ? 0.0 : 100.0 * same / total);
  }
  return 0;
}
