/*
 * Reads the rule files of the Orfea front end into a RuleFiles, checking each line and collecting
 * problems as text instead of stopping. It also transcribes words with the rules that were read.
 * Transcribe first replaces the word through the exceptions, then finds the stressed letter with
 * FindStress. It then walks the word letter by letter, taking the first rule, in file order, whose
 * focus, left context and right context all match. LoadFolder runs four readers over one
 * RuleFiles, while ReadAbbreviations fills its own list.
 */
#include "tools/orfea/rule_files.h"

#include <algorithm>
#include <sstream>

#include "platform/files/file_reading.h"

namespace orfea_rules {
namespace {

// '\0' stands for a position past either end of the word, so it must never count as a member of a
// class.
bool In(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

// Windows-1252 upper-case letters of the classes the rules name.
constexpr std::string_view kVowels = "AEIOU\xC0\xC1\xC2\xC3\xC9\xCA\xCC\xCD\xD3\xD4\xD5\xD9\xDA\xDC";
// Y and W count as consonants here, and H is excluded by '[' itself.
constexpr std::string_view kConsonants = "BCDFGHJKLMNPQRSTVWXYZ\xC7\xD1";
// The back vowels are used by ']' and the front vowels by '+'.
constexpr std::string_view kBackVowels = "AO\xC1\xC2\xD3\xD4";
constexpr std::string_view kFrontVowels = "EI\xC9\xCD";

// Every byte up to a space, tabs and CR included, is trimmed from both ends; an all-blank text
// gives "".
std::string Trim(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
  while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
  return std::string(text.substr(first, last - first));
}

// A CR before the newline is removed, and a last line without a newline is kept.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream stream{std::string(text)};
  std::string line;
  while (std::getline(stream, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// This undoes Upper for the letters FindStress tests: A to Z, and 192 to 222 except 215, move up
// by 32.
char Lower(char c) {
  auto b = static_cast<unsigned char>(c);
  if ((b >= 'A' && b <= 'Z') || (b >= 192 && b <= 222 && b != 215)) return static_cast<char>(b + 32);
  return c;
}

// The context is matched left to right from just after the focus. '%' needs the end of the word.
// '[' needs a consonant other than H, or the end, and does not advance. '\\' skips one optional S.
// '*' needs a consonant other than L or R and does not advance. '#', '&' and '+' each consume one
// vowel, one of LMNRZ, or one front vowel. Any other symbol must equal the letter. For example,
// "#%" after the S of CASA matches A, then the end.
bool RightMatches(std::string_view context, std::string_view word, std::size_t at) {
  for (char symbol : context) {
    const bool past = at >= word.size();
    const char c = past ? '\0' : word[at];
    switch (symbol) {
      case '%':
        if (!past) return false;
        break;
      case '[':
        if (!past && !(In(c, kConsonants) && c != 'H')) return false;
        break;
      case '\\':
        if (c == 'S') ++at;
        break;
      case '*':
        if (past || !In(c, kConsonants) || c == 'L' || c == 'R') return false;
        break;
      case '#':
        if (past || !In(c, kVowels)) return false;
        ++at;
        break;
      case '&':
        if (past || !In(c, "LMNRZ")) return false;
        ++at;
        break;
      case '+':
        if (past || !In(c, kFrontVowels)) return false;
        ++at;
        break;
      default:
        if (past || c != symbol) return false;
        ++at;
    }
  }
  return true;
}

// `at` is one past the character before the focus.
bool LeftMatches(std::string_view context, std::string_view word, std::size_t at) {
  for (auto symbol = context.rbegin(); symbol != context.rend(); ++symbol) {
    const bool before = at == 0;
    const char c = before ? '\0' : word[at - 1];
    switch (*symbol) {
      case '%':
        if (!before) return false;
        break;
      case '_':
        if (before) break;
        if (!In(c, kVowels)) return false;
        --at;
        break;
      case '#':
        if (before || !In(c, kVowels)) return false;
        --at;
        break;
      case ']':
        if (before || !In(c, kBackVowels)) return false;
        --at;
        break;
      case '|':
        if (before || !In(c, "NRS")) return false;
        --at;
        break;
      default:
        if (before || c != *symbol) return false;
        --at;
    }
  }
  return true;
}

// When the whole word is not listed, trailing S and M letters are stripped one at a time and the
// lookup is retried; the stripped letters are put back after the alias. For example, if CASA is
// listed as X, then CASAS gives XS. A word with no match comes back as it was.
std::string ApplyException(const RuleFiles& files, std::string word) {
  std::string removed;
  while (!word.empty()) {
    auto found = files.exceptions.find(word);
    if (found != files.exceptions.end()) return found->second + removed;
    if (word.back() != 'S' && word.back() != 'M') break;
    removed.insert(removed.begin(), word.back());
    word.pop_back();
  }
  return word + removed;
}

}  // namespace

// A stress of 0 marks no phoneme in Transcribe.
bool IsUnstressedWord(std::string_view word) {
  static const std::set<std::string_view> kWords = {"POR", "DAS", "DOS", "COM", "N\xC3O", "SIM"};
  return word.size() <= 2 || kWords.contains(word);
}

namespace {

// Files are capped at 16 MiB.
std::optional<std::string> ReadFile(const std::string& path) { return platform::ReadRegularFile(path, 1 << 24); }

// The section of the prosody file under `header`, as Part of its reader sees it: nothing
// when the header is missing.
std::optional<std::vector<std::string>> Section(const std::vector<std::string>& lines, std::string_view header) {
  auto start = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return Trim(l) == header; });
  if (start == lines.end()) return std::nullopt;
  std::vector<std::string> body;
  for (auto line = start + 1; line != lines.end() && (line->empty() || (*line)[0] != '['); ++line) {
    if (line->empty() || (*line)[0] == '*' || (*line)[0] == ';') continue;
    body.push_back(*line);
  }
  return body;
}

// Only unsigned digit strings pass, and an empty text fails.
bool IsNumber(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The characters '@', '_' and '2' are accepted because phoneme names such as @, _, s2 and r2 use
// them.
bool IsNameChar(char c) {
  auto b = static_cast<unsigned char>(c);
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || c == '@' || c == '_' || c == '2';
}

}  // namespace

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 224 && b <= 254 && b != 247)) c = static_cast<char>(b - 32);
  }
  return upper;
}

