#include "engines/diphone/translator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engines/pronunciation/stressed_vowels.h"
#include "platform/files/file_reading.h"
#include "platform/files/paths.h"

namespace {

constexpr std::size_t kWordCapacity = 256;
constexpr std::size_t kExceptionCapacity = 15000;
constexpr std::size_t kExceptionLineLength = 255;
// Far above what the rules and a full dictionary take; a file beyond is not one of them.
constexpr std::size_t kLargestRulesFile = 4 << 20;
constexpr std::size_t kLargestExceptionsFile = 16 << 20;
constexpr std::size_t kContextLength = 5;
constexpr std::size_t kFocusLength = 5;
constexpr std::size_t kOutputLength = 11;
constexpr int kFirstListedCode = 32;
constexpr int kListCount = 64;
constexpr char kUnspellable = '\x01';

struct HighByteGroup {
  std::string_view bytes;
  std::string_view mapped;
};

// The letters of Windows-1252 and, where Windows-1252 leaves the byte to no character of its
// own, those of the older DOS code page; upper case maps to lower case. Signs are said as words
// or, for quotes, dashes and the like, as the pause of a comma.
constexpr HighByteGroup kHighByteGroups[] = {
    {"\xE0\xC0", "a`"},
    {"\xE1\xC1\x8F", "a'"},
    {"\xE2\xC2", "a^"},
    {"\xE3\xC3\xE4\xC4", "a~"},
    {"\xE5\xC5\xAA", "a"},
    {"\xE6\xC6", "ae"},
    {"\xE7\xC7", "ss"},
    {"\xE8\xC8", "e`"},
    {"\xE9\xC9\x90", "e'"},
    {"\xEA\xCA", "e^"},
    {"\xEB\xCB", "e\""},
    {"\xEC\xCC\x8D", "i`"},
    {"\xED\xCD", "i'"},
    {"\xEE\xCE", "i^"},
    {"\xEF\xCF", "i\""},
    {"\xF1\xD1", "nh"},
    {"\xF2\xD2\xF6\xD6", "o`"},
    {"\xF3\xD3", "o'"},
    {"\xF4\xD4", "o^"},
    {"\xF5\xD5", "o~"},
    {"\xBA", "o"},
    {"\xF9\xD9", "u`"},
    {"\xFA\xDA", "u'"},
    {"\xFB\xDB", "u^"},
    // ü is the u heard after g or q (agüentar, tranqüilo), as the old spelling wrote it.
    {"\xFC\xDC\x81", "u\""},
    {"\x8A\x9A", "s"},
    {"\x8E\x9E", "z"},
    {"\x8C\x9C", "oe"},
    {"\x9F\xFF\xFD\xDD", "i"},
    {"\x83", "f"},
    {"\xF7\xD7", "x"},
    {"\xF8\xD8", "0"},
    {"\x92", "-"},
    {"\xA7", "\xA7"},
    {"\xBF", "?"},
    {"\x80", "euros"},
    {"\xB0", "graus"},
    {"\xA2", "centavos"},
    {"\xA3", "libras"},
    {"\xA5", "ienes"},
    {"\x89", "por mil"},
    {"\xB1", "mais ou menos"},
    {"\xB2", "ao quadrado"},
    {"\xB3", "ao cubo"},
    {"\xBD", "meio"},
    {"\xBC", "um quarto"},
    {"\xBE", "tre^s quartos"},
    // Quotes, dashes, the ellipsis, bullets and marks.
    {"\x82\x84\x85\x86\x87\x8B\x91\x93\x94\x95\x96\x97\x99\x9B\xA1\xA6\xA9\xAB\xAE\xB6\xB7\xBB", ","},
    // Invisible or accents without a letter: nothing is heard.
    {"\x88\x98\xA0\xA4\xA8\xAD\xAF\xB4\xB8\xB9", " "},
};

// Empty where a byte has no mapping.
constexpr std::array<std::string_view, 128> kHighByteMapping = [] {
  std::array<std::string_view, 128> table{};
  for (const HighByteGroup& group : kHighByteGroups) {
    for (char byte : group.bytes) table[static_cast<unsigned char>(byte) - 128] = group.mapped;
  }
  return table;
}();

bool IsOneOf(char c, std::string_view set) { return set.find(c) != std::string_view::npos; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsVowel(char c) { return IsOneOf(c, "AEIOUaeiou"); }
bool IsStressedVowel(char c) { return IsOneOf(c, "AEIOU"); }
bool IsConsonant(char c) { return IsLetter(c) && !IsVowel(c); }
bool IsAccentMark(char c) { return IsOneOf(c, "\"'^`~"); }
bool IsWordCharacter(char c) { return IsLetter(c) || IsAccentMark(c); }
bool IsPunctuation(char c) { return IsOneOf(c, " !,.:;?"); }
bool IsBackVowel(char c) { return IsOneOf(c, "AOao"); }
bool IsFrontVowel(char c) { return IsOneOf(c, "EIei"); }
bool IsVowelOrAccent(char c) { return IsVowel(c) || IsAccentMark(c); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// A word read 1-based, as word[1 … N]; positions outside it are the word's boundaries.
class Word {
 public:
  explicit Word(std::string_view text) : text_(text) {}
  int Size() const { return static_cast<int>(text_.size()); }
  bool Inside(int position) const { return position >= 1 && position <= Size(); }
  char At(int position) const { return Inside(position) ? text_[position - 1] : '\0'; }

 private:
  std::string_view text_;
};

struct Rule {
  std::string left;
  std::string focus;
  std::string right;
  std::string output;
};

struct Exception {
  std::string word;
  std::string replacement;
};

struct TranslatorState {
  // Indexed by the focus's first character minus 32.
  std::array<std::vector<Rule>, kListCount> rules;
  // Sorted by word, in byte order.
  std::vector<Exception> exceptions;
  // The shared list of stressed e and o in this alphabet, and the list's version it was made from.
  std::vector<Exception> respellings;
  unsigned respellingsVersion = 0;
};

TranslatorState& Translator() {
  static TranslatorState state;
  return state;
}

std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// left "(" focus ")" right "=" output ["|" comment]; a part whose delimiter is missing
// is empty and leaves the rest of the line to the parts after it.
Rule ParseRule(std::string_view line) {
  auto takePart = [&line](char delimiter, std::size_t length) {
    std::size_t at = line.find(delimiter);
    if (at == std::string_view::npos) return std::string();
    std::string part(line.substr(0, std::min(at, length)));
    line.remove_prefix(at + 1);
    return part;
  };
  Rule rule;
  rule.left = takePart('(', kContextLength);
  rule.focus = takePart(')', kFocusLength);
  rule.right = takePart('=', kContextLength);
  std::string_view output = line.substr(0, line.find('|'));
  rule.output = output.substr(0, kOutputLength);
  return rule;
}

std::optional<int> ListOf(char first) {
  int code = static_cast<unsigned char>(first);
  if (code < kFirstListedCode || code >= kFirstListedCode + kListCount) return std::nullopt;
  return code - kFirstListedCode;
}

bool FocusMatches(const Word& word, int p, std::string_view focus) {
  for (std::size_t i = 0; i < focus.size(); ++i) {
    int position = p + static_cast<int>(i);
    if (!word.Inside(position) || Upper(word.At(position)) != focus[i]) return false;
  }
  return true;
}

bool RightContextMatches(const Word& word, int cursor, std::string_view symbols) {
  for (char symbol : symbols) {
    char c = word.At(cursor);
    switch (symbol) {
      case '#':
        if (!word.Inside(cursor) || !IsVowelOrAccent(c)) return false;
        while (word.Inside(cursor) && IsVowelOrAccent(word.At(cursor))) ++cursor;
        break;
      case '%':
        if (word.Inside(cursor)) return false;
        break;
      case '&':
        if (!IsOneOf(c, "lmnrz")) return false;
        ++cursor;
        break;
      case '*':
        if (!IsConsonant(c) || c == 'r' || c == 'l') return false;
        break;
      case '+':
        if (!IsFrontVowel(c)) return false;
        cursor += IsAccentMark(word.At(cursor + 1)) ? 2 : 1;
        break;
      case '[':
        if (word.Inside(cursor) && !(IsConsonant(c) && c != 'h')) return false;
        break;
      case '\\':
        if (c == 's') ++cursor;
        break;
      default:
        if (!word.Inside(cursor) || Upper(c) != symbol) return false;
        ++cursor;
    }
  }
  return true;
}

// The symbols are read from right to left, moving away from the focus.
bool LeftContextMatches(const Word& word, int cursor, std::string_view symbols) {
  for (auto symbol = symbols.rbegin(); symbol != symbols.rend(); ++symbol) {
    char c = word.At(cursor);
    switch (*symbol) {
      case '#':
        if (!word.Inside(cursor) || !IsVowelOrAccent(c)) return false;
        while (word.Inside(cursor) && IsVowelOrAccent(word.At(cursor))) --cursor;
        break;
      case '%':
        if (cursor >= 1) return false;
        break;
      case ']':
        if (IsBackVowel(c)) {
          cursor -= 1;
        } else if (IsAccentMark(c) && IsBackVowel(word.At(cursor - 1))) {
          cursor -= 2;
        } else {
          return false;
        }
        break;
      case '_':
        if (cursor < 1) break;
        if (IsVowel(c)) {
          cursor -= 1;
        } else if (IsAccentMark(c) && IsVowel(word.At(cursor - 1))) {
          cursor -= 2;
        } else {
          return false;
        }
        break;
      case '|':
        if (!IsOneOf(c, "nrs")) return false;
        --cursor;
        break;
      default:
        if (!word.Inside(cursor) || Upper(c) != *symbol) return false;
        --cursor;
    }
  }
  return true;
}

const Rule* FirstMatchingRule(const Word& word, int p) {
  std::optional<int> list = ListOf(Upper(word.At(p)));
  if (!list) return nullptr;
  for (const Rule& rule : Translator().rules[*list]) {
    int focusLength = static_cast<int>(rule.focus.size());
    if (FocusMatches(word, p, rule.focus) && LeftContextMatches(word, p - 1, rule.left) &&
        RightContextMatches(word, p + focusLength, rule.right)) {
      return &rule;
    }
  }
  return nullptr;
}

void AppendRuleForm(std::string_view text, std::string& result) {
  Word word(text);
  result += '[';
  int p = 1;
  while (p <= word.Size()) {
    const Rule* rule = FirstMatchingRule(word, p);
    std::string output = rule != nullptr ? rule->output : std::string(" /_") + Upper(word.At(p));
    if (IsStressedVowel(word.At(p))) {
      auto vowel = std::find_if(output.begin(), output.end(), IsVowel);
      if (vowel != output.end()) *vowel = Upper(*vowel);
    }
    result += output;
    p += rule != nullptr ? static_cast<int>(rule->focus.size()) : 1;
    if (p <= word.Size()) result += '/';
  }
  result += ']';
}

bool IsSpelled(std::string_view word) {
  if (!word.empty() && word.front() == kUnspellable) return true;
  return std::all_of(word.begin(), word.end(), [](char c) { return IsConsonant(c) || IsPunctuation(c); });
}

void AppendSpelled(std::string_view word, std::string& result) {
  for (char c : word) {
    result += "[ /_";
    result += c;
    result += ']';
  }
}

const Exception* FindIn(const std::vector<Exception>& exceptions, std::string_view word) {
  auto found =
      std::lower_bound(exceptions.begin(), exceptions.end(), word,
                       [](const Exception& entry, std::string_view key) { return entry.word < key; });
  return found != exceptions.end() && found->word == word ? &*found : nullptr;
}

// Upper-case Windows-1252 to the lower case this alphabet is made from.
std::string LowerCp1252(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 192 && b <= 222 && b != 215)) c = static_cast<char>(b + 32);
  }
  return lower;
}

