/*
 * Checks spoken menus: MenuStart sets column, row and width, MenuAdd appends options with an
 * optional sound name, TypeApart queues keys, and MenuRun or PopupRun returns the 1-based option
 * chosen or 0 for none. Tests compare that result, MenuSelectedText, the sounds heard and screen
 * cells, attributes and cursor. Popups keep the cells under their box and put them back when run
 * ends. Menu state lives in Menus() and is cleared by ResetMenus in SetUp.
 */
#include "runtime/menus/menu.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/system/codepage.h"
#include "platform/console/message_loop.h"
#include "test_keys.h"
#include "wave_files.h"

namespace {

using platform::KeyEvent;
using platform::KeyName;
using platform::operator""_cp;
using Sounds = std::vector<std::string>;
using Texts = std::vector<std::string>;

const KeyEvent kEnter = Key(KeyName::Enter);
const KeyEvent kEscape = Key(KeyName::Escape);
const KeyEvent kDown = Key(KeyName::Down);
const KeyEvent kUp = Key(KeyName::Up);

// Non-ASCII texts use the _cp literal in both the options and the expected values, so both sides
// hold the same bytes.
const Texts kEight = {"um", "dois", std::string("três"_cp), "quatro", "cinco", "seis", "sete", "oito"};
const Texts kThree = {"um", "dois", std::string("três"_cp)};

// Builds "item 1" to "item count"; a count below 1 gives an empty list.
Texts Items(int count) {
  Texts items;
  for (int i = 1; i <= count; ++i) items.push_back("item " + std::to_string(i));
  return items;
}

class MenuTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    ResetMenus();
  }

  // An empty sound name makes each option be spoken from its text.
  static void AddAll(const Texts& texts) {
    for (const std::string& text : texts) MenuAdd("", text);
  }

  // The text of window row `row` from window column `col`, `length` cells long.
  static std::string Cells(int col, int row, int length) {
    std::string cells;
    for (int i = 0; i < length; ++i) cells += static_cast<char>(ScreenChar(col + i, row));
    return cells;
  }
};

// initial is the option highlighted and said before any key, 0 for none; expectedSelected is ""
// when nothing is chosen.
struct MenuCase {
  const char* what;
  Texts texts;
  int initial;
  std::vector<KeyEvent> keys;
  int expectedResult;
  std::string expectedSelected;
  Sounds expectedSounds;
};

TEST_F(MenuTest, KeysMoveTheSelectionAndTheOptionReachedIsHeard) {
  // A move past either end beeps and leaves the selection outside the list, so the next Up or Down
  // returns to the last or first option; an initial of 7, INT_MAX or -5 with three options starts
  // outside too. A typed character finds the next option whose first non-blank matches it,
  // ignoring case: "a" four times over Abacate, Amora, Banana gives Abacate, Amora, a beep, then
  // Abacate.
  const std::vector<MenuCase> cases = {
      {"page up before the first option, down then reaches it",
       kEight,
       5,
       {Key(KeyName::PageUp), kDown, kEnter},
       1,
       "um",
       {"speak cinco", "beep", "speak um"}},
      {"page down past the last option, up then reaches it",
       kEight,
       0,
       {kDown, Key(KeyName::PageDown), kUp, kEnter},
       8,
       "oito",
       {"speak um", "beep", "speak oito"}},
      {"page down within the list",
       Items(12),
       1,
       {Key(KeyName::PageDown), kEnter},
       11,
       "item 11",
       {"speak item 1", "speak item 11"}},
      {"home, end and their ctrl+page forms",
       kEight,
       4,
       {Key(KeyName::End), Key(KeyName::Home), CtrlKey(KeyName::PageDown), CtrlKey(KeyName::PageUp), kEnter},
       1,
       "um",
       {"speak quatro", "speak oito", "speak um", "speak oito", "speak um"}},
      {"typing an initial again finds the next option with it, then none, then the first",
       {"Abacate", "Amora", "Banana"},
       0,
       {Ch('a'), Ch('a'), Ch('a'), Ch('a'), kEnter},
       1,
       "Abacate",
       {"speak Abacate", "speak Amora", "beep", "speak Abacate"}},
      {"an option starting with blanks is found by its first non-blank",
       {"Abacate", "   banana"},
       0,
       {Ch('B'), kEnter},
       2,
       "   banana",
       {"speak    banana"}},
      {"digits and signs are initials",
       {"1 - Jogar", "2 - Criar", "+ Mais"},
       0,
       {Ch('2'), Ch('+'), kEnter},
       3,
       "+ Mais",
       {"speak 2 - Criar", "speak + Mais"}},
      {"an initial no option has goes past the end",
       {"Abacate", "Banana"},
       1,
       {Ch('z'), kUp, kEnter},
       2,
       "Banana",
       {"speak Abacate", "beep", "speak Banana"}},
      {"right spells the option",
       {"Sim", std::string("Não"_cp)},
       2,
       {Key(KeyName::Right), kEnter},
       2,
       std::string("Não"_cp),
       {"speak Não", "spell Não"}},
      {"other keys say the option again",
       {"um", "dois"},
       1,
       {Key(KeyName::F2), Ch('\xE9'), kEnter},
       1,
       "um",
       {"speak um", "speak um", "speak um"}},
      {"with no initial option nothing is heard until a key",
       kThree,
       0,
       {kDown, kEnter},
       1,
       "um",
       {"speak um"}},
      {"an initial option is heard at once", kThree, 3, {kEnter}, 3, std::string("três"_cp), {"speak três"}},
      {"escape on a highlighted option chooses nothing", kThree, 2, {kEscape}, 0, "", {"speak dois"}},
      {"enter past the last option chooses nothing",
       kThree,
       3,
       {kDown, kEnter},
       0,
       "",
       {"speak três", "beep", "beep"}},
      {"an initial option beyond the list",
       kThree,
       7,
       {kUp, kEnter},
       3,
       std::string("três"_cp),
       {"beep", "speak três"}},
      {"the largest initial number",
       kThree,
       std::numeric_limits<int>::max(),
       {kUp, kEnter},
       3,
       std::string("três"_cp),
       {"beep", "speak três"}},
      {"a negative initial number", kThree, -5, {kDown, kEnter}, 1, "um", {"beep", "speak um"}},
      {"an empty menu", {}, 1, {kEnter}, 0, "", {"beep", "beep"}},
  };
  // ResetMenus runs only once in SetUp, so each case calls MenuStart before adding its options.
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetHeard();
    MenuStart(1, 2, 20);
    AddAll(c.texts);
    TypeApart(c.keys);
    EXPECT_EQ(MenuRun(c.initial), c.expectedResult);
    EXPECT_EQ(MenuSelectedText(), c.expectedSelected);
    EXPECT_EQ(Heard(), c.expectedSounds);
  }
}