// Answers the 1-based position of the stressed letter, or 0 when there is no plain vowel. The last
// accented letter in the list wins outright. Otherwise the state machine walks the word from its
// end. For CASA, the final a sets FinalVowel, s moves to SeekPenultimate, and the a at 2 is the
// answer. For FALAR, r leads to FinalConsonant, so the answer is the a at 4.
int FindStress(std::string_view upperWord) {
  std::string word;
  for (char c : upperWord) word += Lower(c);
  const int n = static_cast<int>(word.size());
  for (int i = n; i >= 1; --i) {
    if (In(word[i - 1], "\xE0\xE1\xE2\xE3\xE9\xEA\xED\xF3\xF4\xF5\xFA")) return i;
  }
  constexpr std::string_view kPlain = "aeiouwy\xFC";
  if (std::none_of(word.begin(), word.end(), [&](char c) { return In(c, kPlain); })) return 0;
  enum State { End, FinalVowel, SeekPenultimate, PenultimateIU, FinalUVowel, PenultimateUIU, FinalU, FinalI,
               FinalUI, FinalConsonant, FinalM };
  State state = End;
  int answer = 0;
  for (int i = n; i >= 1; --i) {
    const char c = word[i - 1];
    const bool aeo = In(c, "aeo");
    switch (state) {
      // A final s leaves the state at End, so CASAS is stressed like CASA. For TEM, m leads to
      // FinalM and e gives 2.
      case End:
        if (aeo) answer = i, state = FinalVowel;
        else if (c == 'u') answer = i, state = FinalU;
        else if (c == 'i') answer = i, state = FinalI;
        else if (c == 's') state = End;
        else if (c == 'm') state = FinalM;
        else state = FinalConsonant;
        break;
      case FinalVowel:
        if (c == 'u') state = FinalUVowel;
        else if (In(c, kPlain)) return i;
        else state = SeekPenultimate;
        break;
      case SeekPenultimate:
        if (aeo) return i;
        if (c == 'i' || c == 'u') answer = i, state = PenultimateIU;
        break;
      case PenultimateIU:
        if (aeo) return i;
        if (c != 'u') return answer;
        state = PenultimateUIU;
        break;
      // For AGUA, the u after g belongs to the consonant, so the search goes on to the a at 1. For
      // RUA, the u at 2 is the answer.
      case FinalUVowel:
        if (c == 'g' || c == 'q') answer = i + 2, state = SeekPenultimate;
        else return i + 1;
        break;
      case PenultimateUIU:
        return c == 'g' || c == 'q' ? i + 2 : i + 1;
      // For PERU, the final u is kept as the answer because r is not a vowel.
      case FinalU:
        return In(c, "aeio") ? i : answer;
      case FinalI:
        if (aeo) answer = i;
        else if (c == 'u') state = FinalUI;
        else return answer;
        break;
      case FinalUI:
        return c == 'g' || c == 'q' ? i + 2 : i + 1;
      case FinalConsonant:
        if (In(c, kPlain)) return i;
        break;
      case FinalM:
        if (In(c, "iou")) return i;
        if (c == 'a' || c == 'e') answer = i, state = FinalVowel;
        else state = End;
        break;
    }
  }
  return answer;
}

