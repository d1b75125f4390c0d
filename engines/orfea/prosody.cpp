/*
 * Loads a prosody file's durations, key words and intonation rules, and a list of joinable phoneme
 * pairs, into one shared state, then runs three text stages over it. tokenise turns text into
 * "[cc]token" lines, taking each word's class from the sorted keys. assignIntonation gives each
 * line a three-digit code from the first rule whose class patterns match the line and its
 * neighbours. applyProsody turns phoneme lines into "name duration position frequency …" lines
 * from the durations, the hertz table and the pair list, and keeps the previous phoneme in the
 * shared state. With nothing loaded, every word gets class XX, every code is 555 and no pitch
 * target is written.
 */
#include "engines/orfea/prosody.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <optional>

#include "engines/orfea/orfea_text.h"
#include "platform/system/codepage.h"

using platform::operator""_cp;

namespace orfea {

namespace {

// The single state every function here reads and writes; ResetProsody replaces it whole, message
// shower and pair list included.
ProsodyState g_state;

// Used for a phoneme with no duration entry, for a duration value that cannot be read, and for a
// pause length that cannot be read.
constexpr int kUnknownDuration = 100;
// Percent applied to the stressed phoneme's duration and to every later phoneme of the word, until
// an empty line or a line with only the second mark sets it back to kPlainFactor.
constexpr int kStressFactor = 145;
constexpr int kPlainFactor = 100;
// Longer names, classes and patterns are cut to these lengths, not refused.
constexpr std::size_t kPhonemeLength = 2;
constexpr std::size_t kClassLength = 2;
constexpr std::size_t kPatternLength = 3;
// Durations and frequencies are kept far inside an int, whatever the factors.
constexpr double kLargestValue = 1e9;

void Show(std::string_view message) {
  if (g_state.showMessage) g_state.showMessage(message);
}

// Accepts only the whole trimmed text as an optional minus sign followed by digits. A plus sign,
// trailing text or a value outside int gives nothing.
std::optional<int> ParseInteger(std::string_view text) {
  text = Trim(text);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The lines of the section under `header`, up to the end of the file or the next "[" line,
// without the empty ones and the comments; nothing when the header is missing.
std::optional<std::vector<std::string_view>> Section(const std::vector<std::string>& lines, std::string_view header) {
  // The header is matched after trimming, so spaces around it are allowed; only the first matching
  // line counts.
  auto start = std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return Trim(line) == header; });
  if (start == lines.end()) return std::nullopt;
  std::vector<std::string_view> section;
  for (auto it = start + 1; it != lines.end(); ++it) {
    std::string_view line = *it;
    // The next header must start in the first column; an indented "[" line stays in the section as
    // data, and comment marks count only in the first column.
    if (line.starts_with('[')) break;
    if (line.empty() || line.front() == '*' || line.front() == ';') continue;
    section.push_back(line);
  }
  return section;
}

// A line without '=' refuses the whole file, but a bad or negative number only warns and uses
// kUnknownDuration. Entries past kDurationCapacity are dropped without a message, and duplicates
// are kept, with DurationOf using the first.
bool ReadDurations(const std::vector<std::string_view>& section) {
  for (std::string_view line : section) {
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      Show(std::string("Configuração da prosódia: fonema errado: "_cp) + std::string(line));
      return false;
    }
    TDuracao entry;
    // The name is trimmed and then cut to two characters, so "abc=80" is stored as "ab".
    entry.fonema = std::string(Trim(line.substr(0, equals)).substr(0, kPhonemeLength));
    std::optional<int> duration = ParseInteger(line.substr(equals + 1));
    if (!duration || *duration < 0) {
      Show(std::string("Configuração da prosódia: fonema errado: "_cp) + std::string(line));
      duration = kUnknownDuration;
    }
    entry.duracao = *duration;
    if (g_state.durations.size() < ProsodyState::kDurationCapacity) g_state.durations.push_back(std::move(entry));
  }
  return true;
}

