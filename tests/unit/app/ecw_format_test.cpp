/*
 * Feeds ParseEcw small CRLF texts and checks the puzzle it fills and the reading it returns: the
 * 1-based line that stopped it, if any, and the lines it reported and passed over. A table of
 * cases covers header fields, the '* A' and '* D' word sections and the numbers that are refused.
 * Two more tests check which earlier fields survive a reading and how long values are cut.
 */
#include "app/import/formats/ecw_format.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/system/codepage.h"

namespace {

using platform::operator""_cp;

// Every line ends with CR LF, the last one too, so Lines({"A", "B"}) gives "A\r\nB\r\n".
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text += std::string(line) + "\r\n";
  return text;
}

// One empty row of the default 15 columns; expected rows are written as their letters plus the
// rest of this string.
const std::string kDots(15, '.');

// errorLine is the 1-based line expected to stop the reading, or nothing; ignored lists the
// reported lines in order; check is null where only the error is tested.
struct EcwCase {
  const char* name;
  std::string text;
  std::optional<int> errorLine;
  std::vector<std::string> ignored;
  std::function<void(const TPuzzle&)> check;
};

TEST(ParseEcw, FieldsSectionsAndTheValuesThatStopTheReading) {
  const std::vector<EcwCase> cases = {
      {"only word sections",
       Lines({"* A", "skip", "skip", "CASA: 3, 5: Moradia", "SOL:1,1:Astro rei", "", "* D", "x", "y",
              "CAL: 3, 5 : Branca", ""}),
       std::nullopt,
       {},
       [](const TPuzzle& p) {
         // With no Width or Height line the grid is 15 by 15. Entries read WORD: column, row:
         // clue, and an across word runs right from its cell, so CASA at 3, 5 fills columns 3 to 6
         // of row 5.
         EXPECT_EQ(p.Width, 15);
         EXPECT_EQ(p.Height, 15);
         EXPECT_EQ(p.Solution.Row(1), "SOL" + kDots.substr(3));
         EXPECT_EQ(p.Solution.Row(5), "..CASA" + kDots.substr(6));
         // CAL runs down from column 3, row 5: its C lands on the C of CASA, and A and L fill rows
         // 6 and 7.
         EXPECT_EQ(p.Solution.Row(6), "..A" + kDots.substr(3));
         EXPECT_EQ(p.Solution.Row(7), "..L" + kDots.substr(3));
         EXPECT_EQ(p.Solution.Row(15), kDots);
         EXPECT_EQ(p.Across.At(3, 5), "Moradia");
         EXPECT_EQ(p.Across.At(1, 1), "Astro rei");
         EXPECT_EQ(p.Down.At(3, 5), "Branca");
         // The file has no theme line, yet a fixed theme is expected.
         EXPECT_EQ(p.Theme, "Diversão"_cp);
       }},
      {"header fields, a width and a height cutting the rows",
       Lines({"; comentário", "Title:  Praia  ", "Author: Ana", "Copyright: 2020", "CodePage: 1252",
              "Width: 10", "Height: 8", "* A", "", "", "ABCDEFGHIJKL: 1, 2: Letras", "", "* D", "", "",
              "XYZ: 2, 7: Fim"}),
       std::nullopt,
       {},
       [](const TPuzzle& p) {
         EXPECT_EQ(p.Title, "Praia");
         EXPECT_EQ(p.Author, "Ana");
         EXPECT_EQ(p.MadeOn, "2020");
         EXPECT_EQ(p.Width, 10);
         EXPECT_EQ(p.Height, 8);
         // Width 10 cuts the 12-letter word to ten letters; Height 8 keeps the X and Y of XYZ,
         // which starts on row 7, and drops its Z.
         EXPECT_EQ(p.Solution.Row(2), "ABCDEFGHIJ");
         EXPECT_EQ(p.Solution.Row(7), ".X........");
         EXPECT_EQ(p.Solution.Row(8), ".Y........");
         EXPECT_EQ(p.Across.At(1, 2), "Letras");
       }},
      {"a word running past column 15 is cut and keeps its clue",
       Lines({"* A", "", "", "BANANA: 12, 1: Fruta"}),
       std::nullopt,
       {},
       [](const TPuzzle& p) {
         // Columns 12 to 15 take B, A, N, A and the rest is dropped, while the clue stays on cell
         // 12, 1.
         EXPECT_EQ(p.Solution.Row(1), kDots.substr(0, 11) + "BANA");
         EXPECT_EQ(p.Across.At(12, 1), "Fruta");
       }},
      {"a word running past row 15 is cut",
       Lines({"* D", "", "", "BANANA: 1, 13: Fruta"}),
       std::nullopt,
       {},
       [](const TPuzzle& p) {
         EXPECT_EQ(p.Solution.Row(15), "N" + kDots.substr(1));
         EXPECT_EQ(p.Down.At(1, 13), "Fruta");
       }},
      {"words copied as they stand, a later one over an earlier",
       Lines({"* A", "", "", "mar: 1, 1: Oceano", "", "* D", "", "", "Xi: 1, 1: Grito"}),
       std::nullopt,
       {},
       [](const TPuzzle& p) {
         // Letters keep their case, and the down word Xi, read later, writes its X over the m at
         // 1, 1.
         EXPECT_EQ(p.Solution.Row(1), "Xar" + kDots.substr(3));
         EXPECT_EQ(p.Solution.Row(2), "i" + kDots.substr(1));
       }},
      {"the two lines after a section are skipped even when they look like entries",
       Lines({"* D", "SOL: 1, 1: Astro", "MAR: 2, 1: Oceano", "LUA: 3, 1: Satélite"_cp}),
       std::nullopt,
       {},
       [](const TPuzzle& p) {
         // SOL and MAR are the two skipped lines, so only LUA is placed and cell 1, 1 has no clue.
         EXPECT_EQ(p.Solution.Row(1), "..L" + kDots.substr(3));
         EXPECT_EQ(p.Down.At(1, 1), "");
       }},
      {"an unknown line is reported and the reading goes on",
       Lines({"Grid:", "* A", "", "", "SOL: 1, 1: Astro", "", "title: praia"}),
       std::nullopt,
       {"Grid:", "title: praia"},
       [](const TPuzzle& p) { EXPECT_EQ(p.Solution.Row(1), "SOL" + kDots.substr(3)); }},
      {"a width that is a word",
       Lines({"Title: Praia", "; nota", "Width: dez", "Height: 8"}),
       3,
       {},
       nullptr},
      {"a width of 16", Lines({"Width: 16"}), 1, {}, nullptr},
      {"a height of 0", Lines({"Height: 0"}), 1, {}, nullptr},
      {"a negative height", Lines({"Height: -3"}), 1, {}, nullptr},
      {"a column that is no number", Lines({"* A", "", "", "SOL: a, 1: Astro"}), 4, {}, nullptr},
      {"a column of 16", Lines({"* A", "", "", "SOL: 1, 1: Astro", "SOL: 16, 1: Astro"}), 5, {}, nullptr},
      {"a row of 0", Lines({"* D", "", "", "SOL: 1, 0: Astro"}), 4, {}, nullptr},
      {"a huge row", Lines({"* D", "", "", "SOL: 1, 99999999999: Astro"}), 4, {}, nullptr},
      {"an entry without a colon", Lines({"* D", "", "", "SOL 1, 1"}), 4, {}, nullptr},
      {"an entry without a comma", Lines({"* D", "", "", "SOL: 1 1: Astro"}), 4, {}, nullptr},
  };
  for (const EcwCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPuzzle puzzle;
    puzzle.Title = "Anterior";
    EcwReading reading = ParseEcw(c.text, puzzle);
    EXPECT_EQ(reading.errorLine, c.errorLine);
    EXPECT_EQ(reading.ignoredLines, c.ignored);
    if (c.check) c.check(puzzle);
  }
}