// The shared list of stressed e and o, made again in this alphabet whenever it was reloaded.
const std::vector<Exception>& Respellings() {
  TranslatorState& state = Translator();
  if (state.respellingsVersion != pronunciation::StressedVowelsVersion()) {
    state.respellings.clear();
    for (const pronunciation::Respelling& entry : pronunciation::StressedVowelRespellings()) {
      state.respellings.push_back({PrepareText(LowerCp1252(entry.word)), PrepareText(LowerCp1252(entry.respelled))});
    }
    std::stable_sort(state.respellings.begin(), state.respellings.end(),
                     [](const Exception& a, const Exception& b) { return a.word < b.word; });
    state.respellingsVersion = pronunciation::StressedVowelsVersion();
  }
  return state.respellings;
}

// A final "s" or "m" that keeps the word from being found is set aside as a suffix
// and put back after the replacement: with "casa" listed, "casas" is found too. A word
// the dictionary leaves alone may be in the shared list of stressed e and o.
std::string ApplyExceptions(const std::string& word) {
  std::string_view stem = word;
  while (true) {
    if (const Exception* entry = FindIn(Translator().exceptions, stem)) {
      std::string replaced = entry->replacement + word.substr(stem.size());
      if (replaced.size() > kWordCapacity) replaced.resize(kWordCapacity);
      return replaced;
    }
    if (stem.size() < 2 || (stem.back() != 's' && stem.back() != 'm')) break;
    stem.remove_suffix(1);
  }
  const Exception* respelled = FindIn(Respellings(), word);
  return respelled != nullptr ? respelled->replacement : word;
}