bool ReadKeys(const std::vector<std::string_view>& section) {
  for (std::string_view line : section) {
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      Show(std::string("Configuração da prosódia: chave errada: "_cp) + std::string(line));
      return false;
    }
    TChave entry;
    entry.chave = Upper(Trim(line.substr(0, equals)));
    // Token lines hold the class in two characters.
    entry.classe = Upper(Trim(line.substr(equals + 1)).substr(0, kClassLength));
    // A one-character class is padded with a space, so "DE=P" gives "P ". Every token line then
    // has the four-character "[cc]" prefix that LineClass and assignIntonation count on.
    entry.classe.resize(kClassLength, ' ');
    if (g_state.keys.size() < ProsodyState::kKeyCapacity) g_state.keys.push_back(std::move(entry));
  }
  // Sorted so that tokenise can binary-search. The sort is not stable, so it is not fixed which of
  // two equal keys is found.
  std::sort(g_state.keys.begin(), g_state.keys.end(),
            [](const TChave& a, const TChave& b) { return a.chave < b.chave; });
  return true;
}

// A '?' is allowed only in the first place; assignIntonation replaces it with the previous code's
// last digit.
bool IsIntonationCode(std::string_view code) {
  if (code.size() != 3) return false;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!IsDigit(code[i]) && !(i == 0 && code[i] == '?')) return false;
  }
  return true;
}

// Reads ten comma-separated integers, one for each digit 0–9, and ignores anything after the
// tenth. Fewer than ten values, or any bad value, leaves tabHertz as it was: for "100,110" the
// third read gets empty text and returns.
void ReadTabHertz(std::string_view values) {
  std::array<int, 10> table{};
  for (int& entry : table) {
    std::size_t comma = values.find(',');
    std::optional<int> value = ParseInteger(values.substr(0, comma));
    if (!value) return;  // an incomplete table leaves the one in use
    entry = *value;
    values = comma == std::string_view::npos ? std::string_view{} : values.substr(comma + 1);
  }
  g_state.tabHertz = table;
}

// Each line is upper-cased first, so HERTZ= and TABHERTZ= match in any case and patterns compare
// with the upper-case classes. A rule with a bad code is skipped without a message; only a line
// without '=' refuses the file.
bool ReadIntonations(const std::vector<std::string_view>& section) {
  for (std::string_view raw : section) {
    std::string line = Upper(raw);
    std::string_view view = line;
    if (view.starts_with("HERTZ=")) {
      // A HERTZ value that cannot be read is ignored without a message, and the previous value
      // stays.
      if (std::optional<int> hertz = ParseInteger(view.substr(6))) g_state.hertz = *hertz;
      continue;
    }
    if (view.starts_with("TABHERTZ=")) {
      ReadTabHertz(view.substr(9));
      continue;
    }
    std::size_t equals = view.find('=');
    if (equals == std::string_view::npos) {
      Show(std::string("Configuração da prosódia: chave errada: "_cp) + line);
      return false;
    }
    TProsodia entry;
    entry.entonacao = std::string(Trim(view.substr(equals + 1)));
    // Later stages read a code's three characters as digits.
    if (!IsIntonationCode(entry.entonacao)) continue;
    std::string_view patterns = Trim(view.substr(0, equals));
    // Splits "previous|current|next" at the bars and cuts each part to three characters. Parts
    // that are missing stay empty and match any class, so "|SU" matches current class SU whatever
    // its neighbours are.
    std::string* fields[] = {&entry.anterior, &entry.atual, &entry.posterior};
    for (std::string* field : fields) {
      std::size_t bar = patterns.find('|');
      *field = std::string(patterns.substr(0, std::min(bar, kPatternLength)));
      patterns = bar == std::string_view::npos ? std::string_view{} : patterns.substr(bar + 1);
    }
    if (g_state.intonations.size() < ProsodyState::kIntonationCapacity) g_state.intonations.push_back(std::move(entry));
  }
  return true;
}

// Any other character separates two names on a definitions line.
bool IsDefinitionNameChar(char c) {
  return IsLetter(c) || c == '@' || c == '_' || c == '2';
}

// Builds the same upper-case "A-B" form that loadDefinitions stores and binary-searches for it, so
// the list must be loaded and sorted first.
bool IsListed(std::string_view first, std::string_view second) {
  std::string pair = Upper(std::string(first) + "-" + std::string(second));
  return std::binary_search(g_state.diphones.begin(), g_state.diphones.end(), pair);
}

