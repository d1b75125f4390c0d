/*
 * Checks the spoken line editor by queueing keys with TypeApart, calling LineEdit on a string and
 * comparing the edited text, the code LineEdit returns and the sounds the SpokenConsoleTest
 * fixture heard. Table cases of EditCase go through LineEditTest::Run. The other tests read back
 * the clipboard, the runs painted on the screen, the cursor, dial tones and speech settings.
 * Editor state such as echo lives on between LineEdit calls until ResetLineEditor runs.
 */
#include "runtime/editor/line_editor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/console/message_loop.h"
#include "runtime/speech/sound_log.h"
#include "runtime/wave/wave_output.h"
#include "test_keys.h"

namespace {

using platform::KeyEvent;
using platform::KeyName;
using Sounds = std::vector<std::string>;

const KeyEvent kEnter = Key(KeyName::Enter);
// Ctrl+K makes the editor say the cursor's 1-based position, e.g. "speak 2" after deleting "bcd"
// from "abcdef" with the cursor on b.
const KeyEvent kCursorPosition = Ctrl('k');

// Declared ahead so Run's declaration inside LineEditTest can name it.
struct EditCase;

class LineEditTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    ResetLineEditor();
  }

  // Reads the clipboard into a zero-filled 64-byte buffer and returns it up to the first zero
  // byte, so tests can compare what a copy or paste left there.
  std::string Pasted() {
    char buffer[64] = {};
    PasteFromClipboard(buffer, sizeof buffer);
    return buffer;
  }

  // Each case edits its text with its keys from position 1 of row 1, echo on.
  void Run(const std::vector<EditCase>& cases);
};

// One table row: maxLength is passed as both the maximum length and the visible width,
// expectedText is the text after the edit with trailing blanks removed, and expectedSounds is the
// whole sound log in order.
struct EditCase {
  const char* what;
  std::string text;
  int maxLength;
  bool editable;
  std::vector<KeyEvent> keys;
  std::string expectedText;
  int expectedResult;
  Sounds expectedSounds;
};

// The log is emptied and the editor reset before the keys are queued; otherwise sounds and the F4
// echo setting of the previous case would show up in this one.
void LineEditTest::Run(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetHeard();
    ResetLineEditor();
    TypeApart(c.keys);
    std::string text = c.text;
    // The arguments are text, column, row, maximum length, visible width and editable; LineEdit
    // edits text in place, hence the copy above.
    EXPECT_EQ(LineEdit(text, 1, 1, c.maxLength, c.maxLength, c.editable), c.expectedResult);
    EXPECT_EQ(text, c.expectedText);
    EXPECT_EQ(Heard(), c.expectedSounds);
  }
}