// A word starts at a letter and runs over letters and accent marks; any other
// character is a word by itself. Blanks only separate.
std::optional<std::string> NextWord(std::string_view text, std::size_t& position) {
  while (position < text.size() && text[position] == ' ') ++position;
  if (position >= text.size()) return std::nullopt;
  std::string word(1, Lower(text[position++]));
  if (!IsLetter(word.front())) return word;
  for (; position < text.size() && IsWordCharacter(text[position]); ++position) {
    if (word.size() < kWordCapacity) word += Lower(text[position]);
  }
  return word;
}

enum class StressScan {
  kWordEnd,
  kStressLastVowel,
  kAfterFinalM,
  kAfterFinalIOrU,
  kAfterFinalS,
  kSeekingStress,
  kStressThis,  // the character just read carries the stress
  kStressNext,  // the character after it does
  kAfterIOrU,
};

bool IsGOrQ(char c) { return c == 'g' || c == 'q'; }

// The u of gu and qu that only tells how the g or q sounds: before e or i, as in "que",
// "segue", "aquilo". It is no vowel of its own and never takes the stress.
bool IsSilentU(const Word& word, int k) {
  return word.At(k) == 'u' && IsGOrQ(word.At(k - 1)) && IsOneOf(word.At(k + 1), "ei");
}

