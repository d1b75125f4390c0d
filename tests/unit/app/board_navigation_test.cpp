/*
 * Runs Navigate on scripted keys over a small crossword and checks four results: what the player
 * hears, the cell the cursor ends on, what the board holds and how many hints were used. StartGame
 * places the fixed solution kSolution, an optional partly filled board and the start cell. Run
 * then queues every key with TypeApart before Navigate reads them. The sound log holds tagged
 * strings. "letter N" carries the character code, for example 82 for the R at E2. In a new game
 * "click" marks an empty cell, and "beep" marks separators and edges.
 */
#include "app/play/board_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/board/board_display.h"
#include "app/play/play_puzzle.h"
#include "app/puzzle/puzzle.h"
#include "console_fixture.h"
#include "platform/system/codepage.h"
#include "platform/console/key_event.h"
#include "puzzle_grids.h"
#include "runtime/console/text_console.h"
#include "test_keys.h"

namespace {

using platform::operator""_cp;
using platform::KeyEvent;
using platform::KeyName;
using Sounds = std::vector<std::string>;

const KeyEvent kEnter = Key(KeyName::Enter);
const KeyEvent kEsc = Key(KeyName::Escape);
const KeyEvent kLeft = Key(KeyName::Left);
const KeyEvent kRight = Key(KeyName::Right);
const KeyEvent kUp = Key(KeyName::Up);
const KeyEvent kDown = Key(KeyName::Down);

// Five columns, three rows, the last row short: its columns 4 and 5 are no cells.
//   C A S A *
//   A * M A R
//   S O L
const Rows kSolution = {"CASA*", "A*MAR", "SOL"};

// Every walk starts with this announcement: a spoken greeting, a spoken lead-in, then the start
// cell tagged "position", e.g. "A1" for column 1, row 1.
Sounds Opening(const std::string& position) {
  return {"speak Navegando, F1 ajuda", "speak Você está em ", "position " + position};
}

// One scripted walk: start board and cell, whether typed letters may change the board, the keys,
// then the expected sounds, end cell, end board and hint count. Cases are brace-initialised in
// this field order, so a new field has to go in the same place in every case.
struct WalkCase {
  const char* what;
  Rows board;  // empty: the board as a new game has it
  int col, row;
  bool typingAllowed;
  std::vector<KeyEvent> keys;
  Sounds sounds;  // after the opening announcement
  int endCol, endRow;
  Rows endBoard;  // empty: the board as it started
  int hintsUsed;
};

class BoardNavigationTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    ResetPlay();
    UseFullScreen();
    ClearWindow();
  }

  // Loads kSolution and a new-game board, then gives clues to three words: the across word at A1
  // (CASA), the down word at A1 (CAS) and the down word at C1 (SML). Every other word has no clue,
  // which the Ctrl+Left case at E2 relies on. The rows of board overwrite board rows from row 1
  // down, so lower rows stay as the new game left them. The cursor is placed last.
  static void StartGame(const Rows& board, int col, int row) {
    LoadSolution(kSolution);
    ResetBoard();
    TPuzzle& p = Puzzle();
    p.Across.Set(1, 1, "Moradia");
    p.Down.Set(1, 1, "Caixa");
    p.Down.Set(3, 1, "Metal");
    for (std::size_t i = 0; i < board.size(); ++i) p.Board.SetRow(static_cast<int>(i) + 1, board[i]);
    p.CellCol = col;
    p.CellRow = row;
  }

  // Reads one string per row, from 1 to the puzzle height, in the same form as the case boards, so
  // whole boards compare with EXPECT_EQ.
  static Rows BoardRows() {
    Rows rows;
    for (int row = 1; row <= Puzzle().Height; ++row) rows.push_back(Puzzle().Board.Row(row));
    return rows;
  }

  void Run(const std::vector<WalkCase>& cases) {
    for (const WalkCase& c : cases) {
      SCOPED_TRACE(c.what);
      StartGame(c.board, c.col, c.row);
      // Captured before any key is read, so an empty endBoard means the walk must leave the board
      // exactly as it started.
      Rows startBoard = BoardRows();
      // Drops whatever setup logged, so the log begins with the walk's own opening.
      ForgetHeard();
      TypeApart(c.keys);
      Navigate(c.typingAllowed);
      // '@' is the character just before 'A', so '@' + col names the column: column 3, row 2 gives
      // "C2".
      Sounds expected = Opening(std::string(1, static_cast<char>('@' + c.col)) + std::to_string(c.row));
      expected.insert(expected.end(), c.sounds.begin(), c.sounds.end());
      EXPECT_EQ(Heard(), expected);
      EXPECT_EQ(Puzzle().CellCol, c.endCol);
      EXPECT_EQ(Puzzle().CellRow, c.endRow);
      EXPECT_EQ(BoardRows(), c.endBoard.empty() ? startBoard : c.endBoard);
      EXPECT_EQ(Puzzle().HintsUsed, c.hintsUsed);
    }
  }
};