// Letters that no rule matches are skipped and produce no phoneme. The stress mark goes on the
// first phoneme output once p + 1 reaches the stressed position. For example, in CASA with stress
// 2, the rule at C has p + 1 = 1, and the rule at A has 2, so A's first phoneme is marked.
std::vector<Phoneme> Transcribe(const RuleFiles& files, std::string_view text) {
  const std::string word = ApplyException(files, Upper(text));
  const int stress = IsUnstressedWord(word) ? 0 : FindStress(word);
  std::vector<Phoneme> phonemes;
  bool marked = false;
  std::size_t p = 0;
  while (p < word.size()) {
    const LetterRule* chosen = nullptr;
    auto list = files.rules.find(static_cast<unsigned char>(word[p]));
    if (list != files.rules.end()) {
      for (const LetterRule& rule : list->second) {
        if (word.compare(p, rule.focus.size(), rule.focus) == 0 && LeftMatches(rule.left, word, p) &&
            RightMatches(rule.right, word, p + rule.focus.size())) {
          chosen = &rule;
          break;
        }
      }
    }
    if (chosen == nullptr) {
      ++p;
      continue;
    }
    std::string current;
    bool currentStressed = false;
    auto close = [&] {
      if (!current.empty()) phonemes.push_back({current, currentStressed});
      current.clear();
      currentStressed = false;
    };
    // Only the first 11 characters of the output are used, and '&' separates the phonemes within
    // them.
    for (char c : chosen->output.substr(0, 11)) {
      if (!marked && stress > 0 && static_cast<int>(p) + 1 >= stress) marked = currentStressed = true;
      if (c == '&') close();
      else current += c;
    }
    close();
    p += chosen->focus.size();
  }
  return phonemes;
}

