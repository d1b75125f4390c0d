// Any Windows-1252 text made readable by a voice: numbers become Portuguese words (cardinals,
// ordinals, decimals, negatives, digit strings with hyphens), abbreviations before a full stop
// are expanded from an abbreviations file, consonant-only words are spelled, symbols named and
// the apostrophe inside a word dropped; blanks and the punctuation used for phrasing pass
// through. Each voice says what it reads on its own, which then stays as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace normaliser {

struct Abbreviation {
  std::string key;  // upper case
  std::string expansion;
};

struct AbbreviationTable {
  static constexpr std::size_t kCapacity = 2000;
  std::vector<Abbreviation> entries;  // file order
};

// What a voice reads on its own, left as written.
struct Reading {
  const AbbreviationTable* abbreviations = nullptr;
  // Digit runs without a thousands point or an ordinal mark (leading zeros, hyphens and the
  // parts of a decimal included), and a minus sign before them.
  bool keepsDigits = false;
  // Symbols, punctuation marks, lone characters and consonant-only words; line ends and tabs
  // become blanks.
  bool keepsSigns = false;
};

// Lines "key=expansion"; ";" starts a comment. Lines past the table's capacity are ignored.
// False when the file cannot be read (the table is then empty).
bool loadAbbreviations(std::string_view path, AbbreviationTable& table);
// The expansion of the first key equal to the word in upper case; empty when none.
std::string lookupAbbreviation(const AbbreviationTable& table, std::string_view word);

// The spoken name of a Windows-1252 character; empty when it has none.
std::string characterName(uint8_t code);
std::string cardinalWords(uint64_t value);
std::string ordinalWords(uint64_t value, bool feminine);
// Reads the number starting at `position` (a digit) and moves `position` past it.
std::string readNumber(std::string_view text, std::size_t& position);
std::string normaliseText(std::string_view text, const Reading& reading);

}  // namespace normaliser