// A move that would leave the grid gives three beeps, then the current cell again; a separator
// gives two beeps; Esc adds no sound. In the short-row case the walk starts on the L at C3
// ("letter 76"). Each Right then lands beyond row 3's three letters and beeps twice, ending at E3.
// A key the walk ignores re-reads the current cell. In the last case the start and the three
// ignored keys therefore give four clicks.
TEST_F(BoardNavigationTest, ArrowsMoveAndEveryCellIsHeard) {
  Run({
      {"right on the last column beeps three times and says the letter again",
       {"....*", ".*..R"},
       5,
       2,
       false,
       {kRight, kEsc},
       {"letter 82", "beep", "beep", "beep", "letter 82"},
       5,
       2,
       {},
       0},
      {"left on column 1 and up on row 1",
       {},
       1,
       1,
       false,
       {kLeft, kUp, kEsc},
       {"click", "beep", "beep", "beep", "click", "beep", "beep", "beep", "click"},
       1,
       1,
       {},
       0},
      {"down off the last row",
       {},
       2,
       3,
       false,
       {kDown, kEsc},
       {"click", "beep", "beep", "beep", "click"},
       2,
       3,
       {},
       0},
      {"a separator beeps twice",
       {},
       1,
       1,
       false,
       {kRight, kDown, kEsc},
       {"click", "click", "beep", "beep"},
       2,
       2,
       {},
       0},
      {"the end of a short row is a separator",
       {"CASA*", "A*MAR", "SOL"},
       3,
       3,
       false,
       {kRight, kRight, kEsc},
       {"letter 76", "beep", "beep", "beep", "beep"},
       5,
       3,
       {},
       0},
      {"end, page up, home and page down",
       {"C...*"},
       3,
       2,
       false,
       {Key(KeyName::End), Key(KeyName::PageUp), Key(KeyName::Home), Key(KeyName::PageDown), kEsc},
       {"click", "click", "beep", "beep", "letter 67", "click"},
       1,
       3,
       {},
       0},
      {"other keys do nothing",
       {},
       1,
       1,
       false,
       {Key(KeyName::Insert), Ch('1'), Key(KeyName::Tab), kEsc},
       {"click", "click", "click", "click"},
       1,
       1,
       {},
       0},
  });
}

