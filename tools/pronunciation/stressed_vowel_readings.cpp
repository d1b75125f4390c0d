/*
 * Reads a word's stressed vowel in three ways and returns it as an Orfea phoneme name, or empty
 * when no vowel is stressed. The espeak-ng reading maps espeak's mnemonics for the word; the Orfea
 * reading runs the word through token transcription; the built-in reading scans the rule
 * translator's output. LowerCaseWords turns a UTF-8 word list into lower-case Windows-1252 words.
 */
#include "tools/pronunciation/stressed_vowel_readings.h"

#include <algorithm>
#include <optional>

#include "engines/diphone/translator.h"
#include "engines/orfea/letter_rules.h"
#include "platform/system/codepage.h"
#include "tools/orfea/phoneme_set.h"

namespace pronunciation {

std::string EspeakStressedVowel(std::string_view word) {
  const std::string utf8 = platform::Cp1252ToUtf8(word);
  for (const orfea_rules::MappedPhoneme& p : orfea_rules::MapEspeak(orfea_rules::EspeakMnemonics(utf8))) {
    if (p.stressed) return p.name;
  }
  return {};
}

std::string OrfeaStressedVowel(std::string_view word) {
  // A token line as the intonation step writes it: a three-character code, "|", the token.
  for (const std::string& line : orfea::transcribeTokens({"000|" + std::string(word)})) {
    // The first line starting with '>' carries the stressed vowel after that marker.
    if (line.starts_with('>')) return line.substr(1);
  }
  return {};
}

std::string BuiltInStressedVowel(std::string_view word) {
  const std::string phonetic = RuleTranslate(word);
  for (std::size_t i = 0; i < phonetic.size(); ++i) {
    const char c = phonetic[i];
    // The first upper-case vowel is taken as stressed. The next character marks it: "A~" gives
    // "an", "E^" gives "e", and "E" with any other mark gives "eh".
    if (std::string_view("AEIOU").find(c) == std::string_view::npos) continue;
    const char mark = i + 1 < phonetic.size() ? phonetic[i + 1] : ' ';
    std::string vowel(1, static_cast<char>(c - 'A' + 'a'));
    if (mark == '~') return vowel + "n";
    if (c == 'A') return mark == '^' ? "@" : "a";
    if (c == 'E' || c == 'O') return mark == '^' ? vowel : vowel + "h";
    return vowel;
  }
  return {};
}

bool IsEOrO(std::string_view vowel) { return vowel == "e" || vowel == "eh" || vowel == "o" || vowel == "oh"; }

std::vector<std::string> LowerCaseWords(std::string_view wordList) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < wordList.size();) {
    std::size_t end = std::min(wordList.find('\n', at), wordList.size());
    std::optional<std::string> word = platform::Utf8ToCp1252Exact(wordList.substr(at, end - at));
    // The last line may have no newline; then end equals the size and the loop stops.
    at = end + 1;
    if (!word || word->size() < 2) continue;
    const bool lower = std::all_of(word->begin(), word->end(), [](char c) {
      auto b = static_cast<unsigned char>(c);
      // Bytes 224 and above are Windows-1252 lower-case letters, except 247, the division sign.
      return (b >= 'a' && b <= 'z') || (b >= 224 && b != 247);
    });
    if (lower) words.push_back(std::move(*word));
  }
  return words;
}

}  // namespace pronunciation