// Each line has the form LEFT(FOCUS)RIGHT=OUTPUT, and any '|' tail of the output is cut off. For
// example, "#(S)#=z" gives left #, focus S, right # and output z. A ';' counts as a comment only
// in the first column, and a blank line is reported. Rules are grouped by the first byte of their
// focus, in file order, which is the order Transcribe tries them.
std::vector<std::string> ReadRules(std::string_view text, RuleFiles& files) {
  std::vector<std::string> problems;
  for (const std::string& line : Lines(text)) {
    if (!line.empty() && line[0] == ';') continue;
    const std::string body = Trim(line);
    const std::size_t open = body.find('('), close = body.find(')'), equals = body.find('=');
    if (body.empty() || open == std::string::npos || close == std::string::npos || equals == std::string::npos ||
        !(open < close && close < equals)) {
      problems.push_back("a line outside the rule form: " + line);
      continue;
    }
    LetterRule rule{body.substr(0, open), body.substr(open + 1, close - open - 1),
                    body.substr(close + 1, equals - close - 1), body.substr(equals + 1)};
    // The length checks below apply to the output after the cut.
    rule.output = rule.output.substr(0, rule.output.find('|'));
    if (rule.focus.empty() || rule.left.size() > 5 || rule.focus.size() > 5 || rule.right.size() > 5 ||
        rule.output.size() > 11) {
      problems.push_back("a part too long or an empty focus: " + line);
      continue;
    }
    files.rules[static_cast<unsigned char>(rule.focus[0])].push_back(rule);
  }
  return problems;
}

// The whole line is upper-cased, alias included. On a duplicate, the first entry is kept and the
// second is reported.
std::vector<std::string> ReadExceptions(std::string_view text, RuleFiles& files) {
  std::vector<std::string> problems;
  for (const std::string& raw : Lines(text)) {
    if (raw.empty()) continue;
    const std::string line = Upper(raw);
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      problems.push_back("an exception without \"=\": " + raw);
      continue;
    }
    std::string alias = line.substr(equals + 1);
    alias = alias.substr(0, alias.find('|'));
    if (!files.exceptions.emplace(line.substr(0, equals), alias).second) {
      problems.push_back("a word twice: " + raw);
    }
  }
  if (files.exceptions.size() > 15000) problems.push_back("more than 15000 exceptions");
  return problems;
}

// If any of the three sections is missing, a single problem is returned and nothing is stored.
// Duration names are cut to two characters, and a later line overwrites an earlier one. Intonation
// lines are only checked, not stored.
std::vector<std::string> ReadProsody(std::string_view text, RuleFiles& files) {
  std::vector<std::string> problems;
  const std::vector<std::string> lines = Lines(text);
  auto durations = Section(lines, "[DURA\xC7\xC3O]");
  auto keys = Section(lines, "[CHAVES]");
  auto intonation = Section(lines, "[PROS\xD3" "DIA]");
  if (!durations || !keys || !intonation) return {"a section is missing"};
  for (const std::string& line : *durations) {
    const std::size_t equals = line.find('=');
    const std::string name = Trim(line.substr(0, equals)).substr(0, 2);
    const std::string value = equals == std::string::npos ? "" : Trim(line.substr(equals + 1));
    if (!IsNumber(value) || name.empty()) problems.push_back("a duration line: " + line);
    else files.durations[name] = std::stoi(value);
  }
  for (const std::string& line : *keys) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      problems.push_back("a key line: " + line);
      continue;
    }
    files.keyWords[Upper(Trim(line.substr(0, equals)))] = Upper(Trim(line.substr(equals + 1))).substr(0, 2);
  }
  for (const std::string& raw : *intonation) {
    const std::string line = Upper(raw);
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
      problems.push_back("an intonation line: " + raw);
      continue;
    }
    const std::string value = Trim(line.substr(equals + 1));
    if (line.starts_with("HERTZ=")) {
      if (!IsNumber(value)) problems.push_back("HERTZ: " + raw);
    } else if (line.starts_with("TABHERTZ=")) {
      int count = 0;
      std::istringstream numbers(value);
      // A field that is not a number adds 100, so any bad field breaks the count of ten. For
      // example, "1,2,x" counts 102.
      for (std::string number; std::getline(numbers, number, ',');) count += IsNumber(Trim(number)) ? 1 : 100;
      if (count != 10) problems.push_back("TABHERTZ needs ten numbers: " + raw);
    } else {
      // A value must be three characters: a digit or '?', then two digits. The key must contain
      // exactly two '|'.
      const bool digits = value.size() == 3 && std::all_of(value.begin() + 1, value.end(), [](char c) {
        return c >= '0' && c <= '9';
      }) && (value[0] == '?' || (value[0] >= '0' && value[0] <= '9'));
      const std::string fields = Trim(line.substr(0, equals));
      const bool shortFields = std::count(fields.begin(), fields.end(), '|') == 2;
      if (!digits || !shortFields) problems.push_back("an intonation line: " + raw);
    }
  }
  if (files.durations.size() > 100) problems.push_back("more than 100 durations");
  if (files.keyWords.size() > 1000) problems.push_back("more than 1000 key words");
  if (intonation->size() > 302) problems.push_back("more than 300 intonation lines");
  return problems;
}

