// Third stage of the Orfea front end: coded token lines become MBROLA phoneme names, one
// per line, the stressed one marked with ">". Words are first rewritten by the exceptions
// dictionary, then converted by the ordered, context-sensitive letter rules of the rules
// file; punctuation becomes pause markers, and a last pass links a word's final r or s to
// a following vowel.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orfea {

struct LetterRule {
  std::string left;    // at most 5 characters
  std::string focus;   // 1 to 5 characters
  std::string right;   // at most 5 characters
  std::string output;  // at most 20 characters; "&" starts a new phoneme line
};

struct palavra_alias {
  std::string palavra;  // upper case
  std::string alias;    // upper case
};

struct LetterRulesState {
  static constexpr std::size_t kExceptionCapacity = 15000;
  // Rules by the first character of their focus, in file order.
  std::array<std::vector<LetterRule>, 256> rules;
  // Sorted by palavra in byte order.
  std::vector<palavra_alias> exceptions;
};

LetterRulesState& LetterRules();
void ResetLetterRules();

void clearRules();
// Both false when the file cannot be read.
bool loadRules(std::string_view path);
bool loadExceptions(std::string_view path);

// The word (upper case) as the exceptions dictionary rewrites it; a final S or M is set
// aside while the shorter word is looked up.
std::string applyException(std::string_view word);
bool isUnstressedWord(std::string_view word);
// Appends the phoneme lines of one upper-case word and the empty line that closes it;
// `stressPosition` is the 1-based stressed letter, 0 or less for none.
void transcribeWord(std::string_view word, int stressPosition, std::vector<std::string>& list);
std::vector<std::string> transcribeTokens(const std::vector<std::string>& tokenLines);

}  // namespace orfea
