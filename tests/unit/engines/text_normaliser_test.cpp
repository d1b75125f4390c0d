/*
 * Tests the Portuguese text normaliser, which rewrites Windows-1252 text as words to be spoken,
 * under two option sets: Orfea, which sets only the abbreviation table, and the built-in voice,
 * which also keeps digits and signs. Each test writes an abbreviations file into its own folder
 * and loads it into the fixture's table before normalising; the table is then read through a
 * pointer in the options. Most checks are tables of labelled cases. Other tests call the
 * number-word, file-loading and character-name functions directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engines/text/text_normaliser.h"
#include "platform/system/codepage.h"
#include "tests/test_folder.h"

namespace {

using platform::operator""_cp;

// One table row: a label for failure messages, the input bytes and the exact expected output.
struct Reading {
  const char* what;
  std::string text;
  std::string expected;
};

class TextNormaliserTest : public ::testing::Test {
 protected:
  // Writes the bytes (Windows-1252) as a file of the test's folder and answers its path.
  std::string Write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path path = folder_ / name;
    // Binary mode writes the "\n" line ends and the high bytes unchanged.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  // Only the table is set, so numbers, signs and spelled letters are turned into words.
  std::string Orfea(std::string_view text) const {
    return normaliser::normaliseText(text, {.abbreviations = &table_});
  }
  // The built-in voice reads digits and signs from its recordings.
  std::string BuiltIn(std::string_view text) const {
    return normaliser::normaliseText(text, {.abbreviations = &table_, .keepsDigits = true, .keepsSigns = true});
  }

  TestFolder folder_;
  // Starts empty in each test, because gtest builds a new fixture per test, and must be loaded
  // before Orfea or BuiltIn expands anything.
  normaliser::AbbreviationTable table_;
};

TEST_F(TextNormaliserTest, NumbersSymbolsAndWordsReadAsTheyAreSpoken) {
  // ASSERT stops the test if the load fails, so no case runs against an empty table.
  ASSERT_TRUE(normaliser::loadAbbreviations(Write("a.abr", "SR=senhor\nN\xBA=n\xFAmero\nCAP=cap\xEDtulo\nAV=avenida\n"), table_));
  // Expected strings keep the normaliser's exact blanks, so doubled and trailing spaces are part
  // of each result; for example "MMMCMXCIX" is 1000+1000+1000+900+90+9 = 3999, while "IIII" is not
  // accepted as a numeral and stays as written.
  const std::vector<Reading> cases = {
      {"a negative number", "-5", "menos cinco "},
      {"a Roman numeral after an abbreviation", "Cap. XIV, fim", std::string("capítulo quatorze, fim"_cp)},
      {"the largest Roman numeral", "Cap. MMMCMXCIX", std::string("capítulo três mil e novecentos e noventa e nove"_cp)},
      {"a Roman numeral written otherwise", "Cap. IIII", std::string("capítulo IIII"_cp)},
      {"an initial after an abbreviation", "Av. D. Pedro", std::string("avenida  dê. Pedro"_cp)},
      {"a Roman numeral after a word", "Pedro II", "Pedro II"},
      {"a dash between blanks", "3 - 4", std::string("três  , quatro "_cp)},
      {"a decimal comma", "1,05", std::string("um vírgula zero cinco "_cp)},
      {"leading zeros", "007", "zero zero sete "},
      {"a thousands point at the end", "1.000", "mil  "},
      {"a thousands point before a word", "1.000 casas", "mil   casas"},
      {"a point before one digit", "2.5", "dois ponto cinco "},
      {"a point before four digits", "1.0000", "um ponto zero zero zero zero "},
      {"a feminine ordinal", "2\xAA", "segunda "},
      {"a plural ordinal", "21os.", std::string("vigésimo primeiros "_cp)},
      {"the largest ordinal", "1999\xBA", std::string("milésimo nongentésimo nonagésimo nono "_cp)},
      {"an ordinal read as a cardinal", "2500\xBA", "dois mil e quinhentos "},
      {"a telephone number", "3222-1234", std::string(" três dois dois dois traço um dois três quatro "_cp)},
      {"consonants only", "CPF", std::string(" sêpêéfe"_cp)},
      {"consonants with a hyphen", "BH-X", std::string("bêagátraçoxis"_cp)},
      {"an abbreviation", "Sr. Silva", "senhor Silva"},
      {"an abbreviation at the end stays", "Sr.", "Sr."},
      {"an abbreviation ending in an ordinal sign", "n\xBA 5", std::string("número cinco "_cp)},
      {"an ordinal sign after a word that is no key", "r\xBA", std::string("érre ordinal masculino "_cp)},
      {"a percentage", "50%", std::string("cinqüenta  porcento "_cp)},
      {"a lone question mark", "?", std::string("interrogação"_cp)},
      {"a lone character without a name", "\x80", ""},
      {"a character without a name after a symbol", "%\x80", " porcento   "},
      {"a point inside a word", "a.e", "a ponto e"},
      {"an ellipsis", "sim...", "sim... "},
      {"line ends and tabs are dropped", "sim\tnao\r\nsou", "simnaosou"},
      {"a word with vowels is kept", "Casa", "Casa"},
      {"an apostrophe inside a word", "d'\xE1gua", "d\xE1gua"},
      {"a typographic apostrophe inside a word", "d\x92\xE1gua", "d\xE1gua"},
      {"an apostrophe as a quote", "'sim", std::string(" apóstrofo sim"_cp)},
  };
  for (const Reading& c : cases) {
    // The label is attached to any failure inside this iteration, and EXPECT lets every remaining
    // case run.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Orfea(c.text), c.expected);
  }
}

// The built-in voice says plain numbers, signs and spelled letters from recordings and pauses at
// punctuation: those stay as written, the rest is read as Orfea reads it.
TEST_F(TextNormaliserTest, TheBuiltInVoiceKeepsWhatItReadsFromRecordings) {
  ASSERT_TRUE(normaliser::loadAbbreviations(Write("a.abr", "SR=senhor\nN\xBA=n\xFAmero\n"), table_));
  // Digits stay as written, but a thousands point and an ordinal sign still become words, so
  // "-1.000" gives "menos mil  ".
  const std::vector<Reading> cases = {
      {"a plain number", "casa 12", "casa 12"},
      {"leading zeros", "007", "007"},
      {"a telephone number", "3222-1234", "3222-1234"},
      {"a negative number", "-5", "-5"},
      {"cell names", "H A1 B3", "H A1 B3"},
      {"a thousands point", "1.000 pessoas", "mil   pessoas"},
      {"a negative thousand", "-1.000", "menos mil  "},
      {"a decimal comma", "1,5", "1,5"},
      {"a decimal point", "1.0", "1.0"},
      {"an ordinal", "o 1\xBA lugar", "o primeiro  lugar"},
      {"a feminine ordinal", "a 2\xAA vez", "a segunda  vez"},
      {"an abbreviation", "o Sr. Silva", "o senhor Silva"},
      {"an abbreviation ending in an ordinal sign", "n\xBA 5", std::string("número 5"_cp)},
      {"consonants only", "CPF e BH", "CPF e BH"},
      {"punctuation", "Sim, n\xE3o. Fim: (x); a - b? c!", "Sim, n\xE3o. Fim: (x); a - b? c!"},
      {"a point inside a word", "quadrilo.pzl", "quadrilo.pzl"},
      {"an ellipsis", "sim... n\xE3o", "sim...  n\xE3o"},
      {"a lone sign", "?", "?"},
      {"symbols", "50% & \x80", "50% & \x80"},
      {"line ends and tabs", "sim\r\nn\xE3o\tsou", "sim  n\xE3o sou"},
      {"an apostrophe inside a word", "d'\xE1gua", "d\xE1gua"},
      {"a typographic apostrophe inside a word", "d\x92\xE1gua", "d\xE1gua"},
      {"quotes", "'casa' \"sol\"", "'casa' \"sol\""},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BuiltIn(c.text), c.expected);
  }
}

TEST_F(TextNormaliserTest, CardinalsAndOrdinals) {
  // Round scale values end in a blank ("mil ", "um milhão "), and it must be matched exactly.
  const std::vector<std::pair<uint64_t, std::string>> cardinals = {
      {0, "zero"},
      {100, "cem"},
      {101, "cento e um"},
      {115, "cento e quinze"},
      {120, "cento e vinte"},
      {1000, "mil "},
      {1001, "mil e um"},
      {1234, "mil e duzentos e trinta e quatro"},
      {1000000, std::string("um milhão "_cp)},
      {2000000, std::string("dois milhões "_cp)},
      {2000001, std::string("dois milhões e um"_cp)},
      {1000000000000, std::string("um trilhão "_cp)},
  };
  // Streaming the value names the failing number.
  for (const auto& [value, words] : cardinals) EXPECT_EQ(normaliser::cardinalWords(value), words) << value;
  EXPECT_EQ(normaliser::ordinalWords(2, true), "segunda");
  EXPECT_EQ(normaliser::ordinalWords(0, false), "zero");
  // 1010 is read in parts: 1000 gives "milésimo" and 10 gives "décimo".
  EXPECT_EQ(normaliser::ordinalWords(1010, false), std::string("milésimo décimo"_cp));
  // Like "2500º" above, this ordinal comes back as the cardinal words.
  EXPECT_EQ(normaliser::ordinalWords(2000, false), "dois mil ");
}

TEST_F(TextNormaliserTest, ANumberOfSixteenDigitsIsNeverReadAsNothing) {
  // The scale words name 15 digits at most; the sixteenth begins the next number.
  std::string words = Orfea("1000000000000000");
  // The first 15 digits, 100000000000000, read "cem trilhões", and the sixteenth digit, 0, then
  // reads "zero".
  EXPECT_EQ(words, std::string("cem trilhões  zero "_cp));
  // Twenty-one nines are split the same way, and no part of them may come out as "zero".
  EXPECT_EQ(Orfea("999999999999999999999").find("zero"), std::string::npos);
}

TEST_F(TextNormaliserTest, AbbreviationsFileKeepsKeysInUpperCaseAndAtMostItsCapacity) {
  // Holds a ';' comment, a blank line, a padded key with CRLF, a lower-case accented key and a
  // line with no '='.
  std::string file = "; a comment\n\n  sr = senhor  \r\ndr\xE1=doutora\nsem igual\n";
  for (int i = 0; i < 2100; ++i) file += "K" + std::to_string(i) + "=x\n";
  ASSERT_TRUE(normaliser::loadAbbreviations(Write("a.abr", file), table_));
  // 2100 generated keys plus the three real entries exceed the capacity, so loading stops at
  // kCapacity.
  EXPECT_EQ(table_.entries.size(), normaliser::AbbreviationTable::kCapacity);
  // The file key "sr" is found by "sr" here and its accented neighbour by "DRÁ", so lookup matches
  // either case.
  EXPECT_EQ(normaliser::lookupAbbreviation(table_, "sr"), "senhor");
  EXPECT_EQ(normaliser::lookupAbbreviation(table_, "DR\xC1"), "doutora");
  // Index 2 is the line without '=': the comment and blank lines take no entry, and this line
  // becomes an expansion with an empty key.
  EXPECT_EQ(table_.entries[2].key, "");
  EXPECT_EQ(table_.entries[2].expansion, "sem igual");
  // The last generated key falls beyond the capacity and was never stored.
  EXPECT_EQ(normaliser::lookupAbbreviation(table_, "K2099"), "");
  EXPECT_EQ(normaliser::lookupAbbreviation(table_, "nada"), "");

  // A file that cannot be opened makes the load return false and leaves the table empty, clearing
  // the earlier entries.
  EXPECT_FALSE(normaliser::loadAbbreviations((folder_ / "missing").string(), table_));
  EXPECT_TRUE(table_.entries.empty());
}

TEST_F(TextNormaliserTest, CharacterNames) {
  // Letter names can start with a blank, as this one does.
  EXPECT_EQ(normaliser::characterName('C'), std::string(" sê"_cp));
  // Both cases of the cedilla letter give the same capitalised name.
  EXPECT_EQ(normaliser::characterName(0xE7), std::string("Cê cedilha"_cp));
  EXPECT_EQ(normaliser::characterName(0xC7), std::string("Cê cedilha"_cp));
  // Control codes, DEL and the other listed codes have no name and give an empty string.
  for (int code : {0, 31, 127, 160, 221, 223, 253, 255}) EXPECT_EQ(normaliser::characterName(static_cast<uint8_t>(code)), "") << code;
}

}  // namespace