TEST_F(LineEditTest, KeysChangeTheTextAndAreHeard) {
  // Right moves one character and says the character passed by its code, e.g. two Rights from the
  // start of "abc" give "letter 97" and "letter 98".
  const KeyEvent right = Key(KeyName::Right);
  const KeyEvent shiftRight = ShiftKey(KeyName::Right);
  // A preset is replaced whole by the first typed character ("casa" becomes "x") but kept once a
  // move key came first; Home then z in a field already at maxLength 5 pushes the last character
  // out ("abcde" becomes "zabcd"), while typing at the end of a full field only beeps.
  const std::vector<EditCase> cases = {
      {"typing over a preset answer",
       "casa",
       10,
       true,
       {Ch('x'), kEnter},
       "x",
       13,
       {"click", "click", "letter 120"}},
      {"typing after a move keeps the text",
       "casa",
       10,
       true,
       {Key(KeyName::End), Ch('s'), kEnter},
       "casas",
       13,
       {"letter 115"}},
      {"a full field drops its last character",
       "abcde",
       5,
       true,
       {Key(KeyName::Home), Ch('z'), kEnter},
       "zabcd",
       13,
       {"letter 122"}},
      {"typing beyond the maximum length",
       "abc",
       3,
       true,
       {Key(KeyName::End), Ch('d'), kEnter},
       "abc",
       13,
       {"beep"}},
      {"backspace and left at the start",
       "ab",
       10,
       true,
       {Key(KeyName::Backspace), Key(KeyName::Left), kEnter},
       "ab",
       13,
       {"beep", "beep"}},
      {"backspace deletes before the cursor",
       "abc",
       10,
       true,
       {right, right, Key(KeyName::Backspace), kEnter},
       "ac",
       13,
       {"letter 97", "letter 98", "sound _DEL", "letter 98"}},
      {"shift selects and delete removes the selection",
       "abcdef",
       10,
       true,
       {right, shiftRight, shiftRight, shiftRight, Key(KeyName::Delete), kCursorPosition, kEnter},
       "aef",
       13,
       {"letter 97", "letter 98", "letter 99", "letter 100", "sound _DEL", "speak 2"}},
      {"delete without a selection",
       "abc",
       10,
       true,
       {Key(KeyName::Delete), kEnter},
       "bc",
       13,
       {"sound _DEL", "letter 97"}},
      {"right beyond the text",
       "ab",
       2,
       true,
       {right, right, right, kEnter},
       "ab",
       13,
       {"letter 97", "letter 98", "beep"}},
      {"alt+right names a letter, not a digit",
       "a1",
       10,
       true,
       {AltKey(KeyName::Right), AltKey(KeyName::Right), kEnter},
       "a1",
       13,
       {"sound _FON97", "letter 49"}},
      {"ctrl+d clears to the end",
       "abcdef",
       10,
       true,
       {right, right, Ctrl('d'), kEnter},
       "ab",
       13,
       {"letter 97", "letter 98", "sound _APFCPO"}},
      {"ctrl+s clears before the cursor",
       "abcdef",
       10,
       true,
       {right, right, Ctrl('s'), kCursorPosition, kEnter},
       "cdef",
       13,
       {"letter 97", "letter 98", "sound _APICPO", "speak 1"}},
      {"ctrl+u restores the entry text",
       "abc",
       10,
       true,
       {Key(KeyName::End), Ch('d'), Ctrl('u'), kEnter},
       "abc",
       13,
       {"letter 100", "beep", "beep", "beep"}},
      {"ctrl+y clears the field",
       "abc",
       10,
       true,
       {right, Ctrl('y'), kCursorPosition, kEnter},
       "",
       13,
       {"letter 97", "sound _CPOAPA", "speak 1"}},
      {"ctrl+f1 reads the field",
       "ab c  ",
       10,
       true,
       {CtrlKey(KeyName::F1), kEnter},
       "ab c",
       13,
       {"speak ab c"}},
      {"read-only fields ignore changing commands",
       "abc",
       10,
       false,
       {right, Ctrl('d'), Ctrl('s'), Ctrl('u'), Ctrl('y'), Key(KeyName::Delete), Key(KeyName::Backspace),
        Ch('x'), Ctrl('v'), CtrlKey(KeyName::Backspace), kEnter},
       "abc",
       13,
       {"letter 97"}},
      {"a read-only preset clicks but stays",
       "abc",
       10,
       false,
       {Ch('x'), kEnter},
       "abc",
       13,
       {"click", "click"}},
      {"down ends with trailing spaces removed", "ab   ", 10, true, {Key(KeyName::Down)}, "ab", 80, {}},
      {"an all-space field comes back empty", "    ", 10, true, {Key(KeyName::Tab)}, "", 9, {}},
      {"escape", "ab", 10, true, {Key(KeyName::Escape)}, "ab", 27, {}},
      {"ctrl+enter", "ab", 10, true, {CtrlKey(KeyName::Enter)}, "ab", 10, {}},
      {"page up is not the editor's", "ab", 10, true, {Key(KeyName::PageUp)}, "ab", 73, {}},
      {"ctrl+f9 ends", "ab", 10, true, {CtrlKey(KeyName::F9)}, "ab", 102, {}},
      {"ctrl+alt+f9 reviews the screen",
       "ab",
       10,
       true,
       {{KeyName::F9, 0, true, true}, Key(KeyName::Escape), kEnter},
       "ab",
       13,
       {"beep", "beep", "beep"}},
      {"ctrl+shift+f9 reviews the screen",
       "ab",
       10,
       true,
       {{KeyName::F9, 0, true, false, true}, Key(KeyName::Escape), kEnter},
       "ab",
       13,
       {"beep", "beep", "beep"}},
      {"f12 on a blank field", "", 10, true, {Key(KeyName::F12), kEnter}, "", 13, {"beep"}},
      {"f1 spells consonants, then says the number",
       "bcd 123",
       10,
       true,
       {Key(KeyName::F1), kCursorPosition, Key(KeyName::F1), kCursorPosition, Key(KeyName::F1),
        kCursorPosition, kEnter},
       "bcd 123",
       13,
       {"spell bcd", "speak 5", "speak 123", "speak 8", "beep", "speak 8"}},
      {"f1 says words, negative numbers and lone signs",
       "casa -12 ?",
       12,
       true,
       {Key(KeyName::F1), Key(KeyName::F1), Key(KeyName::F1), kEnter},
       "casa -12 ?",
       13,
       {"speak casa", "speak -12", "spell ?"}},
      {"f4 turns the echo off and on",
       "",
       10,
       true,
       {Key(KeyName::F4), Ch('a'), Key(KeyName::F4), Ch('b'), kEnter},
       "ab",
       13,
       {"sound _FALDLG", "sound _FALACI", "letter 98"}},
  };
  // Enter ends most cases with 13; the ending cases show Down, Tab, Escape, Ctrl+Enter, PageUp and
  // Ctrl+F9 returning 80, 9, 27, 10, 73 and 102, with trailing blanks trimmed ("ab   " comes back
  // "ab").
  Run(cases);
}