// The class of a token line "[cc]token": its second and third characters.
std::string_view LineClass(std::string_view line) { return line.size() > 1 ? line.substr(1, 2) : std::string_view{}; }

// Linear search in which the first entry wins. The match is exact, so case matters here, unlike in
// the pair list.
int DurationOf(std::string_view phoneme) {
  for (const TDuracao& entry : g_state.durations) {
    if (entry.fonema == phoneme) return entry.duracao;
  }
  return kUnknownDuration;
}

// A non-digit gives 0, which applyProsody treats as no target.
int TabHertz(char digit) { return IsDigit(digit) ? g_state.tabHertz[static_cast<std::size_t>(digit - '0')] : 0; }

// Truncates toward zero, then clamps to 0..kLargestValue: 116.9 gives 116, and a negative product
// gives 0.
int Scaled(double value) { return static_cast<int>(std::clamp(std::trunc(value), 0.0, kLargestValue)); }

// The phoneme of a line without its stress marks.
std::string_view PhonemeName(std::string_view line) {
  // Strips at most one '>' and then one second mark, in that order, as applyProsody does.
  if (line.starts_with('>')) line.remove_prefix(1);
  if (line.starts_with('\xA8')) line.remove_prefix(1);
  return line;
}

// Sounds without voice carry no pitch: a target placed only on them is never heard.
bool IsVoiced(std::string_view phoneme) {
  // Names compare exactly. An empty name, and a pause starting with '_', count as voiceless.
  static constexpr std::string_view kVoiceless[] = {"p", "t", "k", "tS", "f", "s", "s2", "x", "r2"};
  return !phoneme.empty() && !phoneme.starts_with('_') &&
         std::find(std::begin(kVoiceless), std::end(kVoiceless), phoneme) == std::end(kVoiceless);
}

// For every line, whether it is the last voiced phoneme of its word (which ends at an
// empty line); one pass from the end.
std::vector<bool> LastVoicedOfWords(const std::vector<std::string>& lines) {
  std::vector<bool> last(lines.size(), false);
  bool voicedAfter = false;
  // Walking backwards, the first voiced line met after a word boundary is that word's last voiced
  // sound, and comment lines leave the flag alone. For "k","a","z","a","" the last "a" is marked
  // and the other lines are not.
  for (std::size_t i = lines.size(); i-- > 0;) {
    if (lines[i].empty()) {
      voicedAfter = false;
    } else if (lines[i][0] != ';' && IsVoiced(PhonemeName(lines[i]))) {
      last[i] = !voicedAfter;
      voicedAfter = true;
    }
  }
  return last;
}

// Whether the word of line i ends its phrase: no word follows before a pause, a mark or
// the end. Words follow as comment lines ";ccc|word".
bool EndsPhrase(const std::vector<std::string>& lines, std::size_t i) {
  // The first pause line ends the phrase. Otherwise the first word comment decides: a word
  // starting with a non-letter, such as punctuation, ends it. Phoneme lines in between are passed
  // over.
  for (std::size_t j = i + 1; j < lines.size(); ++j) {
    const std::string& line = lines[j];
    if (line.starts_with('_')) return true;
    if (line.size() > 5 && line[0] == ';' && line[4] == '|') return !IsLetter(line[5]);
  }
  return true;
}

// Whether the word of line i ends its phrase rising from its accent, as a question does:
// that word is said at the code's own height, whatever the phrase's decline, so that its
// accent is not lowered and its rise is heard.
bool RisesToPhraseEnd(const std::vector<std::string>& lines, std::size_t i, std::string_view code) {
  // Compares the code's characters as digits: "357" rises because 7 > 5, while "573" does not.
  return code[2] > code[1] && EndsPhrase(lines, i);
}

// Each stressed word of a phrase is said a little lower than the one before, down to a
// floor; a pause starts the next phrase high again.
constexpr double kDeclineSemitones = 1.5;
// Caps the decline. The first stressed word declines 0 semitones, the second 1.5, the third 3, and
// the fourth and later 4, since 4.5 is above the cap; that is a factor of 2^(-4/12) ≈ 0.79.
constexpr double kLowestDecline = 4.0;

}  // namespace