// Enter reads the across word and then the down word through the cell, each with its clue, its
// length and its letters, and leaves the cursor where it was. At C1 with board "CA.A*" the across
// word is partly filled and is spelled "CA.A". The down word C1 to C3 has no letter yet, so only
// its length is said. The final click is the cell read again. On a separator, Enter says the
// position and beeps instead of reading words.
TEST_F(BoardNavigationTest, PositionAndWordsAreRead) {
  Run({
      {"enter on a separator says the position and beeps twice",
       {},
       5,
       1,
       false,
       {kEnter, kEsc},
       {"beep", "beep", "position E1", "beep", "beep", "beep", "beep"},
       5,
       1,
       {},
       0},
      {"enter reads both words and leaves the cell where it was",
       {"CA.A*"},
       3,
       1,
       false,
       {kEnter, kEsc},
       {"click", "position C1", "click", "speak Horizontal", "speak Moradia", "click", "speak 4 caracteres",
        "spell CA.A", "beep", "speak Vertical", "speak Metal", "click", "speak 3 caracteres", "beep",
        "click"},
       3,
       1,
       {},
       0},
      {"f5 and ctrl+L say the position",
       {},
       2,
       3,
       false,
       {Key(KeyName::F5), Ctrl('l'), kEsc},
       {"click", "position B3", "click", "position B3", "click"},
       2,
       3,
       {},
       0},
      {"f1 says the help",
       {},
       1,
       1,
       false,
       {Key(KeyName::F1), kEsc},
       {"click",
        "speak Seta: move o cursor e fala letra",
        "speak F5:   Informa posição",
        "speak F6:   Dá dica sobre a letra nesta posição",
        "speak Enter:   Informa as palavras horizontais e verticais desta posição",
        "speak Control esquerda ou cima: le palavra horizontal ou vertical",
        "speak Control direita ou baixo: avança para o fim da palavra horizontal ou vertical",
        "speak Escape: termina",
        "speak Control K, W: confere a letra, a palavra",
        "speak Control V: revela a palavra (conta dicas)",
        "speak Control N: próxima palavra em aberto",
        "speak Control X: legenda e padrão da cruzada",
        "speak Control P: padrão da palavra",
        "speak Control T: relógio; Control R: repete",
        "speak Control F: procura palavras",
        "speak Home, End, PgUp, PgDn: vai às bordas",
        "speak Letra: escreve na casa",
        "speak F1: ajuda; Control F1: o que faz uma tecla",
        "speak No campo de resposta: Control K W V P X T R",
        "click"},
       1,
       1,
       {},
       0},
  });
}

// Ctrl+Left and Ctrl+Up speak the word through the cell and move to its first letter. Ctrl+Right
// and Ctrl+Down move to its last letter in silence. A fully filled word is spoken whole ("speak
// CASA"). A partly filled one is spelled with dots for its gaps ("spell C.S"). An empty one gets
// neither. D1 is followed by the separator at E1, so a second Ctrl+Right stays on D1. D3 lies
// beyond the short row 3, so Ctrl+Down from D1 stops at D2.
TEST_F(BoardNavigationTest, CtrlArrowsReadWordsAndJumpToTheirEnds) {
  Run({
      {"ctrl+left in the middle of a full word speaks it and stays on its first letter",
       {"CASA*"},
       3,
       1,
       false,
       {CtrlKey(KeyName::Left), kEsc},
       {"letter 83", "speak Horizontal", "speak Moradia", "click", "speak 4 caracteres", "speak CASA", "beep",
        "letter 67"},
       1,
       1,
       {},
       0},
      {"an empty word without a clue is announced but not spelled",
       {},
       5,
       2,
       false,
       {CtrlKey(KeyName::Left), kEsc},
       {"click", "speak Horizontal", "click", "speak 3 caracteres", "beep", "click"},
       3,
       2,
       {},
       0},
      {"ctrl+up reads a partly filled word letter by letter",
       {"C...*", ".*...", "S.."},
       1,
       3,
       false,
       {CtrlKey(KeyName::Up), kEsc},
       {"letter 83", "speak Vertical", "speak Caixa", "click", "speak 3 caracteres", "spell C.S", "beep",
        "letter 67"},
       1,
       1,
       {},
       0},
      {"ctrl+left on a separator does nothing",
       {},
       2,
       2,
       false,
       {CtrlKey(KeyName::Left), kEsc},
       {"beep", "beep", "beep", "beep"},
       2,
       2,
       {},
       0},
      {"ctrl+right goes to the last cell of the word and stays there",
       {"...A*"},
       1,
       1,
       false,
       {CtrlKey(KeyName::Right), CtrlKey(KeyName::Right), kEsc},
       {"click", "letter 65", "letter 65"},
       4,
       1,
       {},
       0},
      {"ctrl+right stops at the end of a short row",
       {},
       1,
       3,
       false,
       {CtrlKey(KeyName::Right), kEsc},
       {"click", "click"},
       3,
       3,
       {},
       0},
      {"ctrl+down in a column without separators goes to the last row",
       {},
       1,
       1,
       false,
       {CtrlKey(KeyName::Down), kEsc},
       {"click", "click"},
       1,
       3,
       {},
       0},
      {"ctrl+down stops before a separator",
       {},
       4,
       1,
       false,
       {CtrlKey(KeyName::Down), kEsc},
       {"click", "click"},
       4,
       2,
       {},
       0},
  });
}

