// Words that fit a crossword's gaps: a pattern with blanks ("C?S?") or the letters of an
// anagram, looked up in the Brazilian Portuguese word list with accents left out of the
// comparison and kept in the answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view kWordListPath = "/usr/share/dict/brazilian";

struct WordList {
  std::vector<std::string> words;       // Windows-1252, as the list writes them
  std::vector<std::string> folded;      // upper case without accents
  std::vector<std::string> signatures;  // folded letters in order, for anagrams
};

// The list from UTF-8 text, one word a line; words of more than 15 letters (no grid holds
// them) and lines that are no Windows-1252 text are left out.
WordList ParseWordList(std::string_view utf8Text);
// The list installed with the program, read once; empty when it is missing.
const WordList& InstalledWordList();

// "?" or "." stands for any one letter; the other letters match with or without accents.
bool IsPattern(std::string_view query);
// The words that fit the pattern, or whose letters are an anagram of `query`, in list order.
std::vector<std::string> FindWords(const WordList& list, std::string_view query);

// Asks for a pattern or letters, offering (spelled) `offered` first, then says how many
// words fit and offers them in a menu.
void WordFinder(std::string_view offered = {});
