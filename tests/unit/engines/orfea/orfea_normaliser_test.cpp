/*
 * Tests how orfea's normaliser turns digits, ordinal signs, symbols, abbreviations and words of
 * consonants only into spoken Portuguese, and how it loads its abbreviations file and names single
 * characters. normaliseText consults the abbreviation table, so the first test loads it before
 * reading any text. Accented expectations are built with _cp, so the text is in the code page the
 * normaliser compares against.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/orfea/text_normaliser.h"
#include "orfea_rule_files.h"
#include "platform/system/codepage.h"

namespace {

using platform::operator""_cp;

// A label for the trace, the text given and the exact expected reading, blanks included.
struct Reading {
  const char* what;
  std::string text;
  std::string expected;
};

class TextNormaliserTest : public OrfeaFilesTest {};

TEST_F(TextNormaliserTest, NumbersSymbolsAndWordsReadAsTheyAreSpoken) {
  // Keys are matched without regard to case, as "Sr." and "nº" show.
  ASSERT_TRUE(orfea::loadAbbreviations(Write("a.abr", "SR=senhor\nN\xBA=n\xFAmero\n")));
  // The doubled and trailing blanks in the expectations are part of the output and must match
  // exactly; a word with a vowel is kept, while consonants only are spelled letter by letter.
  const std::vector<Reading> cases = {
      {"a negative number", "-5", "menos cinco "},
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
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(orfea::normaliseText(c.text), c.expected);
  }
}

TEST_F(TextNormaliserTest, CardinalsAndOrdinals) {
  // 100 reads as cem but 101 as cento e um, and round thousands and millions keep a trailing
  // blank.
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
  for (const auto& [value, words] : cardinals) EXPECT_EQ(orfea::cardinalWords(value), words) << value;
  EXPECT_EQ(orfea::ordinalWords(2, true), "segunda");
  EXPECT_EQ(orfea::ordinalWords(0, false), "zero");
  // 1010 becomes milésimo décimo, while 2000 falls back to cardinal words.
  EXPECT_EQ(orfea::ordinalWords(1010, false), std::string("milésimo décimo"_cp));
  EXPECT_EQ(orfea::ordinalWords(2000, false), "dois mil ");
}

TEST_F(TextNormaliserTest, ANumberOfSixteenDigitsIsNeverReadAsNothing) {
  // The scale words name 15 digits at most; the sixteenth begins the next number.
  std::string words = orfea::normaliseText("1000000000000000");
  // The first fifteen digits give cem trilhões and the sixteenth, a 0, is read alone as zero.
  EXPECT_EQ(words, std::string("cem trilhões  zero "_cp));
  // Twenty-one nines, read in pieces of at most fifteen, never yield the word zero.
  EXPECT_EQ(orfea::normaliseText("999999999999999999999").find("zero"), std::string::npos);
}

TEST_F(TextNormaliserTest, AbbreviationsFileKeepsKeysInUpperCaseAndAtMostItsCapacity) {
  // A comment line and a blank line are skipped, blanks and the CR around key and value are
  // trimmed, and a line without "=" is still stored.
  std::string file = "; a comment\n\n  sr = senhor  \r\ndr\xE1=doutora\nsem igual\n";
  for (int i = 0; i < 2100; ++i) file += "K" + std::to_string(i) + "=x\n";
  ASSERT_TRUE(orfea::loadAbbreviations(Write("a.abr", file)));
  EXPECT_EQ(orfea::Abbreviations().entries.size(), orfea::AbbreviationTable::kCapacity);
  EXPECT_EQ(orfea::lookupAbbreviation("sr"), "senhor");
  EXPECT_EQ(orfea::lookupAbbreviation("DR\xC1"), "doutora");
  // Entries stay in file order, so the third is the line without "=", stored with an empty key and
  // the whole line as its expansion.
  EXPECT_EQ(orfea::Abbreviations().entries[2].key, "");
  EXPECT_EQ(orfea::Abbreviations().entries[2].expansion, "sem igual");
  // K2099 comes after the capacity is reached and is not stored.
  EXPECT_EQ(orfea::lookupAbbreviation("K2099"), "");
  EXPECT_EQ(orfea::lookupAbbreviation("nada"), "");

  EXPECT_FALSE(orfea::loadAbbreviations(Missing()));
  // A failed load leaves the table empty.
  EXPECT_TRUE(orfea::Abbreviations().entries.empty());
}

TEST_F(TextNormaliserTest, CharacterNames) {
  EXPECT_EQ(orfea::characterName('C'), std::string(" sê"_cp));
  EXPECT_EQ(orfea::characterName(0xE7), std::string("Cê cedilha"_cp));
  EXPECT_EQ(orfea::characterName(0xC7), std::string("Cê cedilha"_cp));
  // Control codes and some codes above 127 have no name and give an empty string.
  for (int code : {0, 31, 127, 160, 221, 223, 253, 255}) EXPECT_EQ(orfea::characterName(static_cast<uint8_t>(code)), "") << code;
}

}  // namespace