ProsodyState& Prosody() { return g_state; }

// The message shower and the pair list are dropped as well.
void ResetProsody() { g_state = ProsodyState{}; }

void SetProsodyMessageShower(MessageShower shower) { g_state.showMessage = std::move(shower); }

// Clears the durations, keys and intonations but not the pair list. Sections are read in the order
// durations, keys, prosody, and the first missing or refused one stops the load, leaving only what
// was read before it.
bool loadProsody(std::string_view path) {
  g_state.durations.clear();
  g_state.keys.clear();
  g_state.intonations.clear();
  g_state.hertz = ProsodyState::kDefaultHertz;
  // Zeroed here, so a file without a complete TABHERTZ line gives no pitch targets at all.
  g_state.tabHertz = {};
  std::optional<std::vector<std::string>> lines = ReadLines(path);
  if (!lines) {
    Show("Configuração da prosódia não foi achada"_cp);
    return false;
  }
  std::optional<std::vector<std::string_view>> durations = Section(*lines, "[DURAÇÃO]"_cp);
  if (!durations) {
    Show("Duração dos difones errada ou ausente"_cp);
    return false;
  }
  if (!ReadDurations(*durations)) return false;
  std::optional<std::vector<std::string_view>> keys = Section(*lines, "[CHAVES]");
  if (!keys) {
    Show("Prosódia: palavras chaves ausentes"_cp);
    return false;
  }
  if (!ReadKeys(*keys)) return false;
  std::optional<std::vector<std::string_view>> intonations = Section(*lines, "[PROSÓDIA]"_cp);
  if (!intonations) {
    Show("Prosódia: especificações ausentes"_cp);
    return false;
  }
  return ReadIntonations(*intonations);
}

// Each line gives one pair: the first run of name characters, then, after one skipped character
// and any further separators, the second run. A line holding a single name stores "A-" with an
// empty second name.
bool loadDefinitions(std::string_view path) {
  // The list starts empty even when the file cannot be read.
  clearDefinitions();
  std::optional<std::vector<std::string>> lines = ReadLines(path);
  if (!lines) return false;
  for (const std::string& raw : *lines) {
    std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '!' || line.front() == '*' || line.front() == ';') continue;
    std::size_t i = 0;
    auto run = [&] {
      std::size_t start = i;
      while (i < line.size() && IsDefinitionNameChar(line[i])) ++i;
      return line.substr(start, i - start);
    };
    while (i < line.size() && !IsDefinitionNameChar(line[i])) ++i;
    std::string_view first = run();
    if (i < line.size()) ++i;
    while (i < line.size() && !IsDefinitionNameChar(line[i])) ++i;
    std::string_view second = run();
    g_state.diphones.push_back(Upper(std::string(first) + "-" + std::string(second)));
  }
  // Sorted for IsListed's binary search; duplicates are kept.
  std::sort(g_state.diphones.begin(), g_state.diphones.end());
  return true;
}

void clearDefinitions() { g_state.diphones.clear(); }

// Starts with a "[--]" boundary line and adds another after each '!', '.' or '?'; spaces only
// separate tokens. With no keys loaded, "Oi, tu." gives "[--]", "[XX]Oi", "[,,],", "[XX]tu",
// "[..].", "[--]".
std::vector<std::string> tokenise(std::string_view text) {
  std::vector<std::string> lines = {"[--]"};
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    std::string classe;
    std::string token;
    // A run of two or more dots becomes a single "." token of class ".-", and it also ends the
    // sentence.
    if (text[i] == '.' && i + 1 < text.size() && text[i + 1] == '.') {
      while (i < text.size() && text[i] == '.') ++i;
      classe = ".-";
      token = ".";
    } else if (!IsLetter(text[i])) {
      // Any other non-letter is a token of its own, one character at a time, with itself doubled
      // as its class.
      classe = std::string(2, text[i]);
      token = std::string(1, text[i]);
      ++i;
    } else {
      std::size_t start = i;
      while (i < text.size() && IsLetter(text[i])) ++i;
      token = std::string(text.substr(start, i - start));
      std::string key = Upper(token);
      // The upper-cased word is looked up among the sorted keys, and a word not found gets class
      // "XX".
      auto found = std::lower_bound(g_state.keys.begin(), g_state.keys.end(), key,
                                    [](const TChave& entry, const std::string& k) { return entry.chave < k; });
      classe = found != g_state.keys.end() && found->chave == key ? found->classe : "XX";
    }
    lines.push_back("[" + classe + "]" + token);
    if (token.front() == '!' || token.front() == '.' || token.front() == '?') lines.emplace_back("[--]");
  }
  return lines;
}