TEST_F(LineEditTest, WordsMoveAndAreDeleted) {
  // Ctrl+Right treats a change from digits to letters as a new word: in "ab 12cd ef" it lands on
  // 4, 6 and 9, then beeps instead of clicking and stands at 11, one past the text. Ctrl+Backspace
  // removes the word around the cursor with the spaces after it, saying each removed character:
  // from the b of "abc def" it leaves "def".
  const std::vector<EditCase> cases = {
      {"word right to the end",
       "ab 12cd ef",
       12,
       true,
       {CtrlKey(KeyName::Right), kCursorPosition, CtrlKey(KeyName::Right), kCursorPosition,
        CtrlKey(KeyName::Right), kCursorPosition, CtrlKey(KeyName::Right), kCursorPosition, kEnter},
       "ab 12cd ef",
       13,
       {"click", "speak 4", "click", "speak 6", "click", "speak 9", "beep", "speak 11"}},
      {"word left to the start",
       "ab 12cd ef",
       12,
       true,
       {Key(KeyName::End), CtrlKey(KeyName::Left), kCursorPosition, CtrlKey(KeyName::Left), kCursorPosition,
        CtrlKey(KeyName::Left), kCursorPosition, CtrlKey(KeyName::Left), kCursorPosition, kEnter},
       "ab 12cd ef",
       13,
       {"click", "speak 9", "click", "speak 6", "click", "speak 4", "beep", "speak 1"}},
      {"ctrl+backspace after a word",
       "abc def",
       10,
       true,
       {Key(KeyName::End), CtrlKey(KeyName::Backspace), kEnter},
       "abc",
       13,
       {"sound _DEL", "letter 100", "letter 101", "letter 102"}},
      {"ctrl+backspace inside a word takes its spaces",
       "abc def",
       10,
       true,
       {Key(KeyName::Right), CtrlKey(KeyName::Backspace), kEnter},
       "def",
       13,
       {"letter 97", "sound _DEL", "letter 97", "letter 98", "letter 99", "letter 32"}},
  };
  Run(cases);
}

