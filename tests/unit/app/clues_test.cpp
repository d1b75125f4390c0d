/*
 * Tests the clue tables, the rule that decides where words start, and the two clue dialogues.
 * SetClue, HasClue, GetClue and ClearClue keep one table per direction and ignore positions or
 * directions out of range. WordStarts reads the solution grid to find the words that begin at a
 * cell. EditClue offers the clue of a word starting at the given cell. VerifyClues reports words
 * lacking a clue and removes clues whose word is gone. The dialogue tests also require the whole
 * screen to be the window again afterwards and the puzzle to stay unmodified.
 */
#include "app/clues/clues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/board/board_display.h"
#include "app/puzzle/puzzle.h"
#include "console_fixture.h"
#include "platform/system/codepage.h"
#include "platform/console/message_loop.h"
#include "puzzle_grids.h"
#include "runtime/editor/line_editor.h"
#include "test_keys.h"

namespace {

using platform::KeyEvent;
using platform::KeyName;
using platform::operator""_cp;
using Sounds = std::vector<std::string>;

// The defaulted == lets whole clue lists be compared in EXPECT_EQ and searched in Without.
struct Clue {
  int col, row, direction;
  std::string text;
  bool operator==(const Clue&) const = default;
};
using Clues = std::vector<Clue>;

void LoadClues(const Clues& clues) {
  for (const Clue& clue : clues) SetClue(clue.col, clue.row, clue.direction, clue.text);
}

// Every clue of both tables, horizontal ones first, row by row.
Clues AllClues() {
  Clues clues;
  for (int direction : {kAcross, kDown}) {
    // Scanning every position up to MaxSize, not just the puzzle's size, also catches clues lying
    // outside the grid.
    for (int row = 1; row <= MaxSize; ++row) {
      for (int col = 1; col <= MaxSize; ++col) {
        if (HasClue(col, row, direction))
          clues.push_back({col, row, direction, GetClue(col, row, direction)});
      }
    }
  }
  return clues;
}

// One cell holds an across clue and a down clue independently. ClearClue removes only the
// direction it names, and 15,15 is a valid position.
TEST(ClueTables, EachDirectionKeepsItsOwnClues) {
  ResetPuzzle();
  SetClue(2, 3, kAcross, "Oceano");
  SetClue(2, 3, kDown, "Ruim");
  SetClue(15, 15, kDown, "Fim");
  EXPECT_EQ(AllClues(), (Clues{{2, 3, kAcross, "Oceano"}, {2, 3, kDown, "Ruim"}, {15, 15, kDown, "Fim"}}));
  EXPECT_EQ(Puzzle().Across.At(2, 3), "Oceano");
  EXPECT_EQ(Puzzle().Down.At(2, 3), "Ruim");

  ClearClue(2, 3, kAcross);
  EXPECT_EQ(AllClues(), (Clues{{2, 3, kDown, "Ruim"}, {15, 15, kDown, "Fim"}}));
  ClearAllClues();
  EXPECT_EQ(AllClues(), Clues{});
}

TEST(ClueTables, PositionsAndDirectionsOutsideTheTablesHoldNoClue) {
  ResetPuzzle();
  SetClue(1, 1, kDown, "Ruim");
  struct Case {
    const char* what;
    int col, row, direction;
  } cases[] = {
      {"column 16", 16, 1, kAcross}, {"column 0", 0, 1, kDown}, {"row 16", 1, 16, kDown},
      {"row -1", 1, -1, kAcross},    {"direction 2", 1, 1, 2},  {"direction -1", 1, 1, -1},
  };
  // Each out-of-range SetClue has to be dropped, and ClearClue there must not touch the clue at
  // A1, which is checked once all cases have run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetClue(c.col, c.row, c.direction, "fora");
    EXPECT_FALSE(HasClue(c.col, c.row, c.direction));
    EXPECT_EQ(GetClue(c.col, c.row, c.direction), "");
    ClearClue(c.col, c.row, c.direction);
  }
  EXPECT_EQ(AllClues(), (Clues{{1, 1, kDown, "Ruim"}}));
}

