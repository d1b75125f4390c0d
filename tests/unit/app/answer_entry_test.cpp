/*
 * Tests the answer field (EditWord) and the across and down browsing that opens it. Each test
 * queues keys with TypeApart, runs the code, and checks the edited word, the key code returned,
 * the sounds heard, the board and the screen. The fixture loads a 4 by 3 crossword with six clues
 * and three hints already used, draws it, and installs a ChimeListener. That listener counts the
 * chime, a WAV written into the media folder, apart from speech. StartAfresh must run before each
 * case of a table, so that menus, board, heard sounds and the chime count start from the same
 * state.
 */
#include "app/play/answer_entry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/board/board_display.h"
#include "app/play/play_puzzle.h"
#include "app/puzzle/puzzle.h"
#include "console_fixture.h"
#include "platform/audio/audio_device.h"
#include "puzzle_grids.h"
#include "runtime/menus/menu.h"
#include "runtime/wave/wave_output.h"
#include "test_keys.h"
#include "wave_files.h"

namespace {

using platform::KeyEvent;
using platform::KeyName;
using Sounds = std::vector<std::string>;

// Alt with a letter or digit reaches the program the way AltGr does.
KeyEvent Alt(char c) { return {KeyName::Character, static_cast<uint8_t>(c), true, true}; }
const KeyEvent kEnter = Key(KeyName::Enter);
const KeyEvent kEsc = Key(KeyName::Escape);
const KeyEvent kDown = Key(KeyName::Down);
const KeyEvent kRight = Key(KeyName::Right);

// The chime is told from speech by a sample rate nothing else uses.
constexpr int kChimeRate = 12345;

// Counts each queued buffer whose format rate is kChimeRate, then forwards every buffer and every
// Reset to a capture device made by MakeCaptureAudioDevice, returning its Queue result as it is.
class ChimeListener final : public platform::AudioDevice {
 public:
  explicit ChimeListener(int* chimes) : chimes_(chimes), capture_(platform::MakeCaptureAudioDevice()) {}
  bool Available() override { return true; }
  bool Queue(intptr_t tag, const uint8_t* samples, std::size_t length,
             const platform::AudioFormat& format) override {
    // One increment per queued buffer at the chime rate, so the count is of buffers handed to the
    // device, not of seconds of sound.
    if (format.rate == kChimeRate) ++*chimes_;
    return capture_->Queue(tag, samples, length, format);
  }
  void Reset() override { capture_->Reset(); }

 private:
  int* chimes_;
  std::unique_ptr<platform::AudioDevice> capture_;
};

// Declared ahead so that the fixture can declare Run with it; its members are only needed by Run's
// body, which comes after the definition.
struct FieldCase;

// CASA across row 1, OI across row 2, SOL across row 3; CAS, SOL and AI down.
const Rows kSolution = {"CASA", "A*OI", "SOL*"};

class AnswerEntryTest : public SpokenConsoleTest {
 protected:
  // The audio device is replaced after the base SetUp and ResetPlay, and the chime file is written
  // before StartAfresh, so every test begins with the listener and the file in place.
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    ResetPlay();
    SetAudioDevice(std::make_unique<ChimeListener>(&chimes));
    const std::filesystem::path media = directory_ / "root/windows/media";
    std::filesystem::create_directories(media);
    // 8-bit mono at kChimeRate with 1000 samples of 128, the midpoint of unsigned 8-bit audio:
    // silence that the listener still tells apart by its rate.
    const wavetest::Bytes chime = wavetest::WaveFile(1, kChimeRate, 8, wavetest::Bytes(1000, 128));
    std::ofstream(media / "chimes.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(chime.data()), static_cast<std::streamsize>(chime.size()));
    // Single tests can start typing at once; table-driven tests call StartAfresh again before each
    // case.
    StartAfresh();
  }

