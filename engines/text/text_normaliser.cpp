/*
 * Turns Windows-1252 text into words a Portuguese voice can read, in one left-to-right pass of
 * normaliseText that picks a branch by the character at hand. Digits go to readNumber, which
 * gathers the value across thousands points and hands it to ordinalWords before an ordinal mark,
 * or to cardinalWords otherwise. Letters go to ReadWord and then to the abbreviation table held by
 * the Reading, and other characters pass through or are named by characterName. The Reading's
 * flags switch branches off, so that what a voice reads on its own is copied as written.
 */
#include "engines/text/text_normaliser.h"

#include <array>

#include "engines/orfea/orfea_text.h"
#include "platform/system/codepage.h"

using platform::operator""_cp;

namespace normaliser {

namespace {

using orfea::IsConsonant;
using orfea::IsDigit;
using orfea::IsLetter;
using orfea::Upper;

// Expansions longer than this are cut to their first 999 characters on loading.
constexpr std::size_t kLongestExpansion = 999;
// The reader keeps at most 15 digits in one number, the most the scale words can name;
// further digits begin the next number.
constexpr uint64_t kLargestGathered = 100000000000000ULL;  // 10^14: the value has 15 digits

const std::array<std::string_view, 10> kUnits = {
    "zero", "um", "dois", "três"_cp, "quatro", "cinco", "seis", "sete", "oito", "nove"};
const std::array<std::string_view, 10> kTeens = {
    "dez", "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
// Slots 0 and 1 stay empty: GroupWords writes no tens word for 0 and takes a tens digit of 1 from
// kTeens.
const std::array<std::string_view, 10> kTens = {
    "", "", "vinte", "trinta", "quarenta", "cinqüenta"_cp, "sessenta", "setenta", "oitenta", "noventa"};
const std::array<std::string_view, 10> kHundreds = {
    "", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos", "setecentos",
    "oitocentos", "novecentos"};
// One entry per three-digit group of a 15-digit number, from trillions down to units; the trailing
// blank lets the next group follow, and the units group takes no scale word.
const std::array<std::string_view, 5> kScaleSingular = {"trilhão "_cp, "bilhão "_cp, "milhão "_cp, "mil ", ""};
const std::array<std::string_view, 5> kScalePlural = {"trilhões "_cp, "bilhões "_cp, "milhões "_cp, "mil ", ""};
const std::array<std::string_view, 10> kOrdinalUnits = {
    "", "primeiro", "segundo", "terceiro", "quarto", "quinto", "sexto", "sétimo"_cp, "oitavo", "nono"};
const std::array<std::string_view, 10> kOrdinalTens = {
    "", "décimo"_cp, "vigésimo"_cp, "trigésimo"_cp, "quadragésimo"_cp, "quinquagésimo"_cp,
    "sexagésimo"_cp, "septuagésimo"_cp, "octagésimo"_cp, "nonagésimo"_cp};
const std::array<std::string_view, 10> kOrdinalHundreds = {
    "", "centésimo"_cp, "ducentésimo"_cp, "tricentésimo"_cp, "quadrigentésimo"_cp, "quingentésimo"_cp,
    "seiscentésimo"_cp, "septigentésimo"_cp, "octigentésimo"_cp, "nongentésimo"_cp};

// Names of the codes 32-126.
const std::array<std::string_view, 95> kAsciiNames = {
    "espaço"_cp, "exclamação"_cp, "aspas", "sustenido", "cifrão"_cp, "porcento", "é comercial"_cp,
    "apóstrofo"_cp, "abre parênteses"_cp, "fecha parênteses"_cp, "asterisco", "mais", "vírgula"_cp,
    "traço"_cp, "ponto", "barra", "zéro"_cp, "um", "dois", "três"_cp, "quatro", "cinco", "seis",
    "séte"_cp, "oito", "nóve"_cp, "dois pontos", "ponto e vírgula"_cp, "menor que", "igual",
    "maior que", "interrogação"_cp, "arrôba"_cp, "a", "bê"_cp, " sê"_cp, " dê"_cp, "é"_cp, "éfe"_cp,
    "jê"_cp, "agá"_cp, "i", "jóta"_cp, "cá"_cp, "éle"_cp, "ême"_cp, "êne"_cp, "ó"_cp, "pê"_cp, "quê"_cp,
    "érre"_cp, "ésse"_cp, "tê"_cp, "u", "vê"_cp, "dábliu"_cp, "xis", "ípsilon"_cp, "zê"_cp,
    "abre colchete", "barra invertida", "fecha colchete", "circunflexo", "sublinhado", "crase", "a",
    "bê"_cp, " sê"_cp, " dê"_cp, "é"_cp, "éfe"_cp, "jê"_cp, "agá"_cp, "i", "jota", "cá"_cp, "éle"_cp,
    "ême"_cp, "ene", "ó"_cp, "pê"_cp, "quê"_cp, "érre"_cp, "ésse"_cp, "tê"_cp, "u", "vê"_cp,
    "dábliu"_cp, "xis", "ípsilon"_cp, "zê"_cp, "abre chave", "barra vertical", "fecha chave", "til"};

// Names of the codes 161-220; 224-252 are named as the code 32 lower.
const std::array<std::string_view, 60> kHighNames = {
    "exclamação reversa"_cp, "centavos de dólar"_cp, "libras", "símbolo de moeda"_cp, "iene",
    "barra interrompida", "parágrafo"_cp, "trema", "copyright", "ordinal feminino", "Aspas esquerdas",
    "negação"_cp, "hífen"_cp, "Marca registrada", "mácron"_cp, "grau", "mais ou menos",
    "elevado ao quadrado", "elevado ao cubo", "acento agudo", "mi", "pi", "ponto no meio", "cedilha",
    "expoente um", "ordinal masculino", "aspas direitas", "um quarto", "um meio", "três quartos"_cp,
    "interrogação reversa"_cp, "A grave", "A agudo", "A circunflexo", "A com til", "A com trema",
    "A bola", "A É"_cp, "Cê cedilha"_cp, "É grave"_cp, "É agudo"_cp, "É circunflexo"_cp,
    "É com trema"_cp, "I grave", "I agudo", "I circunflexo", "I com trema", "Dê cortado"_cp,
    "N com til", "Ó grave"_cp, "Ó agudo"_cp, "Ó circunflexo"_cp, "Ó com til"_cp, "Ó tremado"_cp,
    "vezes", "Ó cortado"_cp, "U grave", "U agudo", "U circunflexo", "U com trema"};

// Blanks and the marks that shape phrasing; normaliseText copies these even when signs are not
// kept.
bool IsKeptPunctuation(char c) {
  return c == ' ' || c == '!' || c == '(' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';' ||
         c == '?';
}

// The word is compared in upper case with every key, so keys must be stored in upper case, as
// loadAbbreviations does; without a table no word is a key.
bool IsAbbreviationKey(const Reading& reading, std::string_view word) {
  if (reading.abbreviations == nullptr) return false;
  std::string key = Upper(word);
  for (const Abbreviation& entry : reading.abbreviations->entries) {
    if (entry.key == key) return true;
  }
  return false;
}

// The ASCII apostrophe and the Windows-1252 right single quote.
bool IsApostrophe(char c) { return c == '\'' || c == '\x92'; }

// Words for one three-digit group, empty for 000: 100 is cem, 101 is cento e um, 115 is cento e
// quinze and 120 is cento e vinte; "e" joins the words present.
std::string GroupWords(int hundreds, int tens, int units) {
  if (hundreds == 0 && tens == 0 && units == 0) return {};
  if (hundreds == 1 && tens == 0 && units == 0) return "cem";
  std::string out;
  if (hundreds != 0) {
    out += kHundreds[hundreds];
    if (tens == 0 && units == 0) return out;
    out += " e ";
  }
  if (tens == 1) {
    out += kTeens[units];
    return out;
  }
  if (tens != 0) {
    out += kTens[tens];
    if (units == 0) return out;
    out += " e ";
  }
  if (units != 0) out += kUnits[units];
  return out;
}

// Reads the word starting at `position` (a letter) and moves past it. An apostrophe between
// two letters joins them ("d'\xE1gua" is read "d\xE1gua").
std::string ReadWord(std::string_view text, std::size_t& position, const Reading& reading) {
  std::string word;
  bool consonantsOnly = true;
  while (position < text.size()) {
    char c = text[position];
    if (IsLetter(c)) {
      if (!IsConsonant(c)) consonantsOnly = false;
    } else if (IsApostrophe(c) && position + 1 < text.size() && IsLetter(text[position + 1])) {
      ++position;
      continue;
    } else if (c != '-' || !IsLetter(text[position - 1])) {
      break;
    }
    word += c;
    ++position;
  }
  // Only consonant-only words are spelled, and only when signs are not kept; a vowel anywhere
  // keeps the word whole.
  if (!consonantsOnly || reading.keepsSigns) return word;
  // A consonant-only abbreviation key followed by a full stop is left unspelled, so that
  // normaliseText can expand it or pass it on as written.
  if (position < text.size() && text[position] == '.' && IsAbbreviationKey(reading, word)) return word;
  std::string spelled;
  // Each letter is replaced by its name, so a word like PR is read as its letters.
  for (char c : word) spelled += characterName(static_cast<uint8_t>(c));
  return spelled;
}

// A number a voice that keeps digits reads itself: read as words, it would take no more than its
// digits (no thousands point, no ordinal mark). Hyphenated digit strings are kept too.
bool KeptAsDigits(std::string_view text, std::size_t position) {
  std::size_t end = position;
  while (end < text.size() && IsDigit(text[end])) ++end;
  // A hyphen after the digits makes a digit string, which is always kept.
  if (end < text.size() && text[end] == '-') return true;
  std::size_t read = position;
  readNumber(text, read);
  // readNumber on a copy of the position shows whether reading took more than the digits: 1.234 is
  // read past its thousands point and 2º past its mark, so both become words, while 007 or 12,5
  // stop at the run's end and stay digits. Stopping on a digit means the 15-digit limit split the
  // run.
  return read == end || (read < end && IsDigit(text[read]));
}

// Descending values with the subtractive pairs between them, so taking each as often as it fits
// writes the usual form: 1994 gives MCMXCIV.
constexpr std::pair<uint64_t, std::string_view> kRomanSymbols[] = {
    {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
    {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};

std::string RomanNumeral(uint64_t value) {
  std::string written;
  for (const auto& [amount, symbol] : kRomanSymbols) {
    for (; value >= amount; value -= amount) written += symbol;
  }
  return written;
}

// The value of the Roman numeral written as a word of capitals at `position`, 0 when there is
// none: only the usual way of writing a number from 1 to 3999 counts ("IIII" and "DIM" are no
// numerals), and of the lone letters only I, V and X, since "D." or "C." is more often a name's
// initial.
uint64_t RomanNumeralAt(std::string_view text, std::size_t position) {
  if (position >= text.size()) return 0;
  std::size_t end = position;
  while (end < text.size() && IsLetter(text[end])) ++end;
  std::string_view word = text.substr(position, end - position);
  // Fifteen letters is the longest usual numeral below 4000, MMMDCCCLXXXVIII for 3888.
  if (word.empty() || word.size() > 15 || (word.size() == 1 && word.find_first_of("IVX") == std::string_view::npos))
    return 0;
  uint64_t value = 0;
  std::string_view rest = word;
  for (const auto& [amount, symbol] : kRomanSymbols) {
    while (rest.starts_with(symbol)) {
      value += amount;
      rest.remove_prefix(symbol.size());
    }
  }
  // The letters are summed greedily and then written back, and only a word equal to its writing
  // counts: IIII sums to 4 but writes as IV, lower-case letters match no symbol and leave rest
  // non-empty, and MMMM writes back as itself, so value < 4000 is what shuts it out.
  return rest.empty() && value < 4000 && RomanNumeral(value) == word ? value : 0;
}

}  // namespace

bool loadAbbreviations(std::string_view path, AbbreviationTable& table) {
  // Cleared first, so a file that cannot be read leaves the table empty rather than holding
  // earlier entries.
  table.entries.clear();
  std::optional<std::vector<std::string>> lines = orfea::ReadLines(path);
  if (!lines) return false;
  for (const std::string& raw : *lines) {
    // Entries past kCapacity are dropped; blank and comment lines do not count toward it.
    if (table.entries.size() >= AbbreviationTable::kCapacity) break;
    std::string_view line = orfea::Trim(raw);
    if (line.empty() || line.front() == ';') continue;
    std::size_t equals = line.find('=');
    Abbreviation entry;
    // A line without "=" is stored with an empty key and the whole line as its expansion.
    if (equals == std::string_view::npos) {
      entry.expansion = std::string(line.substr(0, kLongestExpansion));
    } else {
      entry.key = Upper(orfea::Trim(line.substr(0, equals)));
      // The expansion is cut to kLongestExpansion before its blanks are trimmed.
      entry.expansion = std::string(orfea::Trim(line.substr(equals + 1).substr(0, kLongestExpansion)));
    }
    table.entries.push_back(std::move(entry));
  }
  return true;
}

// The first match in file order wins, so a later duplicate key is never used.
std::string lookupAbbreviation(const AbbreviationTable& table, std::string_view word) {
  std::string key = Upper(word);
  for (const Abbreviation& entry : table.entries) {
    if (entry.key == key) return entry.expansion;
  }
  return {};
}

std::string characterName(uint8_t code) {
  // Lower-case accented letters 224-252 share the names of their capitals 192-220: é (233) is read
  // as 201, "É agudo". Codes 0-31, 127-160, 221-223 and 253-255 have no name.
  if (code >= 224 && code <= 252) code = static_cast<uint8_t>(code - 32);
  if (code >= 32 && code <= 126) return std::string(kAsciiNames[code - 32]);
  if (code >= 161 && code <= 220) return std::string(kHighNames[code - 161]);
  return {};
}

std::string cardinalWords(uint64_t value) {
  if (value == 0) return "zero";
  std::string digits = std::to_string(value);
  // The value is padded to 15 digits and cut to its last 15, then read as five groups of three
  // from trillions down; readNumber never gathers more than 15 digits.
  if (digits.size() < 15) digits.insert(0, 15 - digits.size(), '0');
  digits = digits.substr(digits.size() - 15);
  std::vector<std::string> groups;
  for (int g = 0; g < 5; ++g) {
    const char* d = digits.data() + g * 3;
    std::string words = GroupWords(d[0] - '0', d[1] - '0', d[2] - '0');
    if (!words.empty() && !kScaleSingular[g].empty()) {
      // The scale word is singular only when the whole group is 001: 1000000 gives um milhão,
      // 2000000 dois milhões.
      bool single = d[0] == '0' && d[1] == '0' && d[2] == '1';
      words += ' ';
      words += single ? kScaleSingular[g] : kScalePlural[g];
    }
    if (!words.empty()) groups.push_back(std::move(words));
  }
  std::string out;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    // "e " goes only before the last group, and the scale words end in a blank: 1200000 gives um
    // milhão e duzentos mil.
    if (i > 0 && i + 1 == groups.size()) out += "e ";
    out += groups[i];
  }
  // A leading "um" is removed before mil but kept before milhão: 1234 becomes "mil e duzentos e
  // trinta e quatro".
  if (out.starts_with("um mil") && !out.starts_with("um milh")) out.erase(0, 3);
  return out;
}

std::string ordinalWords(uint64_t value, bool feminine) {
  // Ordinal words are built only below 2000; larger values fall back to the cardinal.
  if (value >= 2000) return cardinalWords(value);
  if (value == 0) return "zero";
  std::vector<std::string> words;
  // Below 2000 the thousands digit can only be 1, giving one milésimo.
  if (value / 1000 != 0) words.emplace_back("milésimo"_cp);
  if (value / 100 % 10 != 0) words.emplace_back(kOrdinalHundreds[value / 100 % 10]);
  if (value / 10 % 10 != 0) words.emplace_back(kOrdinalTens[value / 10 % 10]);
  if (value % 10 != 0) words.emplace_back(kOrdinalUnits[value % 10]);
  std::string out;
  for (std::string& word : words) {
    // Every ordinal word ends in o, so the feminine swaps that last letter: 23 gives vigésima
    // terceira.
    if (feminine) word.back() = 'a';
    if (!out.empty()) out += ' ';
    out += word;
  }
  return out;
}

std::string readNumber(std::string_view text, std::size_t& position) {
  std::string out;
  std::size_t end = position;
  bool hyphenated = false;
  // The run takes hyphens as well as digits, so a hyphen anywhere in it makes the whole run a
  // digit string.
  while (end < text.size() && (IsDigit(text[end]) || text[end] == '-')) {
    hyphenated = hyphenated || text[end] == '-';
    ++end;
  }
  // Each digit is named on its own and each hyphen read as traço, every word after a blank: 12-3
  // gives " um dois traço três".
  if (hyphenated) {
    for (; position < end; ++position) {
      out += ' ';
      out += text[position] == '-' ? "traço"_cp : kUnits[text[position] - '0'];
    }
    return out;
  }
  std::string zeros;
  // Each leading zero with a digit after it is spoken: 007 gives "zero zero sete", while a lone 0
  // is left to cardinalWords.
  while (position + 1 < text.size() && text[position] == '0' && IsDigit(text[position + 1])) {
    zeros += "zero ";
    ++position;
  }
  uint64_t value = 0;
  while (position < text.size()) {
    char c = text[position];
    if (IsDigit(c)) {
      if (value >= kLargestGathered) break;
      value = value * 10 + static_cast<uint64_t>(c - '0');
      ++position;
    } else if (c == '.' && position + 3 < text.size() && IsDigit(text[position + 1]) &&
               IsDigit(text[position + 2]) && IsDigit(text[position + 3]) &&
               (position + 4 == text.size() || !IsDigit(text[position + 4]))) {
      // A full stop followed by exactly three digits is a thousands point and is skipped:
      // 1.234.567 is one value, while 3.14 or 1.2345 stop at the point and normaliseText reads the
      // rest as a decimal part.
      ++position;
    } else {
      break;
    }
  }
  std::string_view rest = text.substr(position);
  // The ordinal readings move position past their mark and leave out the spoken leading zeros; the
  // plural forms add s, so 10os. gives décimos.
  auto ordinal = [&](bool feminine, std::size_t skip, bool plural) {
    position += skip;
    std::string words = ordinalWords(value, feminine);
    if (plural) words += 's';
    return words;
  };
  // º and ª are the Windows-1252 ordinal indicators; the written forms o., a., os. and as. take
  // their full stop with them.
  if (rest.starts_with("\xBA")) return ordinal(false, 1, false);
  if (rest.starts_with("\xAA")) return ordinal(true, 1, false);
  if (rest.starts_with("o.")) return ordinal(false, 2, false);
  if (rest.starts_with("a.")) return ordinal(true, 2, false);
  if (rest.starts_with("os.")) return ordinal(false, 3, true);
  if (rest.starts_with("as.")) return ordinal(true, 3, true);
  return zeros + cardinalWords(value);
}

std::string normaliseText(std::string_view input, const Reading& reading) {
  std::string named;
  // A text of one character is replaced by its name, so a lone ? is read as interrogação; the name
  // then goes through the loop like any text.
  if (input.size() == 1 && !reading.keepsSigns) {
    named = characterName(static_cast<uint8_t>(input[0]));
    input = named;
  }
  std::string out;
  std::size_t i = 0;
  while (i < input.size()) {
    char c = input[i];
    char next = i + 1 < input.size() ? input[i + 1] : '\0';
    bool hasNext = i + 1 < input.size();
    // A hyphen with a blank on each side is read as a comma, a pause, rather than named.
    if (c == '-' && i > 0 && input[i - 1] == ' ' && next == ' ' && !reading.keepsSigns) {
      out += ',';
      ++i;
    } else if (c == '-' && IsDigit(next)) {
      // The minus sign stays "-" only when its number stays as digits, so the voice reads sign and
      // digits together.
      out += reading.keepsDigits && KeptAsDigits(input, i + 1) ? "-" : "menos ";
      ++i;
    } else if (IsDigit(c) && reading.keepsDigits && KeptAsDigits(input, i)) {
      while (i < input.size() && (IsDigit(input[i]) || input[i] == '-')) out += input[i++];
    } else if (IsDigit(c)) {
      out += readNumber(input, i);
      out += ' ';
      // A comma or full stop followed by a digit after a number is read as vírgula or ponto, and
      // the digits after it as another number: 3,5 gives "três vírgula cinco ".
      while (i + 1 < input.size() && (input[i] == ',' || input[i] == '.') && IsDigit(input[i + 1])) {
        out += input[i] == ',' ? "vírgula "_cp : "ponto ";
        ++i;
        out += readNumber(input, i);
        out += ' ';
      }
    } else if (IsLetter(c)) {
      std::size_t start = i;
      std::string word = ReadWord(input, i, reading);
      std::string_view written = input.substr(start, i - start);
      // The key needs its full stop and a blank after it; the written form, apostrophes included,
      // is looked up rather than the spelled word, and the full stop is not written.
      if (i + 1 < input.size() && input[i] == '.' && input[i + 1] == ' ' && IsAbbreviationKey(reading, written)) {
        out += lookupAbbreviation(*reading.abbreviations, written);
        ++i;
        // "S\xE9c. XX", "Cap. IV": a Roman numeral that follows an abbreviation is its number.
        if (uint64_t value = RomanNumeralAt(input, i + 1); value != 0) {
          out += ' ' + cardinalWords(value);
          // Starting from the blank after the full stop, this moves past the numeral's letters, so
          // blank and numeral are replaced by a blank and the value's words: "Cap. IV" ends in
          // quatro.
          while (++i < input.size() && IsLetter(input[i])) {
          }
        }
      } else if (i < input.size() && (input[i] == '\xBA' || input[i] == '\xAA') &&
                 IsAbbreviationKey(reading, std::string(written) + input[i])) {
        // "n\xBA" ends in an ordinal sign where other abbreviations end in a full stop.
        out += lookupAbbreviation(*reading.abbreviations, std::string(written) + input[i]);
        // Steps past the ordinal sign, which the expansion replaces.
        ++i;
      } else {
        // The word as ReadWord gave it: spelled when consonant-only, with inner apostrophes
        // dropped.
        out += word;
      }
    } else if (input.substr(i).starts_with("...")) {
      // An ellipsis stays whole, with a blank after it, rather than going through the full-stop
      // branch below.
      out += "... ";
      i += 3;
    } else if (c == '.' && hasNext && next != ' ' && !reading.keepsSigns) {
      // A full stop inside text, as in site.com, is read as ponto; before a blank or at the end it
      // falls through and is kept for phrasing.
      out += " ponto ";
      ++i;
    } else if (IsKeptPunctuation(c) || (reading.keepsSigns && static_cast<uint8_t>(c) >= ' ')) {
      out += c;
      ++i;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      // Line ends and tabs become a blank only when signs are kept.
      if (reading.keepsSigns) out += ' ';
      ++i;
    } else {
      // Any other character is replaced by its name between blanks, e.g. % by " porcento "; a
      // character with no name leaves only the two blanks.
      out += ' ';
      out += characterName(static_cast<uint8_t>(c));
      out += ' ';
      ++i;
    }
  }
  return out;
}

}  // namespace normaliser