TEST(WordStarts, AWordNeedsTwoLettersAndUnfilledCellsEndIt) {
  // clang-format off
  LoadSolution({
      "AB*C.",
      "D.E F",
      "GH*IJ",
      "K",  // a short row: the rest of it is separators
  });
  // clang-format on
  Puzzle().Solution.SetRow(5, "LLLLL");  // left from an earlier puzzle, below the grid
  // A horizontal word needs two letters from the cell rightwards, a vertical one two letters
  // downwards. An unfilled cell ends a word just as a separator does. The C at D1 starts no across
  // word, since E1 is unfilled, but starts a down word through the blank at D2. The E at C2 starts
  // the across word E, blank, F. Row 5 lies below the four-row grid, so the K at A4 starts no
  // vertical word although an L is under it.
  struct Case {
    const char* what;
    int col, row;
    bool across, down;
  } cases[] = {
      {"a corner starts both words", 1, 1, true, true},
      {"a separator to the right, an unfilled cell below", 2, 1, false, false},
      {"a separator", 3, 1, false, false},
      {"a letter next to an unfilled cell starts no word that way", 4, 1, false, true},
      {"an unfilled cell", 5, 1, false, false},
      {"a letter below a letter", 1, 2, false, false},
      {"a blank counts as a letter", 3, 2, true, false},
      {"a blank inside both words", 4, 2, false, false},
      {"the last column starts no horizontal word", 5, 2, false, true},
      {"a word of two letters", 1, 3, true, false},
      {"after a separator, above the end of a short row", 4, 3, true, false},
      {"the last row starts no vertical word", 1, 4, false, false},
      {"beyond the end of a short row", 2, 4, false, false},
      {"outside the grid, left", 0, 1, false, false},
      {"outside the grid, right", 6, 1, false, false},
      {"outside the grid, below", 1, 16, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WordStart starts = WordStarts(c.col, c.row);
    EXPECT_EQ(starts.across, c.across);
    EXPECT_EQ(starts.down, c.down);
  }
}

// AB before the separator makes a word. C, alone at the end of row 1 with a separator below,
// starts neither.
TEST(WordStarts, TwoLettersBeforeASeparatorMakeAWordButOneLetterDoesNot) {
  LoadSolution({"AB*C", "****", "****"});
  EXPECT_TRUE(WordStarts(1, 1).across);
  EXPECT_FALSE(WordStarts(4, 1).across);
  EXPECT_FALSE(WordStarts(4, 1).down);
}

const KeyEvent kEnter = Key(KeyName::Enter);

// Each byte becomes one character key, so multi-byte text gives one key per byte.
std::vector<KeyEvent> Typed(std::string_view text) {
  std::vector<KeyEvent> keys;
  for (char c : text) keys.push_back(Ch(c));
  return keys;
}

// Appends to a copy, so scripts can be written as Typed(...) + std::vector{...}.
std::vector<KeyEvent> operator+(std::vector<KeyEvent> keys, const std::vector<KeyEvent>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

class ClueDialogTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    ResetLineEditor();
    ResetPuzzle();
    ClearWindow();  // the screen exists before any dialogue opens
  }

  // A panel row (1-based) as text, trailing blanks removed.
  static std::string PanelRow(int row) {
    // Panel row 1 is ScreenRowText(2), and the panel starts at offset 35. On an all-blank row,
    // find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
    std::string text(ScreenRowText(row + 1).substr(35));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  static bool FullScreenIsTheWindow() {
    const ConsoleState& c = Console();
    return c.windowLeft == 0 && c.windowTop == 0 && c.windowRight == kScreenColumns - 1 &&
           c.windowBottom == kScreenRows - 1;
  }
};

// Both words start at A1 and at C2; only a vertical one at D1; only a horizontal one at
// A3; none at B1, whose right-hand neighbour is not filled in yet.
const Rows kDialogGrid = {
    "AB.D",
    "C*EF",
    "GHIJ",
};

// A hundred characters; Enter with no editing must keep all of them.
const std::string kLongClue(100, 'x');

struct EditCase {
  const char* what;
  int col, row;
  Clues before;
  std::vector<KeyEvent> keys;
  Clues after;
  Sounds heard;
};

TEST_F(ClueDialogTest, EditingTheClueOfTheWordStartingAtACell) {
  // Each log holds, in order: the cell; the direction, asked only when both words start there; a
  // prompt to type a clue or to change the existing one; one "letter" per typed character; and
  // "Ok" on acceptance. Only h or H picks the horizontal word. Any other key, an arrow included,
  // picks the vertical one and is not typed into the clue. An emptied line keeps the old clue and
  // plays a sound instead of "Ok".
  const std::vector<EditCase> cases = {
      {"a separator", 2, 2, {}, {}, {}, {"speak B 2", "speak Impossível criar legenda aqui"}},
      {"a letter before an unfilled cell",
       2,
       1,
       {},
       {},
       {},
       {"speak B 1", "speak Impossível criar legenda aqui"}},
      {"only a vertical word starts",
       4,
       1,
       {},
       Typed("Rio") + std::vector{kEnter},
       {{4, 1, kDown, "Rio"}},
       {"speak D 1", "speak Vertical", "speak Digite a legenda", "letter 82", "letter 105", "letter 111",
        "speak Ok"}},
      {"only a horizontal word starts",
       1,
       3,
       {},
       Typed("Sol") + std::vector{kEnter},
       {{1, 3, kAcross, "Sol"}},
       {"speak A 3", "speak Horizontal", "speak Digite a legenda", "letter 83", "letter 111", "letter 108",
        "speak Ok"}},
      {"both start and h chooses the horizontal word",
       1,
       1,
       {},
       Typed("hMar") + std::vector{kEnter},
       {{1, 1, kAcross, "Mar"}},
       {"speak A 1", "speak Horizontal ou Vertical? ", "speak Horizontal", "speak Digite a legenda",
        "letter 77", "letter 97", "letter 114", "speak Ok"}},
      {"both start and H chooses the horizontal word",
       3,
       2,
       {},
       Typed("HMar") + std::vector{kEnter},
       {{3, 2, kAcross, "Mar"}},
       {"speak C 2", "speak Horizontal ou Vertical? ", "speak Horizontal", "speak Digite a legenda",
        "letter 77", "letter 97", "letter 114", "speak Ok"}},
      {"both start and any other key chooses the vertical word",
       1,
       1,
       {},
       Typed("vMar") + std::vector{kEnter},
       {{1, 1, kDown, "Mar"}},
       {"speak A 1", "speak Horizontal ou Vertical? ", "speak Vertical", "speak Digite a legenda",
        "letter 77", "letter 97", "letter 114", "speak Ok"}},
      {"an arrow chooses the vertical word and is not typed into the clue",
       1,
       1,
       {},
       std::vector{Key(KeyName::Up)} + Typed("Mar") + std::vector{kEnter},
       {{1, 1, kDown, "Mar"}},
       {"speak A 1", "speak Horizontal ou Vertical? ", "speak Vertical", "speak Digite a legenda",
        "letter 77", "letter 97", "letter 114", "speak Ok"}},
      {"an existing clue is offered for change",
       1,
       3,
       {{1, 3, kAcross, "Sol"}},
       {Key(KeyName::End), Ch('!'), kEnter},
       {{1, 3, kAcross, "Sol!"}},
       {"speak A 3", "speak Horizontal", "speak Modifique a legenda existente", "letter 33", "speak Ok"}},
      {"erasing an existing clue keeps it",
       1,
       3,
       {{1, 3, kAcross, "Sol"}},
       {Ctrl('y'), kEnter},
       {{1, 3, kAcross, "Sol"}},
       {"speak A 3", "speak Horizontal", "speak Modifique a legenda existente", "sound _CPOAPA"}},
      {"escape changes nothing",
       1,
       3,
       {{1, 3, kAcross, "Sol"}},
       Typed("Lua") + std::vector{Key(KeyName::Escape)},
       {{1, 3, kAcross, "Sol"}},
       {"speak A 3", "speak Horizontal", "speak Modifique a legenda existente", "click", "click", "letter 76",
        "letter 117", "letter 97", "speak Desistiu..."}},
      {"blanks around the text are trimmed, and tab ends the editing",
       4,
       1,
       {},
       Typed("  Rio ") + std::vector{Key(KeyName::Tab)},
       {{4, 1, kDown, "Rio"}},
       {"speak D 1", "speak Vertical", "speak Digite a legenda", "letter 32", "letter 32", "letter 82",
        "letter 105", "letter 111", "letter 32", "speak Ok"}},
      {"a longer clue from a file is kept whole",
       1,
       3,
       {{1, 3, kAcross, kLongClue}},
       {kEnter},
       {{1, 3, kAcross, kLongClue}},
       {"speak A 3", "speak Horizontal", "speak Modifique a legenda existente", "speak Ok"}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoadSolution(kDialogGrid);
    LoadClues(c.before);
    ForgetHeard();
    TypeApart(c.keys);
    EditClue(c.col, c.row);
    EXPECT_EQ(AllClues(), c.after);
    EXPECT_EQ(Heard(), c.heard);
    // Every queued key has to be consumed, including the one that picked the direction.
    EXPECT_FALSE(KeyWaiting());
    EXPECT_TRUE(FullScreenIsTheWindow());
    // Storing or keeping a clue must not mark the puzzle as modified.
    EXPECT_FALSE(Puzzle().Modified);
  }
}

TEST_F(ClueDialogTest, TheDialogIsWrittenOnThePanel) {
  LoadSolution(kDialogGrid);
  // Drawing the board puts its row 1 on screen row 4, beside panel row 2.
  DrawBoard(Puzzle().Width, Puzzle().Height, Puzzle().Solution);
  TypeApart(Typed("hMar") + std::vector{kEnter});
  EditClue(1, 1);
  EXPECT_EQ(PanelRow(1), "A 1");
  EXPECT_EQ(PanelRow(2), "Horizontal ou Vertical? h");
  EXPECT_EQ(PanelRow(3), "Horizontal");
  EXPECT_EQ(PanelRow(4), "");
  EXPECT_EQ(PanelRow(5), "Digite a legenda");
  EXPECT_EQ(PanelRow(6), "");
  EXPECT_EQ(PanelRow(7), "Mar");
  EXPECT_EQ(PanelRow(9), "Ok");
  // The board line " 1 A B . D 1" is 12 characters, and 23 blanks follow it, so the panel text
  // starts at offset 35, the one PanelRow cuts at.
  EXPECT_EQ(Row(4), " 1 A B . D 1" + std::string(23, ' ') + "Horizontal ou Vertical? h");
}

// A grid whose every word has its clue.
// clang-format off
const Rows kCheckedGrid = {
    "ABCDE",
    "F*G*H",
    "IJ*LM",
    "N*O*P",
    "QRSTU",
};
// clang-format on
const Clues kCheckedClues = {
    {1, 1, kAcross, "h A1"}, {1, 3, kAcross, "h A3"}, {4, 3, kAcross, "h D3"}, {1, 5, kAcross, "h A5"},
    {1, 1, kDown, "v A1"},   {3, 1, kDown, "v C1"},   {5, 1, kDown, "v E1"},   {3, 4, kDown, "v C4"},
};

// Drops every clue equal to one in removed and keeps the others in their order.
Clues Without(Clues clues, const Clues& removed) {
  std::erase_if(clues, [&](const Clue& clue) { return std::ranges::find(removed, clue) != removed.end(); });
  return clues;
}

// Appends to a copy; the surplus case expects VerifyClues to strip these back to kCheckedClues.
Clues With(Clues clues, const Clues& added) {
  clues.insert(clues.end(), added.begin(), added.end());
  return clues;
}

struct VerifyCase {
  const char* what;
  Rows grid;
  Clues before;
  Clues after;
  Sounds heard;
};

TEST_F(ClueDialogTest, CheckingReportsMissingCluesAndRemovesSurplusOnes) {
  const std::string title = "speak Verificação de legendas faltando ou sobrando";
  const std::string noError = "speak Nenhum erro detectado";
  const std::string adjusted = "speak Lista de legendas foi ajustada automaticamente";
  Rows separatorInE3 = kCheckedGrid;
  separatorInE3[2] = "IJ*L*";
  Rows separatorInB3 = kCheckedGrid;
  separatorInB3[2] = "I**LM";
  // The report keeps a fixed order: the title, then missing words (horizontal first, row by row),
  // then "adjusted" if a surplus clue was removed, then "no error" only when nothing is missing. A
  // separator at E3 leaves a lone L, so the D3 clue goes. It also splits column E into EH and PU,
  // so the new word at E4 is reported. An unfilled C1 makes DE at D1 a new word and leaves G alone
  // in column 3, so the C1 clue is removed.
  const std::vector<VerifyCase> cases = {
      {"every word has its clue", kCheckedGrid, kCheckedClues, kCheckedClues, {title, noError}},
      {"a separator typed into a word",
       separatorInE3,
       kCheckedClues,
       Without(kCheckedClues, {{4, 3, kAcross, "h D3"}}),
       {title, "speak VERTICAL E 4", adjusted}},
      {"only surplus clues",
       kCheckedGrid,
       With(kCheckedClues,
            {{2, 2, kAcross, "on a separator"}, {2, 1, kDown, "one letter"}, {5, 5, kAcross, "end"}}),
       kCheckedClues,
       {title, adjusted, noError}},
      {"a separator that leaves only surplus clues",
       separatorInB3,
       kCheckedClues,
       Without(kCheckedClues, {{1, 3, kAcross, "h A3"}}),
       {title, adjusted, noError}},
      {"missing clues are only reported, horizontal first, row by row",
       kCheckedGrid,
       {},
       {},
       {title, "speak HORIZONTAL A 1", "speak HORIZONTAL A 3", "speak HORIZONTAL D 3", "speak HORIZONTAL A 5",
        "speak VERTICAL A 1", "speak VERTICAL C 1", "speak VERTICAL E 1", "speak VERTICAL C 4"}},
      {"a cell not filled in yet",
       {"AB.DE", "F*G*H", "IJ*LM", "N*O*P", "QRSTU"},
       kCheckedClues,
       Without(kCheckedClues, {{3, 1, kDown, "v C1"}}),
       {title, "speak HORIZONTAL D 1", adjusted}},
  };
  for (const VerifyCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoadSolution(c.grid);
    LoadClues(c.before);
    ForgetHeard();
    VerifyClues();
    EXPECT_EQ(AllClues(), c.after);
    EXPECT_EQ(Heard(), c.heard);
    EXPECT_TRUE(FullScreenIsTheWindow());
    EXPECT_FALSE(Puzzle().Modified);
  }
}

TEST_F(ClueDialogTest, CheckingWritesItsReportOnThePanel) {
  Rows grid = kCheckedGrid;
  grid[2] = "IJ*L*";
  LoadSolution(grid);
  LoadClues(kCheckedClues);
  VerifyClues();
  // The screen holds code page bytes, hence _cp; the blank row 2 separates the title from the
  // first missing word, E4.
  EXPECT_EQ(PanelRow(1), "Verificação de legendas faltando ou sobrando"_cp);
  EXPECT_EQ(PanelRow(2), "");
  EXPECT_EQ(PanelRow(3), "VERTICAL E 4");
  EXPECT_EQ(PanelRow(4).substr(0, 17), "Lista de legendas");
}

}  // namespace