// Empty lines are dropped before neighbours are taken, so neighbour classes come from the nearest
// non-empty lines. The first and last lines have an empty neighbour class, which only an empty
// pattern matches.
std::vector<std::string> assignIntonation(const std::vector<std::string>& tokenLines) {
  std::vector<std::size_t> present;
  for (std::size_t i = 0; i < tokenLines.size(); ++i) {
    if (!tokenLines[i].empty()) present.push_back(i);
  }
  std::vector<std::string> out;
  // Carries the previous code's last digit into a '?' first digit, starting from '5', so "?73"
  // after "358" becomes "873".
  char lastDigit = '5';
  for (std::size_t k = 0; k < present.size(); ++k) {
    std::string_view line = tokenLines[present[k]];
    std::string_view previous = k > 0 ? LineClass(tokenLines[present[k - 1]]) : std::string_view{};
    std::string_view next = k + 1 < present.size() ? LineClass(tokenLines[present[k + 1]]) : std::string_view{};
    std::string_view current = LineClass(line);
    // The level code used for a token that no rule matches.
    std::string code = "555";
    for (const TProsodia& entry : g_state.intonations) {
      if ((entry.anterior.empty() || entry.anterior == previous) && (entry.atual.empty() || entry.atual == current) &&
          (entry.posterior.empty() || entry.posterior == next)) {
        code = entry.entonacao;
        break;
      }
    }
    if (code[0] == '?') code[0] = lastDigit;
    lastDigit = code[2];
    // Output is "ccc|token", the token taken after its four-character "[cc]" prefix; "[--]" with
    // no matching rule gives "555|".
    out.push_back(code + "|" + std::string(line.size() > 4 ? line.substr(4) : std::string_view{}));
  }
  return out;
}