  // The crossword with an empty board drawn, nothing heard and no chime yet.
  void StartAfresh() {
    ResetMenus();
    LoadSolution(kSolution);
    ResetBoard();
    TPuzzle& p = Puzzle();
    // Set takes the column and then the row of a word's first cell. OI starts at column 3 of row
    // 2, and the down words CAS, SOL and AI start on row 1 at columns 1, 3 and 4.
    p.Across.Set(1, 1, "Moradia");
    p.Across.Set(3, 2, "Cumprimento");
    p.Across.Set(1, 3, "Astro rei");
    p.Down.Set(1, 1, "Cinco menos dois");
    p.Down.Set(3, 1, "Estrela");
    p.Down.Set(4, 1, "Queixa");
    // The baseline that hint checks add to: HintsUsed is expected to be 3 plus the hints a case
    // takes.
    p.HintsUsed = 3;
    // The board is drawn on the full screen, then the panel is selected, because the field and its
    // note are written and read on the panel.
    UseFullScreen();
    ClearWindow();
    DrawBoard(p.Width, p.Height, p.Board);
    UsePanel();
    // Drops the sounds of loading and drawing and any chime from an earlier case, so expectations
    // hold only what the keys cause.
    ForgetHeard();
    chimes = 0;
  }

  // The field as the list loop opens it: on row 21 of the panel.
  static void OpenFieldLine() {
    UsePanel();
    // Column 1 of panel row 21, where PanelText(21) later reads the field.
    MoveCursor(1, 21);
  }

