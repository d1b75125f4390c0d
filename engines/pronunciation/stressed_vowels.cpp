/*
 * Keeps the respelling list in one shared state. LoadStressedVowels resets it, reads
 * WORD=RESPELLING lines and sorts them by word, so that RespelledStressedVowel can binary-search;
 * the version counter moves on with each load or reset. AccentStressedVowel does not use the list;
 * it only rewrites one letter of the word it is given.
 */
#include "engines/pronunciation/stressed_vowels.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include "platform/files/file_reading.h"
#include "platform/files/paths.h"

namespace pronunciation {

namespace {

// The word list's words that espeak-ng and the rules disagree on stay far below this.
constexpr std::size_t kLargestList = 64 << 20;

struct StressedVowelsState {
  std::vector<Respelling> respellings;
  unsigned version = 0;
};
StressedVowelsState g_state;

}  // namespace

void LoadStressedVowels(std::string_view programPath) {
  ResetStressedVowels();
  std::optional<std::string> file = platform::ReadRegularFile(platform::NativePath(programPath), kLargestList);
  if (!file) return;
  std::istringstream lines(std::move(*file));
  std::string line;
  while (std::getline(lines, line)) {
    // Strips a carriage return, so that lines ending in CRLF compare equal to the words looked up.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t equals = line.find('=');
    // Also skips lines whose word or respelling would be empty.
    if (equals == std::string::npos || equals == 0 || equals + 1 == line.size()) continue;
    g_state.respellings.push_back({line.substr(0, equals), line.substr(equals + 1)});
  }
  // Stable, so among duplicate words the first in the file stays first and is the one lower_bound
  // finds.
  std::stable_sort(g_state.respellings.begin(), g_state.respellings.end(),
                   [](const Respelling& a, const Respelling& b) { return a.word < b.word; });
}

void ResetStressedVowels() {
  g_state.respellings.clear();
  ++g_state.version;
}

const std::vector<Respelling>& StressedVowelRespellings() { return g_state.respellings; }

unsigned StressedVowelsVersion() { return g_state.version; }

std::string_view RespelledStressedVowel(std::string_view word) {
  const std::vector<Respelling>& list = g_state.respellings;
  auto found = std::lower_bound(list.begin(), list.end(), word,
                                [](const Respelling& entry, std::string_view key) { return entry.word < key; });
  if (found == list.end() || found->word != word) return {};
  return found->respelled;
}

std::string AccentStressedVowel(std::string_view word, int position, bool open) {
  std::string accented(word);
  // A position outside the word returns the word unchanged.
  if (position < 1 || position > static_cast<int>(word.size())) return accented;
  char& letter = accented[static_cast<std::size_t>(position - 1)];
  // Only upper-case E and O are replaced; every other letter stays as it is.
  if (letter == 'E') letter = open ? '\xC9' : '\xCA';
  else if (letter == 'O') letter = open ? '\xD3' : '\xD4';
  return accented;
}

}  // namespace pronunciation
