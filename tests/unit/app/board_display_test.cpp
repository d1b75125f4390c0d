/*
 * Tests DrawBoard and DrawFrame by reading back each screen cell's character and attribute from
 * the test console. SetUp first paints the screen white on green, so cells nothing drew can be
 * told apart from drawn ones. Expectations are parallel rows of characters and one-letter
 * attribute codes. The tests check that letters are raised, that separators show blank on blue,
 * that short rows and columns beyond the width behave as shown, the layout of the largest grid,
 * and that the current attribute ends at 0x0F.
 */
#include "app/board/board_display.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/puzzle/puzzle.h"
#include "console_fixture.h"
#include "platform/system/codepage.h"

namespace {

using platform::operator""_cp;

constexpr uint8_t kFrameAttr = 0x4E;      // yellow on red
constexpr uint8_t kCellAttr = 0xB0;       // black on light cyan
constexpr uint8_t kSeparatorAttr = 0x10;  // blue
constexpr uint8_t kUntouchedAttr = 0x2F;  // the screen before drawing: white on green

// Codes of the expected attribute patterns.
uint8_t AttrOf(char code) {
  switch (code) {
    case 'F':
      return kFrameAttr;
    case 'C':
      return kCellAttr;
    case 'S':
      return kSeparatorAttr;
    default:
      return kUntouchedAttr;
  }
}

// Rows are stored from 1, and a row may be shorter or longer than the width given to DrawBoard.
TGrid GridOf(const std::vector<std::string>& rows) {
  TGrid grid;
  for (std::size_t i = 0; i < rows.size(); ++i) grid.SetRow(static_cast<int>(i) + 1, rows[i]);
  return grid;
}

class BoardDisplayTest : public ConsoleTest {
 protected:
  // The green-backed clear produces the untouched attribute 0x2F. The background is then set back
  // to 0 before any drawing.
  void SetUp() override {
    ConsoleTest::SetUp();
    UseFullScreen();
    SetBackColour(2);
    ClearWindow();
    SetBackColour(0);
  }