  // A row (1-based) of the panel as text, trailing blanks removed.
  static std::string PanelText(int panelRow) {
    // ScreenRowText counts rows from 0, so panel row 21 is screen row 23 (index 22); the panel's
    // text starts at screen column 36.
    std::string text(ScreenRowText(panelRow + 1).substr(35));
    // A row of only blanks gives npos from find_last_not_of, and npos + 1 wraps to 0, so the
    // result is the empty string.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  void Run(const std::vector<FieldCase>& cases);

  // Rows 1 to Height of the live board, in the same form as the Rows literals the tests compare
  // against.
  static Rows BoardRows() {
    Rows rows;
    for (int row = 1; row <= Puzzle().Height; ++row) rows.push_back(Puzzle().Board.Row(row));
    return rows;
  }

  // The clock's words change from run to run; only the kind of sound is compared.
  Sounds HeardKinds() const {
    Sounds sounds = Heard();
    for (std::string& s : sounds) {
      if (s.starts_with("time ")) s = "time";
      if (s.starts_with("date ")) s = "date";
    }
    return sounds;
  }

  // Background colour of the screen cell of a board cell.
  static int CellBackground(int col, int row) {
    // A board cell sits at screen column 2*col+2 and row row+3: column 4 of row 2 is screen column
    // 10, row 5. The upper four bits of the attribute are the background. The panel is selected
    // again afterwards, as StartAfresh leaves it.
    UseFullScreen();
    int background = ScreenAttr(2 * col + 2, row + 3) >> 4;
    UsePanel();
    return background;
  }

  // Written through the pointer handed to ChimeListener in SetUp, and reset to 0 by StartAfresh.
  int chimes = 0;
};

// One call of EditWord. Word is the field's starting text and solution the answer it is checked
// against. Keys are queued before the call. The expected word, the returned key code and the
// expected sounds are then compared, with the sounds as HeardKinds gives them.
struct FieldCase {
  const char* what;
  std::string word;
  std::string solution;
  std::vector<KeyEvent> keys;
  std::string expectedWord;
  // 13, 10, 9 and 27 are the ASCII codes of Enter, Ctrl+Enter, Tab and Esc; 80, 60 and 116 match
  // the PC scan codes of Down, F2 and Ctrl+Right.
  int expectedKey;
  Sounds expectedSounds;
};

// Keys must be queued before EditWord runs, since it reads them as it goes. ForgetHeard limits the
// sounds to this case. Run does not call StartAfresh, so puzzle state such as HintsUsed carries
// over from case to case.
void AnswerEntryTest::Run(const std::vector<FieldCase>& cases) {
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetHeard();
    TypeApart(c.keys);
    // A copy, because EditWord changes the word it is given and the case is const.
    std::string word = c.word;
    OpenFieldLine();
    EXPECT_EQ(EditWord(word, c.solution), c.expectedKey);
    EXPECT_EQ(word, c.expectedWord);
    EXPECT_EQ(HeardKinds(), c.expectedSounds);
  }
}

using AnswerFieldTest = AnswerEntryTest;

// The field opens by saying its length: 4 for the CASA-sized cases.
const std::string kSay4 = "speak 4 caracteres";

TEST_F(AnswerFieldTest, TypingOverwritesAndMovesOn) {
  // A typed letter is heard by the code of the key pressed (99 for 'c'), while the word stores it
  // in upper case. A starting word of only dots is not spelled, unlike ".A..". The first case ends
  // with "CA.." because typing 'c' moves on one cell.
  Run({
      {"one letter in four cells is spelled and the field waits at the start",
       ".A..",
       "CASA",
       {Ch('c'), kEnter},
       "CA..",
       13,
       {kSay4, "spell .A..", "letter 99"}},
      {"a word typed into empty cells",
       "....",
       "CASA",
       {Ch('c'), Ch('a'), Ch('s'), Ch('a'), kEnter},
       "CASA",
       13,
       {kSay4, "letter 99", "letter 97", "letter 115", "letter 97"}},
      {"a letter replacing another beeps twice",
       ".A..",
       "CASA",
       {kRight, Ch('x'), kEnter},
       ".X..",
       13,
       {kSay4, "spell .A..", "letter 46", "beep", "beep", "letter 120"}},
      {"the same letter again does not beep",
       ".A..",
       "CASA",
       {kRight, Ch('a'), kEnter},
       ".A..",
       13,
       {kSay4, "spell .A..", "letter 46", "letter 97"}},
      {"typing past the last position",
       "..",
       "OI",
       {Ch('o'), Ch('i'), Ch('x'), kEnter},
       "OI",
       13,
       {"speak 2 caracteres", "letter 111", "letter 105", "beep"}},
      {"accented letters are raised",
       "...",
       "P\xC3O",
       {Ch('p'), Ch('\xE3'), kEnter},
       "P\xC3.",
       13,
       {"speak 3 caracteres", "letter 112", "letter 227"}},
      {"a separator cannot be typed into a cell",
       "...",
       "SOL",
       {Ch('*'), kEnter},
       "...",
       13,
       {"speak 3 caracteres", "beep"}},
      {"an empty word refuses every letter",
       "",
       "",
       {Ch('a'), kEnter},
       "",
       13,
       {"speak 0 caracteres", "beep"}},
  });
}

TEST_F(AnswerFieldTest, EditingKeys) {
  // A removed letter is heard by its stored code. From CASA, End then Backspace removes A (65) to
  // give CAS., and a second Backspace removes S (83) to give CA... End stops after the last
  // letter, so in the second case 'c' lands in the third cell.
  Run({
      {"Ctrl+Y empties the word",
       "CASA",
       "CASA",
       {Ctrl('y'), kEnter},
       "....",
       13,
       {kSay4, "spell CASA", "sound _CPOAPA"}},
      {"Ctrl+Y then typing and End, which stops after the last letter",
       "CASA",
       "CASA",
       {Ctrl('y'), Ch('a'), Ch('b'), Key(KeyName::End), Ch('c'), kEnter},
       "ABC.",
       13,
       {kSay4, "spell CASA", "sound _CPOAPA", "letter 97", "letter 98", "letter 99"}},
      {"Ctrl+U brings back the word as it was",
       ".A..",
       "CASA",
       {Ch('b'), Ch('c'), Ctrl('u'), kEnter},
       ".A..",
       13,
       {kSay4, "spell .A..", "letter 98", "beep", "beep", "letter 99", "beep", "beep", "beep"}},
      {"Ctrl+U goes back to the first position",
       "....",
       "CASA",
       {Ch('a'), Ch('b'), Ctrl('u'), Ch('c'), kEnter},
       "C...",
       13,
       {kSay4, "letter 97", "letter 98", "beep", "beep", "beep", "letter 99"}},
      {"Backspace removes the letter before the position",
       "CASA",
       "CASA",
       {Key(KeyName::End), Key(KeyName::Backspace), Key(KeyName::Backspace), kEnter},
       "CA..",
       13,
       {kSay4, "spell CASA", "sound _DEL", "letter 65", "sound _DEL", "letter 83"}},
      {"Backspace at the first position",
       "CASA",
       "CASA",
       {Key(KeyName::Backspace), kEnter},
       "CASA",
       13,
       {kSay4, "spell CASA", "beep"}},
      {"Delete removes the letter at the position and stays",
       "CASA",
       "CASA",
       {kRight, Key(KeyName::Delete), Ch('o'), kEnter},
       "COSA",
       13,
       {kSay4, "spell CASA", "letter 67", "sound _DEL", "letter 65", "letter 111"}},
      {"Delete after the last position",
       "OI",
       "OI",
       {Key(KeyName::End), Key(KeyName::Delete), kEnter},
       "OI",
       13,
       {"speak 2 caracteres", "spell OI"}},
      {"Home goes back to the start",
       "....",
       "CASA",
       {Ch('a'), Ch('b'), Key(KeyName::Home), Ch('c'), kEnter},
       "CB..",
       13,
       {kSay4, "letter 97", "letter 98", "beep", "beep", "letter 99"}},
      {"Left at the start and Right at the end beep",
       "OI",
       "OI",
       {Key(KeyName::Left), kRight, kRight, kRight, Key(KeyName::Left), kEnter},
       "OI",
       13,
       {"speak 2 caracteres", "spell OI", "beep", "letter 79", "letter 73", "beep", "letter 73"}},
  });
}

TEST_F(AnswerFieldTest, HearingKeys) {
  // Because Run keeps the puzzle between cases, only the F6 of the third case adds to the three
  // starting hints. Its revealed letter is heard as 65, the upper-case A of CASA.
  Run({
      {"F1 and Ctrl+F1 say the field",
       "C...",
       "CASA",
       {Key(KeyName::F1), CtrlKey(KeyName::F1), kEnter},
       "C...",
       13,
       {kSay4, "spell C...", "speak C...", "speak C..."}},
      {"thorn says the field and sharp s does nothing",
       "C...",
       "CASA",
       {Ch('\xDE'), Ch('\xDF'), kEnter},
       "C...",
       13,
       {kSay4, "spell C...", "speak C..."}},
      {"F6 reveals the letter of the position without moving",
       "....",
       "CASA",
       {kRight, Key(KeyName::F6), Ch('x'), kEnter},
       ".X..",
       13,
       {kSay4, "letter 46", "speak Dica para esta posição: ", "letter 65", "beep", "beep", "letter 120"}},
      {"F6 after the last position",
       "OI",
       "OI",
       {Key(KeyName::End), Key(KeyName::F6), kEnter},
       "OI",
       13,
       {"speak 2 caracteres", "spell OI"}},
      {"F8 says the time and Ctrl+F8 the date",
       "OI",
       "OI",
       {Key(KeyName::F8), CtrlKey(KeyName::F8), kEnter},
       "OI",
       13,
       {"speak 2 caracteres", "spell OI", "time", "date"}},
  });
  // The one letter revealed with F6 counts as a hint, like one taken on the board; F6
  // after the last position reveals nothing and costs nothing.
  EXPECT_EQ(Puzzle().HintsUsed, 4);
}

TEST_F(AnswerFieldTest, AltKeys) {
  // The three characters take positions 1 to 3 with no beeps, since those cells held dots. 186 is
  // the code of the byte typed after Alt+E.
  Run({
      {"Alt+Q, Alt+W and Alt+E take the next key as the character",
       "...",
       "...",
       {Alt('q'), Ch('/'), Alt('w'), Ch('?'), Alt('e'), Ch('\xBA'), kEnter},
       "/?\xBA",
       13,
       {"speak 3 caracteres", "letter 47", "letter 63", "letter 186"}},
      {"an extended key after Alt+W is that key, not a character",
       "...",
       "...",
       {Alt('w'), Key(KeyName::F1), kEnter},
       "...",
       13,
       {"speak 3 caracteres", "speak ..."}},
      {"Alt with a digit does nothing",
       "..",
       "OI",
       {Alt('1'), Alt('0'), kEnter},
       "..",
       13,
       {"speak 2 caracteres"}},
  });
}

TEST_F(AnswerFieldTest, KeysThatEndTheField) {
  // Every ending key keeps the typed letter in the word, and no ending key adds a sound of its
  // own.
  Run({
      {"Enter", "....", "CASA", {Ch('c'), kEnter}, "C...", 13, {kSay4, "letter 99"}},
      {"Ctrl+Enter", "....", "CASA", {Ch('c'), CtrlKey(KeyName::Enter)}, "C...", 10, {kSay4, "letter 99"}},
      {"Tab", "....", "CASA", {Ch('c'), Key(KeyName::Tab)}, "C...", 9, {kSay4, "letter 99"}},
      {"Down", "....", "CASA", {Ch('c'), kDown}, "C...", 80, {kSay4, "letter 99"}},
      {"F2", "....", "CASA", {Ch('c'), Key(KeyName::F2)}, "C...", 60, {kSay4, "letter 99"}},
      {"Ctrl+Right", "....", "CASA", {Ch('c'), CtrlKey(KeyName::Right)}, "C...", 116, {kSay4, "letter 99"}},
      {"Esc", "....", "CASA", {Ch('c'), kEsc}, "C...", 27, {kSay4, "letter 99"}},
  });
}

// After Enter the field's row 21 is blank, while the F6 note on row 23 is still shown.
TEST_F(AnswerEntryTest, TheFieldIsClearedAndItsNoteStays) {
  TypeApart({Ch('c'), kEnter});
  std::string word = "....";
  OpenFieldLine();
  EditWord(word, "CASA");
  EXPECT_EQ(PanelText(21), "");
  EXPECT_EQ(PanelText(23), "F6 mostra a letra, mas evite fazer isso.");
}

// Across chooses BrowseAcross over BrowseDown. hintsTaken is added to the three starting hints and
// is 0 unless a case reveals a letter.
struct BrowseCase {
  const char* what;
  bool across;
  std::vector<KeyEvent> keys;
  Rows expectedBoard;
  Sounds expectedSounds;
  int hintsTaken = 0;
};

TEST_F(AnswerEntryTest, AnswersAreWrittenToTheBoard) {
  const std::string across = "speak Horizontais, selecione com as setas";
  const std::string down = "speak Verticais, selecione com as setas";
  // In the last case, Down twice reaches D1, where the field takes AI and beeps at the x. After
  // the answer the list is past its last clue, so the two Esc and trailing keys are heard only as
  // beeps.
  const std::vector<BrowseCase> cases = {
      {"an answer, then the next clue is offered",
       true,
       {kEnter, Ch('c'), Ch('a'), Ch('s'), Ch('a'), kEnter, kEsc},
       {"CASA", ".*..", "...*"},
       {across, "speak A1 Moradia", kSay4, "letter 99", "letter 97", "letter 115", "letter 97", across,
        "speak C2 Cumprimento"}},
      {"Esc in the field gives up and offers the same clue",
       true,
       {kEnter, Ch('c'), kEsc, kEsc},
       {"....", ".*..", "...*"},
       {across, "speak A1 Moradia", kSay4, "letter 99", "speak Desistiu...", across, "speak A1 Moradia"}},
      {"Down accepts the answer",
       true,
       {kDown, kEnter, Ch('o'), kDown, kEsc},
       {"....", ".*O.", "...*"},
       {across, "speak A1 Moradia", "speak C2 Cumprimento", "speak 2 caracteres", "letter 111", across,
        "speak A3 Astro rei"}},
      {"F2 accepts the answer, which is written in upper case",
       true,
       {kEnter, Ch('c'), Ch('a'), Key(KeyName::F2), kEsc},
       {"CA..", ".*..", "...*"},
       {across, "speak A1 Moradia", kSay4, "letter 99", "letter 97", across, "speak C2 Cumprimento"}},
      {"a hint in the field is written",
       true,
       {kEnter, Key(KeyName::F6), kEnter, kEsc},
       {"C...", ".*..", "...*"},
       {across, "speak A1 Moradia", kSay4, "speak Dica para esta posição: ", "letter 67", across,
        "speak C2 Cumprimento"},
       1},
      {"a down answer goes down its column",
       false,
       {kDown, kEnter, Ch('s'), Ch('o'), Ch('l'), kEnter, kEsc},
       {"..S.", ".*O.", "..L*"},
       {down, "speak A1 Cinco menos dois", "speak C1 Estrela", "speak 3 caracteres", "letter 115",
        "letter 111", "letter 108", down, "speak D1 Queixa"}},
      {"a down word stops at the separator; after the last clue the list starts past its end",
       false,
       {kDown, kDown, kEnter, Ch('a'), Ch('i'), Ch('x'), kEnter, kEsc},
       {"...A", ".*.I", "...*"},
       {down, "speak A1 Cinco menos dois", "speak C1 Estrela", "speak D1 Queixa", "speak 2 caracteres",
        "letter 97", "letter 105", "beep", down, "beep", "beep"}},
  };
  // Each case starts from the unsolved board with HintsUsed at 3, so the expected boards differ
  // only by that case's answer.
  for (const BrowseCase& c : cases) {
    SCOPED_TRACE(c.what);
    StartAfresh();
    TypeApart(c.keys);
    if (c.across) {
      BrowseAcross();
    } else {
      BrowseDown();
    }
    EXPECT_EQ(BoardRows(), c.expectedBoard);
    EXPECT_EQ(Heard(), c.expectedSounds);
    // A hint taken in the field counts like one taken on the board.
    EXPECT_EQ(Puzzle().HintsUsed, 3 + c.hintsTaken);
    // No case fills the whole board, so none of them may chime.
    EXPECT_EQ(chimes, 0);
  }
}

// Down and Enter open C2 (OI). The keys run out while 'o' sits in the field, so BrowseAcross ends
// with ProgramEnded and leaves the screen as it was mid-answer.
TEST_F(AnswerEntryTest, TheWordUnderAnswerIsShownOnBrown) {
  TypeApart({kDown, kEnter, Ch('o')});
  EXPECT_THROW(BrowseAcross(), ProgramEnded);
  constexpr int kLightCyan = 11;
  constexpr int kBlue = 1;
  constexpr int kBrown = 6;
  // On row 2, column 1 is a plain cell, column 2 the separator, and columns 3 and 4 the OI under
  // answer. Row 1 is not under answer and keeps the cell colour.
  const std::vector<int> expected = {kLightCyan, kBlue, kBrown, kBrown};
  for (int col = 1; col <= 4; ++col) {
    SCOPED_TRACE(col);
    EXPECT_EQ(CellBackground(col, 2), expected[static_cast<std::size_t>(col - 1)]);
    EXPECT_EQ(CellBackground(col, 1), kLightCyan);
  }
  // The field shows the typed letter as typed, followed by the second, still empty cell.
  EXPECT_EQ(PanelText(21), "o.");
  EXPECT_EQ(PanelText(23), "F6 mostra a letra, mas evite fazer isso.");
}

TEST_F(AnswerEntryTest, GivingUpLeavesNoWordMarked) {
  // Esc gives up on OI before the keys run out, so the brown marking must be gone and the board
  // must be unchanged.
  TypeApart({kDown, kEnter, Ch('o'), kEsc});
  EXPECT_THROW(BrowseAcross(), ProgramEnded);
  constexpr int kLightCyan = 11;
  EXPECT_EQ(CellBackground(3, 2), kLightCyan);
  EXPECT_EQ(CellBackground(4, 2), kLightCyan);
  EXPECT_EQ(BoardRows(), (Rows{"....", ".*..", "...*"}));
}

struct ChimeCase {
  const char* what;
  std::vector<KeyEvent> keys;
  int expectedChimes;
};

// Rows 1 and 2 are already solved and Down twice reaches A3, so only SOL is left. A full but wrong
// board (SOM) and a given-up word both leave the count at 0.
TEST_F(AnswerEntryTest, CompletingTheBoardChimes) {
  const std::vector<ChimeCase> cases = {
      {"the last word right", {kDown, kDown, kEnter, Ch('s'), Ch('o'), Ch('l'), kEnter, kEsc}, 1},
      {"the last word wrong", {kDown, kDown, kEnter, Ch('s'), Ch('o'), Ch('m'), kEnter, kEsc}, 0},
      {"giving up on the last word", {kDown, kDown, kEnter, Ch('s'), Ch('o'), Ch('l'), kEsc, kEsc}, 0},
  };
  for (const ChimeCase& c : cases) {
    SCOPED_TRACE(c.what);
    StartAfresh();
    TPuzzle& p = Puzzle();
    p.Board.SetRow(1, "CASA");
    p.Board.SetRow(2, "A*OI");
    TypeApart(c.keys);
    BrowseAcross();
    EXPECT_EQ(chimes, c.expectedChimes);
  }
}

}  // namespace