StressScan NextStressState(StressScan state, const Word& word, int k) {
  char c = word.At(k);
  switch (state) {
    case StressScan::kWordEnd:
      if (IsOneOf(c, "aeo")) return StressScan::kSeekingStress;
      if (IsOneOf(c, "iu")) return StressScan::kAfterFinalIOrU;
      if (IsOneOf(c, "lnrxz")) return StressScan::kStressLastVowel;
      if (c == 'm') return StressScan::kAfterFinalM;
      if (c == 's') return StressScan::kAfterFinalS;
      return state;
    case StressScan::kStressLastVowel:
      return IsVowel(c) ? StressScan::kStressThis : state;
    case StressScan::kAfterFinalM:
      if (IsOneOf(c, "ae")) return StressScan::kSeekingStress;
      // Final -im and -um are stressed vowels of their own, never glides: ruim, jardim, atum.
      if (IsOneOf(c, "iuo")) return StressScan::kStressThis;
      return state;
    case StressScan::kAfterFinalIOrU:
      // After qu or gu the final i is the stressed vowel: aqui, segui; so is the i of a final
      // -ui after a consonant, but for fui: possui, influi.
      if (IsConsonant(c) || (c == 'u' && IsGOrQ(word.At(k - 1)))) return StressScan::kStressNext;
      if (c == 'u' && word.At(word.Size()) == 'i' && k > 2 && IsConsonant(word.At(k - 1))) {
        return StressScan::kStressNext;
      }
      return StressScan::kStressThis;
    case StressScan::kAfterFinalS:
      if (IsOneOf(c, "aeo")) return StressScan::kSeekingStress;
      if (IsOneOf(c, "iu")) return StressScan::kAfterFinalIOrU;
      // Final -ns ends as -m does: jardins, ruins, homens.
      if (c == 'n') return StressScan::kAfterFinalM;
      return state;
    case StressScan::kSeekingStress:
      if (IsOneOf(c, "aeo")) return StressScan::kStressThis;
      if (IsSilentU(word, k)) return state;
      if (IsOneOf(c, "iu")) return StressScan::kAfterIOrU;
      return state;
    case StressScan::kAfterIOrU: {
      // The u after g or q, heard or not, is no vowel that could carry the stress:
      // aquilo, tranqüilo.
      bool heardU = c == '"' && word.At(k - 1) == 'u' && IsGOrQ(word.At(k - 2));
      if (IsConsonant(c) || (c == 'u' && IsGOrQ(word.At(k - 1))) || heardU) return StressScan::kStressNext;
      char second = word.At(k + 2);
      char third = word.At(k + 3);
      bool closedSyllable = (second == 'n' && third == 'h') || (second == 'r' && third == 'r') ||
                            (IsConsonant(third) && third != 'h');
      if (IsOneOf(second, "lmnrz") && closedSyllable) return StressScan::kStressNext;
      return StressScan::kStressThis;
    }
    case StressScan::kStressThis:
    case StressScan::kStressNext:
      break;
  }
  return state;
}

}  // namespace