// The arrow's own code with Ctrl held, as a console without the Ctrl codes gives it. Each
// start is chosen so that the plain move would end elsewhere.
TEST_F(BoardNavigationTest, PlainArrowCodesWithCtrlHeldAreCtrlCommands) {
  // Each start and expected end repeats a Ctrl-arrow result traced in the previous test: E2 to C2,
  // A3 to A1, A1 to D1 and A1 to A3.
  struct CtrlCase {
    uint8_t arrow;
    int col, row, endCol, endRow;
  };
  const std::vector<CtrlCase> cases = {
      {75, 5, 2, 3, 2},
      {72, 1, 3, 1, 1},
      {77, 1, 1, 4, 1},
      {80, 1, 1, 1, 3},
  };
  for (const CtrlCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.arrow));
    StartGame(kSolution, c.col, c.row);
    ConsoleState& console = Console();
    // The arrow code is put behind a zero byte in the raw key buffer. Both bytes carry the same
    // modifiers, and keyCount marks both as queued. TypeApart then adds the Esc that ends the
    // walk.
    console.keyBuffer[0] = 0;
    console.keyBuffer[1] = c.arrow;
    console.keyModifiers[0] = console.keyModifiers[1] = {false, true, false};
    console.keyCount = 2;
    TypeApart({kEsc});
    Navigate(false);
    EXPECT_EQ(Puzzle().CellCol, c.endCol);
    EXPECT_EQ(Puzzle().CellRow, c.endRow);
  }
}

// A typed letter is upper-cased and stored. It beeps only when it changes the cell, so a second
// 'c' on the C is just read back. A wrong letter (X where the solution has L) is stored too, and
// the walk goes on. With typingAllowed false, letters are ignored. F6 still reveals the solution
// letter and adds one hint per press, even when the cell already holds that letter. Separators and
// places beyond a short row take neither letters nor hints.
TEST_F(BoardNavigationTest, TypingAndHints) {
  Run({
      {"a letter typed into an empty cell beeps once, the same again does not",
       {},
       1,
       1,
       true,
       {Ch('c'), Ch('c'), kEsc},
       {"click", "beep", "letter 67", "letter 67"},
       1,
       1,
       {"C...*", ".*...", "..."},
       0},
      {"an accented letter is raised to upper case",
       {},
       2,
       1,
       true,
       {Ch("ç"_cp[0]), kEsc},
       {"click", "beep", "letter 199"},
       2,
       1,
       {"." + std::string("Ç"_cp) + "..*", ".*...", "..."},
       0},
      {"a letter typed on a separator beeps once and changes nothing",
       {},
       5,
       1,
       true,
       {Ch('x'), kEsc},
       {"beep", "beep", "beep", "beep", "beep"},
       5,
       1,
       {},
       0},
      {"letters typed over the solution do nothing",
       {},
       1,
       1,
       false,
       {Ch('c'), kEsc},
       {"click", "click"},
       1,
       1,
       {},
       0},
      {"a wrong letter does not end the walk",
       {"CASA*", "A*MAR", "SO."},
       3,
       3,
       true,
       {Ch('x'), kEsc},
       {"click", "beep", "letter 88"},
       3,
       3,
       {"CASA*", "A*MAR", "SOX"},
       0},
      {"f6 reveals the letter and counts the hint",
       {},
       2,
       3,
       true,
       {Key(KeyName::F6), kEsc},
       {"click", "speak Dica para esta posição: ", "letter 79"},
       2,
       3,
       {"....*", ".*...", ".O."},
       1},
      {"f6 over the solution still counts",
       {"CASA*", "A*MAR", "SOL"},
       1,
       1,
       false,
       {Key(KeyName::F6), Key(KeyName::F6), kEsc},
       {"letter 67", "speak Dica para esta posição: ", "letter 67",
        "speak Dica para esta posição: ", "letter 67"},
       1,
       1,
       {},
       2},
      {"f6 on a separator reveals nothing and costs nothing",
       {},
       5,
       1,
       true,
       {Key(KeyName::F6), kEsc},
       {"beep", "beep", "beep", "beep"},
       5,
       1,
       {},
       0},
      {"f6 beyond a short row reveals nothing and costs nothing",
       {},
       4,
       3,
       true,
       {Key(KeyName::F6), kEsc},
       {"beep", "beep", "beep", "beep"},
       4,
       3,
       {},
       0},
  });
}

