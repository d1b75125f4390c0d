/*
 * End-to-end tests of the menu that an arrow key opens at the main prompt. Each test runs the
 * program in a sandbox on a string of keys, then checks the screen dump, the colour dump and the
 * log of what was spoken or played. Cells and Colour pick single screen cells out of those dumps
 * by 1-based row and column.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "session.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

constexpr int kMenuColumn = 42;  // just after the question of the main prompt
constexpr int kMenuRow = 3;

// `count` screen cells from column `col` of a row; the dump is UTF-8, one character a cell.
std::string Cells(const SessionResult& result, int row, int col, int count) {
  std::string text = Row(result, row);
  std::string cells;
  int cell = 1;
  // A character is its lead byte plus any continuation bytes (10xxxxxx), so "ã" in "Não" is two
  // bytes but one cell; `cell` counts characters and `at` counts bytes.
  for (std::size_t at = 0; at < text.size(); ++cell) {
    std::size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
      ++length;
    if (cell >= col && cell < col + count) cells += text.substr(at, length);
    at += length;
  }
  // A row shorter than the asked range is padded with spaces, so the result always has `count`
  // cells.
  for (; cell < col + count; ++cell) {
    if (cell >= col) cells += ' ';
  }
  return cells;
}

std::string Colour(const SessionResult& result, int row, int col) {
  // A row outside the dump gives an empty string instead of an out-of-range index.
  if (row < 1 || static_cast<std::size_t>(row) > result.colours.size()) return "";
  // The colour dump holds two characters per cell, so column 42 starts at offset 82.
  return result.colours[row - 1].substr(2 * (col - 1), 2);
}

TEST(ArrowMenu, AnArrowAtThePromptOpensTheRedMenuAndSaysTheFirstOption) {
  SessionSandbox sandbox;
  SessionResult result = sandbox.Run("<Down>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  const char* options[] = {"J - jogar   ", "C - criar   ", "I - importar", "E - editar  "};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Cells(result, kMenuRow + i, kMenuColumn, 12), options[i]);
    // White on red, the highlighted first option yellow.
    EXPECT_EQ(Colour(result, kMenuRow + i, kMenuColumn), i == 0 ? "4e" : "4f");
  }
  EXPECT_EQ(result.soundLog.back(), "speak J - jogar");
}

TEST(ArrowMenu, EachOptionIsHeardAsItIsReachedAndEnterChoosesIt) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/som/quadrilo/PZCRIAR.wav", SilentWave(100));
  sandbox.WriteDataFile("kirvas/cruzadas/testes/a.ecw", "");
  SessionResult result = sandbox.Run("<Down> <Down> <Down> <Enter>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  // Only the last five sounds are compared, so the log must hold at least five entries.
  std::vector<std::string> heard(result.soundLog.end() - 5, result.soundLog.end());
  // Importing starts by asking for a games folder.
  EXPECT_THAT(heard, ElementsAre("speak J - jogar", "sound PZCRIAR", "speak I - importar",
                                 "speak Escolha uma pasta de jogos", "speak testes"));
  EXPECT_EQ(Cells(result, kMenuRow + 3, 1, 26), "Escolha uma pasta de jogos");
}

TEST(ArrowMenu, EscapeInTheMenuEndsTheProgramAndRestoresTheScreenUnderIt) {
  SessionSandbox sandbox;
  // A run with no keys gives the screen under the menu; rows 1 to 24 must match it after Esc,
  // while row 25 holds the closing message.
  SessionResult before = sandbox.Run("");
  SessionResult after = sandbox.Run("<Down> <Esc>");
  EXPECT_EQ(after.exitCode, 0) << after.errorOutput;
  EXPECT_EQ(Row(after, 25), "Fim das palavras cruzadas");
  EXPECT_EQ(after.soundLog.back(), "speak Fim das palavras cruzadas");
  ASSERT_EQ(before.colours.size(), 25u);
  ASSERT_EQ(after.colours.size(), 25u);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Row(after, row), Row(before, row)) << "row " << row;
    EXPECT_EQ(after.colours[row - 1], before.colours[row - 1]) << "row " << row;
  }
}

TEST(ArrowMenu, EnterBeforeTheFirstOptionBeepsAndEndsLikeEscape) {
  SessionSandbox sandbox;
  SessionResult result = sandbox.Run("<F5> <Up> <Enter>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_THAT(result.soundLog, Contains("beep"));
  // Enter here must act like Esc, not announce an option that does nothing yet.
  EXPECT_THAT(result.soundLog, Not(Contains("speak Não foi implementado ainda")));
  EXPECT_EQ(result.soundLog.back(), "speak Fim das palavras cruzadas");
}

}  // namespace