  // Screen rows from `firstRow`, columns 1 on: the characters and the attribute codes.
  static void ExpectScreen(int firstRow, const std::vector<std::string>& chars,
                           const std::vector<std::string>& attrs) {
    for (std::size_t i = 0; i < chars.size(); ++i) {
      int row = firstRow + static_cast<int>(i);
      for (std::size_t j = 0; j < chars[i].size(); ++j) {
        int col = static_cast<int>(j) + 1;
        SCOPED_TRACE("column " + std::to_string(col) + ", row " + std::to_string(row));
        EXPECT_EQ(ScreenChar(col, row), static_cast<uint8_t>(chars[i][j]));
        EXPECT_EQ(ScreenAttr(col, row), AttrOf(attrs[i][j]));
      }
    }
  }
};

TEST_F(BoardDisplayTest, ASmallGridWithItsFrame) {
  // A lower-case letter, an unfilled cell, a blank cell and a short row.
  DrawBoard(3, 3, GridOf({"Ab*", "c. ", "E"}));
  ExpectScreen(2,
               {
                   "            ",
                   "   A B C    ",
                   " 1 A B   1  ",
                   " 2 C .   2  ",
                   " 3 E     3  ",
                   "   A B C    ",
                   "            ",
               },
               {
                   "............",
                   "FFFFFFFFFF..",
                   "FFCCCCSSFF..",
                   "FFCCCCCCFF..",
                   "FFCCSSSSFF..",
                   "FFFFFFFFFF..",
                   "............",
               });
  // Drawing leaves the current attribute at 0x0F, whatever the colours used for the board.
  EXPECT_EQ(Console().currentAttr, 0x0F);
}

TEST_F(BoardDisplayTest, TheFrameAloneLeavesTheCellsAlone) {
  DrawFrame(3, 2);
  ExpectScreen(3,
               {
                   "   A B C   ",
                   " 1       1 ",
                   " 2       2 ",
                   "   A B C   ",
                   "           ",
               },
               {
                   "FFFFFFFFFF.",
                   "FF......FF.",
                   "FF......FF.",
                   "FFFFFFFFFF.",
                   "...........",
               });
  EXPECT_EQ(Console().currentAttr, 0x0F);
}

// Separators, unfilled cells, upper- and lower-case letters and an accented small letter.
char LargeGridCell(int col, int row) {
  if ((col * 7 + row * 3) % 5 == 0) return '*';
  if ((col + 2 * row) % 11 == 0) return '.';
  if (col == row + 1) return "ç"_cp[0];
  if ((col + row) % 3 == 0) return static_cast<char>('a' + (col + row) % 26);
  return static_cast<char>('A' + (col * row) % 26);
}

// The expected display: a separator shows blank, and ç and lower-case letters are raised, ç to the
// code-page Ç.
char LargeGridShown(int col, int row) {
  char c = LargeGridCell(col, row);
  if (c == '*') return ' ';
  if (c == "ç"_cp[0]) return "Ç"_cp[0];
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

TEST_F(BoardDisplayTest, TheLargestGridFillsTheLeftOfTheScreen) {
  TGrid grid;
  for (int row = 1; row <= MaxSize; ++row) {
    std::string text;
    for (int col = 1; col <= MaxSize; ++col) text += LargeGridCell(col, row);
    grid.SetRow(row, text);
  }
  DrawBoard(MaxSize, MaxSize, grid);

  // The letter row spans 34 screen columns for the 15 columns A to O, two per cell plus two frame
  // columns on each side; screen column 35 must stay untouched.
  const std::string letters = "   A B C D E F G H I J K L M N O  ";
  for (int screenRow : {3, 19}) {
    SCOPED_TRACE("letters on row " + std::to_string(screenRow));
    EXPECT_EQ(std::string(ScreenRowText(screenRow - 1).substr(0, 35)), letters + " ");
    for (int col = 1; col <= 34; ++col) EXPECT_EQ(ScreenAttr(col, screenRow), kFrameAttr) << col;
    EXPECT_EQ(ScreenAttr(35, screenRow), kUntouchedAttr);
  }
  for (int row = 1; row <= MaxSize; ++row) {
    int screenRow = row + 3;
    SCOPED_TRACE("row " + std::to_string(row));
    // Row numbers are right-aligned in two columns and appear on both sides, at columns 1 to 2 and
    // 33 to 34.
    std::string number = row < 10 ? " " + std::to_string(row) : std::to_string(row);
    std::string_view line = ScreenRowText(screenRow - 1);
    EXPECT_EQ(std::string(line.substr(0, 2)), number);
    EXPECT_EQ(std::string(line.substr(32, 2)), number);
    for (int col : {1, 2, 33, 34}) EXPECT_EQ(ScreenAttr(col, screenRow), kFrameAttr) << col;
    for (int col = 1; col <= MaxSize; ++col) {
      SCOPED_TRACE("column " + std::to_string(col));
      bool separator = LargeGridCell(col, row) == '*';
      uint8_t attr = separator ? kSeparatorAttr : kCellAttr;
      // Column col of the grid is drawn at screen columns 2*col+1, always blank, and 2*col+2, the
      // shown letter; both carry the cell's attribute.
      EXPECT_EQ(ScreenChar(2 * col + 1, screenRow), ' ');
      EXPECT_EQ(ScreenChar(2 * col + 2, screenRow), static_cast<uint8_t>(LargeGridShown(col, row)));
      EXPECT_EQ(ScreenAttr(2 * col + 1, screenRow), attr);
      EXPECT_EQ(ScreenAttr(2 * col + 2, screenRow), attr);
    }
    EXPECT_EQ(ScreenAttr(35, screenRow), kUntouchedAttr);
  }
  // Row 20 lies below the bottom letter row on 19, so nothing may be drawn there.
  EXPECT_EQ(ScreenAttr(1, 20), kUntouchedAttr);
  EXPECT_EQ(Console().currentAttr, 0x0F);
}

TEST_F(BoardDisplayTest, ColumnsBeyondTheGridAreNeverDrawn) {
  // With width 3, only ABC of the six-letter row is drawn. Index 3 of ScreenRowText is screen row
  // 4, and column 11, just right of the frame, stays untouched.
  DrawBoard(3, 3, GridOf({"ABCDEF", "GHI", "JKL"}));
  EXPECT_EQ(std::string(ScreenRowText(3).substr(0, 11)), " 1 A B C 1 ");
  EXPECT_EQ(ScreenAttr(11, 4), kUntouchedAttr);
}

}  // namespace