// The Esc typed after it is never read: the walk ends with the chime of a full board.
TEST_F(BoardNavigationTest, TheLetterThatCompletesTheBoardEndsTheWalk) {
  // Placing the L at C3 completes the board. After the change beep, the chime takes the place of
  // the usual "letter" readout.
  Run({
      {"the letter that completes the board ends the walk at once",
       {"CASA*", "A*MAR", "SO."},
       3,
       3,
       true,
       {Ch('l'), kEsc},
       {"click", "beep", "sound chimes"},
       3,
       3,
       {"CASA*", "A*MAR", "SOL"},
       0},
  });
}

// F6 completes the same board: the hint is still counted, and the chime replaces the readout of
// the revealed letter.
TEST_F(BoardNavigationTest, TheHintThatCompletesTheBoardEndsTheWalk) {
  Run({
      {"the hint that completes the board ends the walk at once",
       {"CASA*", "A*MAR", "SO."},
       3,
       3,
       true,
       {Key(KeyName::F6), kEsc},
       {"click", "speak Dica para esta posição: ", "sound chimes"},
       3,
       3,
       {"CASA*", "A*MAR", "SOL"},
       1},
  });
}

// Cell (col, row) is drawn at screen column 2*col+2 and row row+3, so C2 is at column 8, row 5.
// The typed M has to appear there, with the cursor left on it.
TEST_F(BoardNavigationTest, TypedLettersAreDrawnAndTheCursorStaysOnTheCell) {
  StartGame({}, 3, 2);
  TypeApart({Ch('m'), kEsc});
  Navigate(true);
  EXPECT_EQ(ScreenChar(2 * 3 + 2, 2 + 3), 'M');
  EXPECT_EQ(CursorCol(), 2 * 3 + 2);
  EXPECT_EQ(CursorRow(), 2 + 3);
}

TEST_F(BoardNavigationTest, HelpStaysWrittenInThePanel) {
  StartGame({}, 1, 1);
  TypeApart({Key(KeyName::F1), kEsc});
  Navigate(false);
  // The panel text starts at offset 35 of each row. "Escape: termina" is the seventh help line and
  // lands on row 12, because six lines plus three wrapped continuations fill rows 3 to 11.
  EXPECT_EQ(Row(3).substr(35), "Seta: move o cursor e fala letra");
  // Three of the lines wrap in the narrow panel.
  EXPECT_EQ(Row(12).substr(35), "Escape: termina");
}

}  // namespace