// Only the fields the file sets replace earlier values; the theme is reset and the earlier clues
// are emptied.
TEST(ParseEcw, TitleAuthorAndDateKeepTheirValuesUnlessTheFileSetsThem) {
  TPuzzle puzzle;
  puzzle.Title = "Anterior";
  puzzle.Author = "Bia";
  puzzle.MadeOn = "1/1/2000";
  puzzle.Theme = "Outro";
  puzzle.Across.Set(5, 5, "velha");
  ParseEcw(Lines({"Author: Ana"}), puzzle);
  EXPECT_EQ(puzzle.Title, "Anterior");
  EXPECT_EQ(puzzle.Author, "Ana");
  EXPECT_EQ(puzzle.MadeOn, "1/1/2000");
  EXPECT_EQ(puzzle.Theme, "Diversão"_cp);
  EXPECT_EQ(puzzle.Across.At(5, 5), "") << "the clues of the puzzle before are gone";
}

// A 300-character title keeps its first 255 characters, and a 1200-character clue its first 999.
TEST(ParseEcw, LongValuesAreCutAsThePuzzleFileKeepsThem) {
  TPuzzle puzzle;
  ParseEcw(Lines({"Title: " + std::string(300, 't'), "* A", "", "", "SOL: 1, 1: " + std::string(1200, 'c')}),
           puzzle);
  EXPECT_EQ(puzzle.Title, std::string(255, 't'));
  EXPECT_EQ(puzzle.Across.At(1, 1), std::string(999, 'c'));
}

}  // namespace