// A sound name with a wave file under root/som plays that file instead of the text; PZOSALVC has
// no file, so Down, Down, Up hear the file, the text, then the file again.
TEST_F(MenuTest, ARecordedMessageOfTheOptionWinsOverItsText) {
  std::filesystem::create_directories(directory_ / "root" / "som");
  const wavetest::Bytes wave = wavetest::WaveFile(1, 11025, 8, wavetest::Pattern(10));
  std::ofstream(directory_ / "root" / "som" / "PZOSALVA.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
  MenuStart(1, 1, 30);
  MenuAdd("PZOSALVA", "S - salvar jogo");
  MenuAdd("PZOSALVC", "O - salvar com outro nome");
  TypeApart({kDown, kDown, kUp, kEnter});
  EXPECT_EQ(MenuRun(0), 1);
  EXPECT_EQ(Heard(), (Sounds{"sound PZOSALVA", "speak O - salvar com outro nome", "sound PZOSALVA"}));
}

// On background 1 options get 0x1F and the chosen one 0x1E; the 10-cell width cuts the third
// option after "uma opção", and the cursor ends at column 1 below the last option.
TEST_F(MenuTest, OptionsAreWhiteOnTheCurrentBackgroundAndTheChosenOneYellow) {
  ClearWindow();
  SetBackColour(1);
  MenuStart(5, 3, 10);
  AddAll({"um", "dois", std::string("uma opção longa demais"_cp)});
  TypeApart({kEnter});
  EXPECT_EQ(MenuRun(2), 2);
  EXPECT_EQ(Row(3), "    um");
  EXPECT_EQ(Row(4), "    dois");
  // Full redraws cut every option to the menu's width.
  EXPECT_EQ(Row(5), std::string("    uma opção"_cp));
  EXPECT_EQ(ScreenAttr(5, 3), 0x1F);
  EXPECT_EQ(ScreenAttr(14, 3), 0x1F);
  EXPECT_EQ(ScreenAttr(5, 4), 0x1E);
  EXPECT_EQ(ScreenAttr(8, 4), 0x1E);
  // The highlight covers the text only, not the padding.
  EXPECT_EQ(ScreenAttr(9, 4), 0x1F);
  EXPECT_EQ(Console().currentAttr, 0x1F);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(CursorRow(), 6);
}

// The highlighted option runs past the menu width of 5 up to column 80 and stops there, and row 1
// still reading "marca" shows nothing scrolled.
TEST_F(MenuTest, AHighlightedOptionStopsAtTheRightEdgeInsteadOfScrollingTheScreen) {
  ClearWindow();
  ConsoleWrite("marca");
  MenuStart(70, kScreenRows, 5);
  MenuAdd("", "uma opção bem comprida"_cp);
  TypeApart({kEnter});
  EXPECT_EQ(MenuRun(1), 1);
  EXPECT_EQ(Row(1), "marca");
  EXPECT_EQ(Row(kScreenRows), std::string(69, ' ') + std::string("uma opção b"_cp));
}

// A row of -3 is taken as row 1, so the cursor ends on row 4.
TEST_F(MenuTest, AMenuRowAboveTheScreenBecomesTheFirstRow) {
  ClearWindow();
  MenuStart(1, -3, 10);
  AddAll(kThree);
  TypeApart({kEnter});
  EXPECT_EQ(MenuRun(1), 1);
  EXPECT_EQ(Row(1), "um");
  EXPECT_EQ(Row(3), std::string("três"_cp));
  EXPECT_EQ(CursorRow(), 4);
}

// expectedFirstShown is the item number drawn on row 20, the menu's first row.
struct ScrollCase {
  const char* what;
  int initial;
  std::vector<KeyEvent> keys;
  int expectedResult;
  int expectedFirstShown;
};

// Rows 20 to 25 show six of 30 items: option 6 fits, Down to 7 moves the list by one, End shows 25
// to 30, and PageUp from 30 puts 20 on the top row.
TEST_F(MenuTest, TheListScrollsToKeepTheSelectionAboveTheLastRow) {
  const std::vector<ScrollCase> cases = {
      {"the first rows", 6, {kEnter}, 6, 1},
      {"one past the last row", 6, {kDown, kEnter}, 7, 2},
      {"end shows the last options", 0, {Key(KeyName::End), kEnter}, 30, 25},
      {"home goes back to the top", 0, {Key(KeyName::End), Key(KeyName::Home), kEnter}, 1, 1},
      {"page up above the shown options", 0, {Key(KeyName::End), Key(KeyName::PageUp), kEnter}, 20, 20},
      {"an initial option far down", 30, {kEnter}, 30, 25},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearWindow();
    MenuStart(1, 20, 10);
    AddAll(Items(30));
    TypeApart(c.keys);
    EXPECT_EQ(MenuRun(c.initial), c.expectedResult);
    for (int row = 20; row <= kScreenRows; ++row) {
      int shown = c.expectedFirstShown + row - 20;
      EXPECT_EQ(Row(row), "item " + std::to_string(shown)) << "row " << row;
      EXPECT_EQ(ScreenAttr(1, row), shown == c.expectedResult ? 0x0E : 0x0F) << "row " << row;
    }
    EXPECT_EQ(CursorCol(), 1);
    EXPECT_EQ(CursorRow(), kScreenRows);
  }
}

TEST_F(MenuTest, InAPanelTheListScrollsAboveThePanelsLastRow) {
  ClearWindow();
  // Screen rows 3-25: the window's last row is 23.
  SetWindow(36, 3, 80, 25);
  // Only rows 20 to 23 are free, so option 5 on the last of them means the list starts at item 2.
  MenuStart(1, 20, 10);
  AddAll(Items(10));
  TypeApart({kEnter});
  EXPECT_EQ(MenuRun(5), 5);
  EXPECT_EQ(Cells(1, 20, 6), "item 2");
  EXPECT_EQ(Cells(1, 23, 6), "item 5");
  EXPECT_EQ(ScreenAttr(1, 23), 0x0E);
  EXPECT_EQ(CursorRow(), 23);
}

struct PlacementCase {
  const char* what;
  int col, row, width, height;
  int expectedLeft, expectedTop, expectedRight, expectedBottom;
};

// A box running off the screen is moved back on keeping its size, one larger than the screen is
// clipped: width 30 at column 60 becomes columns 50 to 79, height 22 at row 10 becomes rows 4 to
// 25. chars keeps one cell per box cell, e.g. 20 × 4 = 80.
TEST_F(MenuTest, APopupIsMovedToFitOnTheScreen) {
  const std::vector<PlacementCase> cases = {
      {"a box that fits", 10, 5, 20, 4, 10, 5, 29, 8},
      {"width 30 at column 60", 60, 1, 30, 3, 50, 1, 79, 3},
      {"height 22 at row 10", 1, 10, 10, 22, 1, 4, 10, 25},
      {"taller than the screen", 1, 10, 10, 30, 1, 1, 10, 25},
      {"wider than the screen", 10, 1, 100, 3, 1, 1, 80, 3},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    ResetMenus();
    PopupOpen(c.col, c.row, c.width, c.height, 4);
    ASSERT_TRUE(Menus().popup.has_value());
    const PopupBox& box = *Menus().popup;
    EXPECT_EQ(Menus().column, c.expectedLeft);
    EXPECT_EQ(Menus().row, c.expectedTop);
    EXPECT_EQ(box.left, c.expectedLeft);
    EXPECT_EQ(box.top, c.expectedTop);
    EXPECT_EQ(box.right, c.expectedRight);
    EXPECT_EQ(box.bottom, c.expectedBottom);
    EXPECT_EQ(box.chars.size(), static_cast<std::size_t>((c.expectedRight - c.expectedLeft + 1) *
                                                         (c.expectedBottom - c.expectedTop + 1)));
  }
}

// Every five cells get their own letter and colours, so any cell the popup fails to restore shows
// up in the comparison.
TEST_F(MenuTest, APopupGivesBackTheScreenColoursAndCursorExactly) {
  ClearWindow();
  for (int row = 1; row <= kScreenRows; ++row) {
    MoveCursor(1, row);
    for (int col = 1; col <= kScreenColumns; col += 5) {
      SetTextColour(static_cast<uint8_t>((row + col) % 16));
      SetBackColour(static_cast<uint8_t>((row * 3 + col) % 8));
      ConsoleWrite(std::string(5, static_cast<char>('A' + (row + col) % 26)));
    }
  }
  Console().currentAttr = 0x2A;
  // The cursor stands one past the last column, where writing leaves it.
  MoveCursor(kScreenColumns, 12);
  ConsoleWrite("x");
  const auto chars = Console().chars;
  const auto attrs = Console().attrs;
  const int cursorCol = Console().cursorCol;
  const int cursorRow = Console().cursorRow;

  // The box lands at column 50, row 4, so option 2 is painted at 0-based column 49, row 4, text 14
  // on background 4, the last PopupOpen argument.
  PopupOpen(60, 10, 30, 22, 4);
  AddAll(kThree);
  TypeApart({kDown, kEnter});
  EXPECT_EQ(PopupRun(), 2);
  EXPECT_EQ(MenuSelectedText(), "dois");
  EXPECT_EQ(Heard(), (Sounds{"speak um", "speak dois"}));

  bool drawnInTheBox = false;
  for (const PaintedRun& run : painted)
    if (run.col == 49 && run.row == 4 && run.chars.rfind("dois", 0) == 0 && run.text == 14 && run.back == 4)
      drawnInTheBox = true;
  EXPECT_TRUE(drawnInTheBox);
  // Cells, attributes, current attribute and cursor must all match the snapshot.
  EXPECT_TRUE(Console().chars == chars);
  EXPECT_TRUE(Console().attrs == attrs);
  EXPECT_EQ(Console().currentAttr, 0x2A);
  EXPECT_EQ(Console().cursorCol, cursorCol);
  EXPECT_EQ(Console().cursorRow, cursorRow);
  EXPECT_FALSE(Menus().popup.has_value());
}

// With no options PopupRun beeps twice, answers 0 and still restores the text under the box.
TEST_F(MenuTest, AnEmptyPopupAnswersNothingAndStillRestores) {
  ClearWindow();
  ConsoleWrite("texto por baixo");
  PopupOpen(1, 1, 10, 3, 4);
  TypeApart({kEscape});
  EXPECT_EQ(PopupRun(), 0);
  EXPECT_EQ(Row(1), "texto por baixo");
  EXPECT_EQ(Heard(), (Sounds{"beep", "beep"}));
}

struct ReserveCase {
  const char* what;
  int col, row, lines;
  int expectedRow;
  int expectedMarkRow;  // where the text written on the cursor's row went
};

// When cursor row plus lines passes the last row the screen scrolls by the excess and the cursor
// follows its text, keeping its column: from row 24, 3 lines reach 27, two past 25, so the cursor
// and "marca" end on row 22.
TEST_F(MenuTest, ReserveLinesMakesRoomBelowTheCursor) {
  const std::vector<ReserveCase> cases = {
      {"room enough", 10, 5, 3, 5, 5},
      {"near the bottom the screen scrolls", 10, 24, 3, 22, 22},
      {"on the last row", 10, 25, 7, 18, 18},
      {"none", 10, 7, 0, 7, 7},
  };
  for (const ReserveCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearWindow();
    MoveCursor(1, c.row);
    ConsoleWrite("marca");
    MoveCursor(c.col, c.row);
    ReserveLines(c.lines);
    EXPECT_EQ(CursorCol(), c.col);
    EXPECT_EQ(CursorRow(), c.expectedRow);
    EXPECT_EQ(Row(c.expectedMarkRow), "marca");
  }
}

}  // namespace
