// Orfea's Portuguese rule files read the simple way, and words transcribed with them, for
// the tools and tests that measure the files: the letter rules and exceptions give a
// word's phonemes with its stressed one marked; the prosody file's durations and the
// definitions file's phoneme pairs are read as lists. All text is Windows-1252.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace orfea_rules {

struct LetterRule {
  std::string left, focus, right, output;
};

struct RuleFiles {
  std::map<unsigned char, std::vector<LetterRule>> rules;  // by the focus's first byte
  std::map<std::string, std::string> exceptions;           // word -> alias, upper case
  std::map<std::string, int> durations;                    // [DURAÇÃO]
  std::map<std::string, std::string> keyWords;             // [CHAVES]
  std::set<std::string> pairs;                             // A-B, upper case
};

// One phoneme of a transcribed word.
struct Phoneme {
  std::string name;
  bool stressed = false;
};

// Each reader answers the problems it found, one a line; none means the file is sound.
std::vector<std::string> ReadRules(std::string_view text, RuleFiles& files);
std::vector<std::string> ReadExceptions(std::string_view text, RuleFiles& files);
std::vector<std::string> ReadProsody(std::string_view text, RuleFiles& files);
std::vector<std::string> ReadDefinitions(std::string_view text, RuleFiles& files);
// The abbreviations as (key, expansion) pairs in file order.
std::vector<std::string> ReadAbbreviations(std::string_view text,
                                           std::vector<std::pair<std::string, std::string>>& entries);

std::string Upper(std::string_view text);
// Words the engine never stresses: of one or two letters, and a few others.
bool IsUnstressedWord(std::string_view upperWord);
// The 1-based position of the stressed letter by the spelling, 0 for none.
int FindStress(std::string_view word);
// The word's phonemes by the exceptions, the stress and the letter rules.
std::vector<Phoneme> Transcribe(const RuleFiles& files, std::string_view word);

// The five files of a folder with base name "portug"; nothing, with the problems in
// `problems`, when one cannot be read.
std::optional<RuleFiles> LoadFolder(const std::string& folder, std::vector<std::string>& problems);

}  // namespace orfea_rules