// F4 turns echo off in the first edit and the setting carries into the next field, so the second
// edit's "a" is typed silently.
TEST_F(LineEditTest, EchoIsSharedByFieldsUntilReset) {
  TypeApart({Key(KeyName::F4), kEnter});
  std::string text;
  LineEdit(text, 1, 1, 10, 10, true);
  EXPECT_FALSE(LineEditor().echo);
  TypeApart({Ch('a'), kEnter});
  LineEdit(text, 1, 1, 10, 10, true);
  // The log was not cleared between the two edits, so its only entry is the first edit's F4
  // notice.
  EXPECT_EQ(Heard(), (Sounds{"sound _FALDLG"}));
  ResetLineEditor();
  EXPECT_TRUE(LineEditor().echo);
}

// Without a selection the copy is the trimmed text plus "\r\n"; a selection is copied alone with
// no line end, and two Shift+Left from End select "cd", not the trailing blanks.
TEST_F(LineEditTest, CopyTakesTheTrimmedTextOrTheSelection) {
  struct CopyCase {
    const char* what;
    std::vector<KeyEvent> keys;
    std::string copied;
  };
  const std::vector<CopyCase> cases = {
      {"no selection", {CtrlKey(KeyName::Insert), kEnter}, "ab cd\r\n"},
      {"selection with ctrl+c",
       {ShiftKey(KeyName::Right), ShiftKey(KeyName::Right), Ctrl('c'), kEnter},
       "ab"},
      {"selection made leftwards",
       {Key(KeyName::End), ShiftKey(KeyName::Left), ShiftKey(KeyName::Left), CtrlKey(KeyName::Insert),
        kEnter},
       "cd"},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    TypeApart(c.keys);
    std::string text = "ab cd  ";
    LineEdit(text, 1, 1, 10, 10, true);
    EXPECT_EQ(Pasted(), c.copied);
    EXPECT_EQ(text, "ab cd");
  }
}

// Paste takes the clipboard only up to its first line end, so "xy\r\nzz" inserts "xy", and the
// pasted text becomes the selection, so a following copy yields "xy". Pasting at position 3 of
// "abcd" with maxLength 4 gives "abxy" and leaves the clipboard as it was.
TEST_F(LineEditTest, PasteReplacesTheSelectionAndBecomesIt) {
  struct PasteCase {
    const char* what;
    std::string text;
    int maxLength;
    bool editable;
    std::vector<KeyEvent> keys;
    std::string expectedText;
    std::string copiedAfter;
  };
  const KeyEvent paste = ShiftKey(KeyName::Insert);
  const KeyEvent copy = CtrlKey(KeyName::Insert);
  const std::vector<PasteCase> cases = {
      {"over a selection, cut at the line end",
       "abcdef",
       10,
       true,
       {Key(KeyName::Right), ShiftKey(KeyName::Right), ShiftKey(KeyName::Right), Ctrl('v'), copy, kEnter},
       "axydef",
       "xy"},
      {"as the first key it replaces the preset", "abc", 10, true, {paste, Ctrl('c'), kEnter}, "xy", "xy"},
      {"cut to the maximum length",
       "abcd",
       4,
       true,
       {Key(KeyName::Right), Key(KeyName::Right), Ctrl('v'), kEnter},
       "abxy",
       "xy\r\nzz"},
      {"read-only fields refuse it",
       "abc",
       10,
       false,
       {Key(KeyName::Right), paste, kEnter},
       "abc",
       "xy\r\nzz"},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.what);
    CopyToClipboard("xy\r\nzz");
    TypeApart(c.keys);
    std::string text = c.text;
    LineEdit(text, 1, 1, c.maxLength, c.maxLength, c.editable);
    EXPECT_EQ(text, c.expectedText);
    EXPECT_EQ(Pasted(), c.copiedAfter);
  }
}