// Walks the list once, keeping a small state per word. A ";ccc|word" line sets the word's code and
// restarts stress; an empty line ends a word; any other line is a pause starting with '_' or a
// phoneme, possibly led by '>' for stress and by the second mark. Each phoneme or pause becomes
// "name duration" followed by zero to two "position frequency" pairs. A 50 ms bridging sound is
// written before any pair of sounds missing from the pair list.
std::vector<std::string> applyProsody(const std::vector<std::string>& phonemeList, double durationFactor,
                                      double pitchFactor) {
  std::vector<std::string> out;
  std::string code = "555";
  // 0 means the word's first phoneme is not yet seen, 1 before the stressed phoneme, 2 on the
  // stressed phoneme, and 3 after it.
  int stressState = 0;
  std::size_t wordLength = 0;
  int stressFactor = kPlainFactor;
  int stressedWords = 0;  // since the phrase began
  bool risesToEnd = false;
  const std::vector<bool> lastVoiced = LastVoicedOfWords(phonemeList);
  // Each call starts as if after a pause, so its first sound is checked as a pair with "_".
  g_state.previousPhoneme = "_";
  for (std::size_t i = 0; i < phonemeList.size(); ++i) {
    std::string line = phonemeList[i];
    // ";358|casa" sets code "358" and leaves ";casa", so wordLength is 5 because the ';' counts.
    if (line.size() >= 5 && line[0] == ';' && line[4] == '|') {
      code = line.substr(1, 3);
      line.erase(1, 4);
      wordLength = line.size();
      risesToEnd = RisesToPhraseEnd(phonemeList, i, code);
      stressState = 0;
    } else if (line.empty()) {
      stressFactor = kPlainFactor;
      g_state.currentPhoneme.clear();
    } else {
      // The factor set here also holds for the phonemes after the stressed one, until the word
      // ends or a line with only the second mark comes.
      if (line.front() == '>') {
        line.erase(0, 1);
        if (line.starts_with('\xA8')) line.erase(0, 1);
        stressFactor = kStressFactor;
        stressState = 2;
      } else if (line.front() == '\xA8') {
        line.erase(0, 1);
        stressFactor = kPlainFactor;
      }
      int64_t base = kUnknownDuration;
      std::string phoneme = line;
      // A pause restarts the phrase's decline. "_" alone means 100 ms, and "_ 250" takes its
      // number or 100 if unreadable. Any other pause name takes its own duration entry, and the
      // output name is always "_".
      if (line.starts_with('_')) {
        stressedWords = 0;
        if (line == "_") line = "_ 100";
        if (line.size() > 1 && line[1] == ' ') {
          base = ParseInteger(std::string_view(line).substr(2)).value_or(kUnknownDuration);
        } else {
          base = DurationOf(line);
        }
        phoneme = "_";
      } else {
        base = DurationOf(phoneme);
        if (stressState < 2) {
          // Phonemes before the stressed one are shortened in long words: to 80% above 13
          // characters and to 90% above 9. A 100 ms phoneme in ";paralelepipedo", which is 15
          // characters, becomes 80 ms.
          if (wordLength > 13) {
            base = base * 80 / 100;
          } else if (wordLength > 9) {
            base = base * 90 / 100;
          }
        }
      }
      g_state.currentPhoneme = phoneme;
      // Duration in ms is base × stressFactor × durationFactor / 100, truncated: base 80,
      // stressed, factor 1.0 gives 11600 / 100 = 116.
      int duration = Scaled(static_cast<double>(base) * stressFactor * durationFactor) / 100;
      line = phoneme + " " + std::to_string(duration);
      // The word's last pitch goes on its last voiced sound, so that a final rise or fall
      // is heard; when that is the stressed vowel, the vowel carries both.
      const bool endsHere = lastVoiced[i];
      std::vector<std::pair<int, char>> targets;
      // Positions are percents of the sound's length. The first phoneme takes the first digit at
      // 50. The stressed phoneme takes the second digit at 80, or the second at 30 and the third
      // at 90 when it is also the word's last voiced sound. A later last voiced sound takes the
      // third digit at 50.
      if (stressState == 0) {
        targets.emplace_back(50, code[0]);
        stressState = 1;
      } else if (stressState == 2) {
        if (endsHere) {
          targets.emplace_back(30, code[1]);
          targets.emplace_back(90, code[2]);
        } else {
          targets.emplace_back(80, code[1]);
        }
        stressState = 3;
        ++stressedWords;
      } else if (stressState == 3 && endsHere) {
        targets.emplace_back(50, code[2]);
      }
      // stressedWords was just counted, so the stressed phoneme and the phonemes after it use the
      // word's own rank: the second stressed word gives 2^(-1.5/12) ≈ 0.917.
      const double decline = std::exp2(-std::min(kDeclineSemitones * std::max(0, stressedWords - 1), kLowestDecline) / 12);
      for (const auto& [position, digit] : targets) {
        const int percent = TabHertz(digit);
        if (percent == 0) continue;
        // Frequency is percent × pitchFactor × hertz × decline / 100. A table value of 100, factor
        // 1.0, hertz 230 and no decline gives 230.
        const int frequency = Scaled(percent * pitchFactor * g_state.hertz * (risesToEnd ? 1.0 : decline)) / 100;
        line += " " + std::to_string(position) + " " + std::to_string(frequency);
      }
    }
    // When the pair of previous and current sound is not listed, a 50 ms sound is inserted first.
    // After "r2" it is a pause if "r2-_" is listed; otherwise it is "y" if the previous sound
    // joins "y", else a pause. The inserted sound's own pairs are not checked.
    if (!g_state.currentPhoneme.empty()) {
      const std::string& previous = g_state.previousPhoneme;
      if (!IsListed(previous, g_state.currentPhoneme)) {
        if (previous == "r2" && IsListed("r2", "_")) {
          out.emplace_back("_ 50");
        } else {
          out.emplace_back(IsListed(previous, "y") ? "y 50" : "_ 50");
        }
      }
      g_state.previousPhoneme = g_state.currentPhoneme;
    }
    out.push_back(std::move(line));
  }
  return out;
}

}  // namespace orfea
