/*
 * Translates between Orfea's phoneme names and espeak-ng's pt-br mnemonics, and reads a word
 * through each voice so that the readings can be compared. EspeakMnemonics asks espeak-ng for its
 * phoneme string and splits it into mnemonics. MapEspeak renames them to Orfea names, then folds
 * nasal codas, glides and l before j into the Orfea vowels and consonants. OrfeaReading parses the
 * front end's MBROLA lines into names with a stress flag. EspeakMnemonics needs espeak-ng started,
 * and OrfeaReading needs the front end's rule files loaded.
 */
#include "tools/orfea/phoneme_set.h"

#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "engines/orfea/front_end.h"

namespace orfea_rules {

// Built once on first call, as a function-local static.
const std::vector<std::string>& PhonemeSet() {
  static const std::vector<std::string> kSet = {
      "a", "@", "e", "eh", "i", "o", "oh", "u", "an", "en", "in", "on", "un", "y",  "w",  "p",  "b",  "t", "d",
      "k", "g", "tS", "dZ", "f", "v", "s", "z", "s2", "x", "j", "m", "n", "nh", "l", "lh", "r", "r2", "_"};
  return kSet;
}

// Checks 13 names by linear search. The glides y and w are not vowels.
bool IsVowel(std::string_view phoneme) {
  static const std::vector<std::string_view> kVowels = {"a",  "@",  "e",  "eh", "i",  "o", "oh",
                                                        "u",  "an", "en", "in", "on", "un"};
  return std::find(kVowels.begin(), kVowels.end(), phoneme) != kVowels.end();
}

// The view points into a static map, so it stays valid. s and s2 both give "s", and "_" gives an
// empty view.
std::string_view EspeakPhoneme(std::string_view phoneme) {
  static const std::map<std::string, std::string, std::less<>> kTable = {
      {"a", "a"},   {"@", "&"},   {"e", "e"},   {"eh", "E"},  {"i", "i"},   {"o", "o"},   {"oh", "O"},
      {"u", "u"},   {"an", "&~"}, {"en", "e~"}, {"in", "i~"}, {"on", "o~"}, {"un", "u~"}, {"y", "j"},
      {"w", "w"},   {"p", "p"},   {"b", "b"},   {"t", "t"},   {"d", "d"},   {"k", "k"},   {"g", "g"},
      {"tS", "tS"}, {"dZ", "dZ"}, {"f", "f"},   {"v", "v"},   {"s", "s"},   {"z", "z"},   {"s2", "s"},
      {"x", "S"},   {"j", "Z"},   {"m", "m"},   {"n", "n"},   {"nh", "n^"}, {"l", "l"},   {"lh", "l^"},
      {"r", "*"},   {"r2", "x"}};
  const auto found = kTable.find(phoneme);
  return found == kTable.end() ? std::string_view() : std::string_view(found->second);
}

// lh expands to two names because espeak-ng writes it as l and j, which MapEspeak may leave as l
// then y.
std::vector<std::string> ComparedNames(std::string_view phoneme) {
  if (phoneme == "s2") return {"s"};
  if (phoneme == "lh") return {"l", "y"};
  return {std::string(phoneme)};
}

namespace {

// espeak-ng mnemonic -> Orfea names; a mnemonic not listed keeps its own name so that it
// shows up among the differences.
const std::map<std::string, std::vector<std::string>, std::less<>>& EspeakTable() {
  // An empty vector drops the mnemonic, as for stress, syllable and pause marks. N stays "N" so
  // the second pass of MapEspeak can nasalise the vowel before it. Diphthongs split into a vowel
  // and a glide that share one source index.
  static const std::map<std::string, std::vector<std::string>, std::less<>> kTable = {
      {"a", {"a"}},         {"&", {"@"}},         {"6", {"@"}},         {"e", {"e"}},        {"E", {"eh"}},
      {"i", {"i"}},         {"I", {"i"}},         {"y", {"i"}},         {"o", {"o"}},        {"O", {"oh"}},
      {"u", {"u"}},         {"U", {"u"}},         {"&~", {"an"}},       {"a~", {"an"}},      {"e~", {"en"}},
      {"E~", {"en"}},       {"i~", {"in"}},       {"o~", {"on"}},       {"O~", {"on"}},      {"u~", {"un"}},
      {"aI", {"a", "y"}},   {"eI", {"e", "y"}},   {"EI", {"eh", "y"}},  {"oI", {"o", "y"}},  {"OI", {"oh", "y"}},
      {"uI", {"u", "y"}},   {"aU", {"a", "w"}},   {"eU", {"e", "w"}},   {"EU", {"eh", "w"}}, {"iU", {"i", "w"}},
      {"oU", {"o", "w"}},   {"OU", {"oh", "w"}},  {"&U~", {"an", "w"}}, {"&I~", {"an", "y"}}, {"eI~", {"en", "y"}},
      {"oI~", {"on", "y"}}, {"uI~", {"un", "y"}}, {"j", {"y"}},         {"w", {"w"}},        {"p", {"p"}},
      {"b", {"b"}},         {"t", {"t"}},         {"d", {"d"}},         {"k", {"k"}},        {"g", {"g"}},
      {"tS", {"tS"}},       {"dZ", {"dZ"}},       {"s#", {"s"}},       {"f", {"f"}},         {"v", {"v"}},        {"s", {"s"}},
      {"z", {"z"}},         {"S", {"x"}},         {"Z", {"j"}},         {"m", {"m"}},        {"n", {"n"}},
      {"n^", {"nh"}},       {"J", {"nh"}},        {"l^", {"lh"}},       {"L", {"lh"}},       {"l", {"l"}},
      {"*", {"r"}},         {"R", {"r"}},         {"r", {"r2"}},        {"x", {"r2"}},       {"h", {"r2"}},
      {"@-", {}},           {"@", {}},            {";", {}},            {"_", {}},           {"N", {"N"}}};
  return kTable;
}

// For example, eh gives en and i gives in. An already nasal name such as an, or any other name,
// comes back unchanged.
std::string Nasal(std::string_view vowel) {
  if (vowel == "a" || vowel == "@") return "an";
  if (vowel == "e" || vowel == "eh") return "en";
  if (vowel == "o" || vowel == "oh") return "on";
  if (vowel == "i" || vowel == "u") return std::string(vowel) + "n";
  return std::string(vowel);
}

}  // namespace

// In the first pass, only "'" marks stress. The marks ",", " " and ":" are dropped, and stress is
// set only on vowels, so a stressed aI gives a stressed a and an unstressed y.
std::vector<MappedPhoneme> MapEspeak(const std::vector<std::string>& mnemonics) {
  std::vector<MappedPhoneme> mapped;
  for (std::size_t index = 0; index < mnemonics.size(); ++index) {
    std::string name;
    bool stressed = false;
    for (char c : mnemonics[index]) {
      if (c == '\'') stressed = true;
      else if (c != ',' && c != ' ' && c != ':') name += c;  // ':' lengthens
    }
    if (name.empty()) continue;
    auto entry = EspeakTable().find(name);
    const std::vector<std::string> ours = entry == EspeakTable().end() ? std::vector<std::string>{name}
                                                                        : entry->second;
    // A mnemonic not in the table keeps its name, so it shows up among the differences.
    for (const std::string& one : ours) mapped.push_back({one, stressed && IsVowel(one), index});
  }
  // A nasal coda "N" nasalises the vowel before it (the glide of an eI goes with it), "l"
  // before "j" is lh, and an m or n after a vowel and before no vowel is part of that vowel.
  std::vector<MappedPhoneme> result;
  for (std::size_t i = 0; i < mapped.size(); ++i) {
    MappedPhoneme phoneme = mapped[i];
    const std::string next = i + 1 < mapped.size() ? mapped[i + 1].name : "";
    // Makes the vowel before a nasal consonant nasal (espeak-ng writes the e of bem and of
    // sempre as eI, followed by N or m); false when no vowel comes before it.
    auto nasalise = [&result] {
      // The glide is dropped only when it came from the same mnemonic as the vowel before it. For
      // example, bem reads b eI N, which maps to b e y N; here y is popped and e becomes en.
      if (result.size() > 1 && result.back().name == "y" && result.back().source == result[result.size() - 2].source) {
        result.pop_back();
      }
      if (result.empty() || !IsVowel(result.back().name)) return false;
      result.back().name = Nasal(result.back().name);
      return true;
    };
    if (phoneme.name == "N") {
      nasalise();
      continue;
    }
    // For example, l then j maps to l then y, which becomes lh; the y is skipped by ++i.
    if (phoneme.name == "l" && next == "y") {
      result.push_back({"lh", false, phoneme.source});
      ++i;
      continue;
    }
    // In sempre, the m after eI is followed by p, so the y is popped, e becomes en and the m is
    // dropped. With no vowel before it, the m is kept.
    if ((phoneme.name == "m" || phoneme.name == "n") && (next.empty() || !(IsVowel(next) || next == "y" || next == "w"))) {
      if (nasalise()) continue;
    }
    result.push_back(phoneme);
  }
  return result;
}

std::vector<std::string> EspeakMnemonics(const std::string& utf8) {
  const void* text = utf8.c_str();
  std::string reading;
  while (text != nullptr) {
    // espeak_TextToPhonemes reads one clause per call and advances text, setting it to null after
    // the last. The mode asks for mnemonics with '|' between phonemes, set in bits 8 and up. A '|'
    // is appended after each clause to keep clauses apart.
    const char* part = espeak_TextToPhonemes(&text, espeakCHARS_UTF8, espeakPHONEMES_SHOW | ('|' << 8));
    if (part != nullptr) reading += std::string(part) + "|";
  }
  std::vector<std::string> mnemonics;
  std::string current;
  // '|', space and newline all end a mnemonic, and empty pieces are skipped.
  for (char c : reading) {
    if (c == '|' || c == ' ' || c == '\n') {
      if (!current.empty()) mnemonics.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  return mnemonics;
}


// Factors of 1.0 leave the timing and pitch unscaled. Empty lines, ';' lines and '_' pauses are
// skipped. Each line is read as a name, a duration and the first pitch position, and a phoneme is
// stressed when that position exists and is not "50".
std::vector<Phoneme> OrfeaReading(std::string_view word) {
  std::vector<Phoneme> phonemes;
  for (const std::string& line : orfea::textToPhonemeLines(word, 1.0, 1.0)) {
    if (line.empty() || line[0] == ';' || line[0] == '_') continue;
    std::istringstream fields(line);
    std::string name, duration, position;
    fields >> name >> duration >> position;
    phonemes.push_back({name, !position.empty() && position != "50"});
  }
  return phonemes;
}

// Bytes a to z, and 224 to 254 except 247, are moved down by 32; all other bytes are left as they
// are.
std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 224 && b <= 254 && b != 247)) c = static_cast<char>(b - 32);
  }
  return upper;
}

}  // namespace orfea_rules