bool LoadTranslatorRules(std::string_view path) {
  TranslatorState& state = Translator();
  state = {};
  std::optional<std::string> file = platform::ReadRegularFile(platform::NativePath(path), kLargestRulesFile);
  if (!file) return false;
  std::istringstream lines(std::move(*file));
  // A rule whose list already has rules goes after the rule read before it, so each
  // letter's rules must stand together in the file.
  std::vector<Rule>* previousList = nullptr;
  std::string line;
  while (std::getline(lines, line)) {
    Rule rule = ParseRule(WithoutCarriageReturn(line));
    std::optional<int> list = rule.focus.empty() ? std::nullopt : ListOf(rule.focus.front());
    if (!list) continue;
    std::vector<Rule>& own = state.rules[*list];
    std::vector<Rule>& target = own.empty() || previousList == nullptr ? own : *previousList;
    target.push_back(std::move(rule));
    previousList = &target;
  }
  return true;
}

bool LoadTranslatorExceptions(std::string_view path) {
  auto& exceptions = Translator().exceptions;
  exceptions.clear();
  std::optional<std::string> file =
      platform::ReadRegularFile(platform::NativePath(path), kLargestExceptionsFile);
  if (!file) return false;
  std::istringstream lines(std::move(*file));
  // Every line but an empty one counts toward the capacity, even one without "=".
  std::size_t entriesRead = 0;
  std::string line;
  while (entriesRead < kExceptionCapacity && std::getline(lines, line)) {
    std::string_view text = WithoutCarriageReturn(line).substr(0, kExceptionLineLength);
    if (text.empty()) continue;
    ++entriesRead;
    std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    exceptions.push_back({std::string(text.substr(0, equals)), std::string(text.substr(equals + 1))});
  }
  // Stable, so that of two entries for one word the earlier in the file is found.
  std::stable_sort(exceptions.begin(), exceptions.end(),
                   [](const Exception& a, const Exception& b) { return a.word < b.word; });
  return true;
}

void FreeTranslatorRules() { Translator() = {}; }

std::string PrepareText(std::string_view text) {
  std::string copy(text);
  std::string prepared;
  for (std::size_t i = 0; i < copy.size(); ++i) {
    char& c = copy[i];
    bool besideLetter = (i > 0 && IsLetter(copy[i - 1])) || (i + 1 < copy.size() && IsLetter(copy[i + 1]));
    if (besideLetter && (c == 'W' || c == 'w')) c = 'u';
    if (besideLetter && (c == 'Y' || c == 'y')) c = 'i';
    if (c == '\'' && i > 0 && (copy[i - 1] == 'D' || copy[i - 1] == 'd')) continue;

    auto byte = static_cast<unsigned char>(text[i]);
    std::string_view mapped;
    if (byte >= 128) {
      mapped = kHighByteMapping[byte - 128];
    } else if (byte >= 32) {
      mapped = std::string_view(&c, 1);
    }
    if (mapped.empty()) {
      prepared += ' ';
      prepared += kUnspellable;
      prepared += ' ';
    } else {
      prepared += mapped;
    }
  }
  return prepared;
}

std::string PlaceStress(std::string_view text) {
  std::string stressed(text);
  Word word(stressed);
  auto vowels = std::count_if(text.begin(), text.end(), IsVowel);
  bool accented = text.size() > 1 && std::any_of(text.begin() + 1, text.end(),
                                                 [](char c) { return IsAccentMark(c) && c != '"'; });
  bool stressedAnyway = vowels == 1 && !text.empty() && text.back() == 'l';
  if (accented || (vowels < 2 && !stressedAnyway)) return stressed;

  StressScan state = StressScan::kWordEnd;
  for (int k = word.Size(); k >= 1; --k) {
    state = NextStressState(state, word, k);
    if (state == StressScan::kStressThis || state == StressScan::kStressNext) {
      int position = state == StressScan::kStressThis ? k : k + 1;
      if (word.Inside(position)) stressed[position - 1] = Upper(stressed[position - 1]);
      return stressed;
    }
  }
  // The i or u that begins the word is the stressed vowel before the last: uma, isso, ilha.
  if (state == StressScan::kAfterIOrU) stressed[0] = Upper(stressed[0]);
  return stressed;
}

std::string RuleTranslate(std::string_view text) {
  std::string prepared = PrepareText(text);
  std::string result;
  std::size_t position = 0;
  while (std::optional<std::string> word = NextWord(prepared, position)) {
    std::string stressed = PlaceStress(ApplyExceptions(*word));
    if (IsSpelled(stressed)) {
      AppendSpelled(stressed, result);
    } else {
      AppendRuleForm(stressed, result);
    }
  }
  return result;
}