// Lines starting with '!', '*' or ';' after trimming are skipped. Each other line must hold
// exactly two names separated by non-name characters, stored upper-cased as FIRST-SECOND. For
// example, "a  e" gives A-E, while a single name or anything trailing after the second is
// reported.
std::vector<std::string> ReadDefinitions(std::string_view text, RuleFiles& files) {
  std::vector<std::string> problems;
  for (const std::string& raw : Lines(text)) {
    const std::string line = Trim(raw);
    if (line.empty() || In(line[0], "!*;")) continue;
    std::size_t i = 0;
    auto run = [&] {
      std::string name;
      while (i < line.size() && IsNameChar(line[i])) name += line[i++];
      return name;
    };
    const std::string first = run();
    if (i < line.size()) ++i;
    while (i < line.size() && !IsNameChar(line[i])) ++i;
    const std::string second = run();
    if (first.empty() || second.empty() || i != line.size()) problems.push_back("a pair line: " + raw);
    else files.pairs.insert(Upper(first + "-" + second));
  }
  return problems;
}

// Keys are trimmed and upper-cased, while values are only trimmed. Duplicates are kept in file
// order.
std::vector<std::string> ReadAbbreviations(std::string_view text,
                                           std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::string> problems;
  for (const std::string& raw : Lines(text)) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || Trim(line.substr(0, equals)).empty()) {
      problems.push_back("an abbreviation without a key: " + raw);
      continue;
    }
    entries.emplace_back(Upper(Trim(line.substr(0, equals))), Trim(line.substr(equals + 1)));
  }
  if (entries.size() > 2000) problems.push_back("more than 2000 abbreviations");
  return problems;
}

// The four portug files are always read in the same order into one RuleFiles. Every file is tried
// even after one fails, so all problems are reported. The result is given only when all four could
// be read, and problems inside a file do not withhold it.
std::optional<RuleFiles> LoadFolder(const std::string& folder, std::vector<std::string>& problems) {
  RuleFiles files;
  using Reader = std::vector<std::string> (*)(std::string_view, RuleFiles&);
  const std::pair<const char*, Reader> readers[] = {
      {"portug.nrl", ReadRules}, {"portug.exc", ReadExceptions}, {"portug.pro", ReadProsody},
      {"portug.dfn", ReadDefinitions}};
  bool read = true;
  for (const auto& [name, reader] : readers) {
    std::optional<std::string> text = ReadFile(folder + "/" + name);
    if (!text) {
      problems.push_back(std::string(name) + " cannot be read");
      read = false;
      continue;
    }
    for (const std::string& problem : reader(*text, files)) problems.push_back(std::string(name) + ": " + problem);
  }
  if (!read) return std::nullopt;
  return files;
}

}  // namespace orfea_rules