// "*" plays as dtmf_X, a comma pauses and "a" is skipped silently; the elapsed time must be
// exactly five 100 ms tones plus one 1000 ms pause, and speedUp is left as it was.
TEST_F(LineEditTest, DialTonesPlayDigitsAndPauseAtCommas) {
  Wave().speedUp = true;
  int64_t start = platform::NowMs();
  DialTones("12,3*#a");
  EXPECT_EQ(platform::NowMs() - start, 5 * 100 + 1000);
  EXPECT_EQ(Heard(),
            (Sounds{"sound dtmf_1", "sound dtmf_2", "sound dtmf_3", "sound dtmf_X", "sound dtmf_#"}));
  EXPECT_TRUE(Wave().speedUp);
}

TEST_F(LineEditTest, CtrlBackslashDialsTheField) {
  TypeApart({Ctrl('\\'), kEnter});
  std::string text = "12,3";
  LineEdit(text, 1, 1, 10, 10, true);
  EXPECT_EQ(Heard(), (Sounds{"sound dtmf_1", "sound dtmf_2", "sound dtmf_3"}));
}

// Escape drops both the typed "abc" and the preset "old" and leaves only the prompt on row 1;
// either ending moves the cursor to column 1 of the next row.
TEST_F(LineEditTest, ReadLineSpokenEndedWithEscapeLeavesBlanks) {
  ConsoleWrite("Nome: ");
  TypeApart({Ch('a'), Ch('b'), Ch('c'), Key(KeyName::Escape)});
  std::string text = "old";
  ReadLineSpoken(text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(Row(1), "Nome:");
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(CursorCol(), 1);

  TypeApart({Ch('a'), Ch('b'), kEnter});
  ReadLineSpoken(text);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(Row(2), "ab");
  EXPECT_EQ(CursorRow(), 3);
}

// Field at column 3 holding up to 20 characters in 5 cells: while eight letters are typed the view
// scrolls so that "defgh" is painted from column 3, and after Home and Down the row shows the
// first five letters again.
TEST_F(LineEditTest, TheViewFollowsTheCursorAndTheExitShowsTheStart) {
  TypeApart({Ch('a'), Ch('b'), Ch('c'), Ch('d'), Ch('e'), Ch('f'), Ch('g'), Ch('h'), Key(KeyName::Home),
             Key(KeyName::Down)});
  std::string text;
  ConsoleWrite("..........|");
  EXPECT_EQ(LineEdit(text, 3, 1, 20, 5, true), 80);
  // painted uses 0-based rows and columns; the size test must come first because compare throws
  // std::out_of_range when its position is past the end.
  auto paintedFromField = [&](std::string_view start) {
    for (const PaintedRun& run : painted)
      if (run.row == 0 && run.col <= 2 &&
          run.chars.size() >= static_cast<std::size_t>(2 - run.col) + start.size() &&
          run.chars.compare(static_cast<std::size_t>(2 - run.col), start.size(), start) == 0)
        return true;
    return false;
  };
  EXPECT_TRUE(paintedFromField("defgh"));
  EXPECT_EQ(Row(1), "..abcde");
  EXPECT_EQ(CursorCol(), 3);
  EXPECT_EQ(text, "abcdefgh");
}

// The two selected letters must be painted on background 8, and after the edit the current
// attribute is back to 0x0F.
TEST_F(LineEditTest, TheSelectionIsShownOnDarkGrey) {
  TypeApart({ShiftKey(KeyName::Right), ShiftKey(KeyName::Right), Key(KeyName::Down)});
  std::string text = "abcd";
  LineEdit(text, 1, 1, 10, 10, true);
  bool sawSelection = false;
  for (const PaintedRun& run : painted)
    if (run.row == 0 && run.back == 8 && run.chars.rfind("ab", 0) == 0) sawSelection = true;
  EXPECT_TRUE(sawSelection);
  EXPECT_EQ(Console().currentAttr, 0x0F);
}

// An 80-cell field on the last row gets 85 letters; the bottom-right cell stays blank while the
// one before it holds a, and row 1 staying empty shows nothing scrolled.
TEST_F(LineEditTest, TheLastCellOfTheWindowIsNeverWritten) {
  std::vector<KeyEvent> keys(85, Ch('a'));
  keys.push_back(kEnter);
  TypeApart(keys);
  std::string text;
  LineEdit(text, 1, kScreenRows, 100, 80, true);
  EXPECT_EQ(text, std::string(85, 'a'));
  EXPECT_EQ(ScreenChar(kScreenColumns, kScreenRows), ' ');
  EXPECT_EQ(ScreenChar(kScreenColumns - 1, kScreenRows), 'a');
  EXPECT_EQ(Row(1), "");
}

// With maximum length 0 and width -4 the queued keys still run, the preset comes back empty and
// Enter still returns 13.
TEST_F(LineEditTest, BadArgumentsDoNotCrash) {
  TypeApart({Ch('a'), Key(KeyName::Right), CtrlKey(KeyName::Right), CtrlKey(KeyName::Backspace),
             Key(KeyName::F1), kEnter});
  std::string text = "abc";
  EXPECT_EQ(LineEdit(text, 1, 1, 0, -4, true), 13);
  EXPECT_EQ(text, "");
}

TEST_F(LineEditTest, F8SaysTheTimeAndCtrlF8TheDate) {
  TypeApart({Key(KeyName::F8), CtrlKey(KeyName::F8), kEnter});
  std::string text;
  LineEdit(text, 1, 1, 10, 10, true);
  Sounds heard = Heard();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].rfind("time ", 0), 0u);
  EXPECT_EQ(heard[1].rfind("date ", 0), 0u);
}

// The two raw entries go straight into the console's key buffer with Alt held on both, instead of
// through TypeApart.
TEST_F(LineEditTest, AltF1EndsTheEdit) {
  ConsoleState& console = Console();
  console.keyBuffer[0] = 0;
  console.keyBuffer[1] = 59;
  console.keyModifiers[0] = console.keyModifiers[1] = KeyModifiers{false, false, true};
  console.keyCount = 2;
  std::string text = "ab";
  EXPECT_EQ(LineEdit(text, 1, 1, 10, 10, true), kLineEditAltF1);
}

// After Ctrl+F4 the next key is said back as a letter and picks the level: 2 sets level 2 and
// restarts the voice once, Escape and Enter keep level 3 without closing it.
TEST_F(LineEditTest, CtrlF4RestartsSpeechAtTheLevelTyped) {
  struct SpeedCase {
    const char* what;
    KeyEvent key;
    std::string spoken;
    int level;
    int closes;
  };
  const std::vector<SpeedCase> cases = {
      {"a digit picks the level", Ch('2'), "letter 50", 2, 1},
      {"escape keeps the speech", Key(KeyName::Escape), "letter 27", 3, 0},
      {"enter keeps the speech", kEnter, "letter 13", 3, 0},
      // No level 6, 0 or x exists: such a key restarts at the configured level (here 4).
      {"a digit past the levels", Ch('6'), "letter 54", 4, 1},
      {"zero", Ch('0'), "letter 48", 4, 1},
      {"a letter", Ch('x'), "letter 120", 4, 1},
  };
  WriteConfig("[TRADUTOR]\nVELOCIDADE=4\n");
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetHeard();
    SpeechStart(3, "c:\\som");
    int closes = 0;
    // Counting calls to close is how a voice restart is detected.
    Speech().voice.close = [&closes] { ++closes; };
    TypeApart({CtrlKey(KeyName::F4), c.key, Key(KeyName::Down)});
    std::string text;
    EXPECT_EQ(LineEdit(text, 1, 1, 10, 10, true), 80);
    EXPECT_EQ(Speech().speedLevel, c.level);
    EXPECT_EQ(Speech().soundFolder, "c:\\som\\");
    EXPECT_EQ(closes, c.closes);
    EXPECT_EQ(Heard(), (Sounds{"sound _VELOC", c.spoken}));
    // Cleared because the hook refers to closes, which is gone once this iteration ends.
    Speech().voice.close = nullptr;
  }
}

}  // namespace
