/*
 * Drives screen review with scripted keys and checks the sounds it makes and where its cursor
 * ends. SetUp writes a fixed screen. Review moves the console cursor, appends Ctrl+K and Esc to
 * the case's keys, runs ScreenReview until Esc, and then splits the heard log into the entry beep,
 * the spoken row and column, the two leaving beeps and the sounds in between. Run applies Review
 * to each row of a ReviewCase table. Tests that depend on state kept across reviews, such as the
 * search text, call ResetScreenReview to start empty.
 */
#include "runtime/review/screen_review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"
#include "runtime/speech/speech_engine.h"
#include "test_keys.h"

namespace {

using platform::KeyEvent;
using platform::KeyName;
using Sounds = std::vector<std::string>;

const KeyEvent kEsc = Key(KeyName::Escape);
// Review appends this key after every case, so review speaks the row and then the column, and
// Review reads these back as the end position.
const KeyEvent kWhere = Ctrl('k');

// Produces one character key per byte, so "il" becomes two key events.
std::vector<KeyEvent> Text(std::string_view text) {
  std::vector<KeyEvent> keys;
  for (char c : text) keys.push_back(Ch(c));
  return keys;
}

// Concatenates key lists in order, for cases that mix a prompt key, typed text and Enter.
std::vector<KeyEvent> Join(std::initializer_list<std::vector<KeyEvent>> parts) {
  std::vector<KeyEvent> keys;
  for (const std::vector<KeyEvent>& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// Positions are 1-based screen coordinates. The start is given column first, but the expected end
// is given row first.
struct ReviewCase {
  const char* what;
  int col, row;  // where the console cursor stands when review begins
  std::vector<KeyEvent> keys;
  Sounds expectedSounds;  // between the beep on entering and the two on leaving
  int endRow, endCol;     // the review cursor afterwards
};

class ScreenReviewTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    ResetScreenReview();
    ClearWindow();
    // Row 1 has three separators: ':' at column 5, '|' at 12 and ':' at 19. The field and tab
    // cases count on them. Row 2's text ends at column 8, and row 3 is twenty dashes in columns 1
    // to 20.
    Show(1, "Nome: casa | Idade: 30");
    Show(2, "XYZ casa");
    Show(3, "--------------------");
    Show(4, "ab \xE9 ---- x");
    Show(5, "primeira metade");
    // A second run on row 5 starts at column 40, with blanks between it and the first text.
    Show(5, "segunda parte", 40);
    Show(6, "fim");
    Show(7, "JOS\xC9: 10");
    Show(8,
         "um\xB0"
         "dois|tr\xEAs");
    // Row 23 is the last non-blank row, so reading to the end of the screen finishes with it, and
    // ctrl+page down lands on its last letter, column 5.
    Show(23, "fundo");
  }

  static void Show(int row, std::string_view text, int col = 1) {
    MoveCursor(col, row);
    ConsoleWrite(text);
  }

  // Reviews from (col, row) with the keys, then asks where the review cursor is and leaves.
  // Gives what was heard between entering and leaving, the position apart.
  Sounds Review(int col, int row, const std::vector<KeyEvent>& keys, int& endRow, int& endCol) {
    MoveCursor(col, row);
    ForgetHeard();
    std::vector<KeyEvent> typed = keys;
    typed.push_back(kWhere);
    typed.push_back(kEsc);
    TypeApart(typed);
    ScreenReview();
    Sounds heard = Heard();
    // At least five sounds are expected: the entry beep, the two position reports and the two
    // leaving beeps. With fewer, the raw log is returned so the failed comparison shows it.
    EXPECT_GE(heard.size(), 5u);
    if (heard.size() < 5) return heard;
    EXPECT_EQ(heard.front(), "beep");
    EXPECT_EQ(Sounds(heard.end() - 2, heard.end()), (Sounds{"beep", "beep"}));
    // The position report is the fourth-last and third-last sound, each "speak " followed by a
    // number. substr(6) drops that six-character prefix, so "speak 12" gives 12.
    endRow = std::stoi(heard[heard.size() - 4].substr(6));
    endCol = std::stoi(heard[heard.size() - 3].substr(6));
    // Keeps only what the case's own keys produced: everything after the entry beep and before the
    // position report.
    return Sounds(heard.begin() + 1, heard.end() - 4);
  }

  void Run(const std::vector<ReviewCase>& cases) {
    for (const ReviewCase& c : cases) {
      SCOPED_TRACE(c.what);
      int endRow = 0;
      int endCol = 0;
      EXPECT_EQ(Review(c.col, c.row, c.keys, endRow, endCol), c.expectedSounds);
      EXPECT_EQ(endRow, c.endRow);
      EXPECT_EQ(endCol, c.endCol);
    }
  }
};

// Builds count "click" entries, for runs and empty rows that click without any speech.
Sounds Clicks(int count) { return Sounds(static_cast<std::size_t>(count), "click"); }

// first is taken by value, so the caller's list is left unchanged.
Sounds Then(Sounds first, const Sounds& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

TEST_F(ScreenReviewTest, LeavingPutsTheConsoleCursorAndWindowBack) {
  struct Case {
    const char* what;
    int left;  // the output window's first screen column
    std::vector<KeyEvent> keys;
  };
  const std::vector<Case> cases = {
      {"esc at once", 1, {}},
      {"after moving about", 1, {Key(KeyName::PageDown), Key(KeyName::Right), Key(KeyName::F1)}},
      {"inside a narrower window", 36, {Key(KeyName::Up), Key(KeyName::End)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetWindow(c.left, 1, 80, 25);
    MoveCursor(5, 10);
    ForgetHeard();
    std::vector<KeyEvent> typed = c.keys;
    typed.push_back(kEsc);
    TypeApart(typed);
    ScreenReview();
    EXPECT_EQ(CursorCol(), 5);
    EXPECT_EQ(CursorRow(), 10);
    // SetWindow takes 1-based columns, while Console() holds them 0-based. Hence left - 1 here,
    // and 79 for column 80 on the right.
    EXPECT_EQ(Console().windowLeft, c.left - 1);
    EXPECT_EQ(Console().windowRight, 79);
    Sounds heard = Heard();
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(Sounds(heard.end() - 2, heard.end()), (Sounds{"beep", "beep"}));
    if (c.keys.empty()) {
      // With no keys, only the entry beep and the two leaving beeps are heard.
      EXPECT_EQ(heard, (Sounds{"beep", "beep", "beep"}));
    }
    // Puts the full-width window back so the next case starts from the same layout.
    SetWindow(1, 1, 80, 25);
  }
}

TEST_F(ScreenReviewTest, TheReviewCursorStartsAtTheConsoleCursorOnTheWholeScreen) {
  SetWindow(36, 3, 80, 25);
  int endRow = 0;
  int endCol = 0;
  // The cursor (5, 10) is relative to a window that starts at column 36, row 3. On the whole
  // screen that is column 36 + 5 - 1 = 40 and row 3 + 10 - 1 = 12, which is where the review
  // cursor starts.
  EXPECT_EQ(Review(5, 10, {}, endRow, endCol), Sounds{});
  EXPECT_EQ(endRow, 12);
  EXPECT_EQ(endCol, 40);
}

TEST_F(ScreenReviewTest, MovesAndWhatTheySay) {
  const KeyEvent down = Key(KeyName::Down);
  const KeyEvent up = Key(KeyName::Up);
  // "letter N" gives the character's code. From column 3 of row 2, left reaches 'Y' (89), and
  // right from column 1 says 'X' (88), the character it leaves. End goes one past the last
  // non-blank, column 9 on the 8-character row 2, and to column 1 on an empty row. F6 takes two
  // digits of row and two of column. Each coordinate out of range is clamped with its own beep, so
  // 9999 gives 25, 80 and two beeps.
  const std::vector<ReviewCase> cases = {
      {"down on the last row", 7, 25, {down}, {"beep"}, 25, 7},
      {"up on the first row", 7, 1, {up}, {"beep"}, 1, 7},
      {"down clicks, then reads the row", 7, 1, {down}, {"click", "spell XYZ", "speak casa", "click"}, 2, 1},
      {"up reads the row without a click", 7, 7, {up}, {"speak fim", "click"}, 6, 1},
      {"enter goes to the next row", 7, 1, {Key(KeyName::Enter)}, {"click"}, 2, 1},
      {"enter on the last row is brought back", 7, 25, {Key(KeyName::Enter)}, {"click", "beep"}, 25, 1},
      {"left at column 1", 1, 2, {Key(KeyName::Left)}, {"beep"}, 2, 1},
      {"left says the character reached", 3, 2, {Key(KeyName::Left)}, {"letter 89"}, 2, 2},
      {"backspace moves left", 3, 2, {Key(KeyName::Backspace)}, {"letter 89"}, 2, 2},
      {"right says the character left", 1, 2, {Key(KeyName::Right)}, {"letter 88"}, 2, 2},
      {"right at column 80 reaches 81", 80, 2, {Key(KeyName::Right)}, {"letter 32"}, 2, 81},
      {"right past the line end",
       80,
       2,
       {Key(KeyName::Right), Key(KeyName::Right)},
       {"letter 32", "beep"},
       2,
       81},
      {"home", 7, 2, {Key(KeyName::Home)}, {}, 2, 1},
      {"end", 1, 2, {Key(KeyName::End)}, {}, 2, 9},
      {"end of an empty row", 40, 9, {Key(KeyName::End)}, {}, 9, 1},
      {"page up",
       7,
       6,
       {Key(KeyName::PageUp)},
       {"speak Nome", "speak :", "speak casa", "speak |", "speak Idade", "speak :", "speak 30", "click"},
       1,
       1},
      {"page down", 7, 6, {Key(KeyName::PageDown)}, {"click"}, 25, 1},
      {"ctrl+page up: the first letter",
       7,
       6,
       {CtrlKey(KeyName::PageUp)},
       {"speak Nome", "speak :", "speak casa", "speak |", "speak Idade", "speak :", "speak 30", "click"},
       1,
       1},
      {"ctrl+page down: the last letter",
       7,
       6,
       {CtrlKey(KeyName::PageDown)},
       {"speak fundo", "click"},
       23,
       5},
      {"ctrl+right to the next word", 1, 2, {CtrlKey(KeyName::Right)}, {"click"}, 2, 5},
      {"ctrl+right after the last word", 5, 2, {CtrlKey(KeyName::Right)}, {"beep"}, 2, 9},
      {"ctrl+left to the previous word", 9, 2, {CtrlKey(KeyName::Left)}, {"click"}, 2, 5},
      {"ctrl+left to a word in column 1", 5, 2, {CtrlKey(KeyName::Left)}, {"beep"}, 2, 1},
      {"ctrl+left with no word before", 9, 9, {CtrlKey(KeyName::Left)}, {"beep"}, 9, 1},
      {"go to row and column",
       1,
       1,
       {Key(KeyName::F6), Ch('0'), Ch('3'), Ch('1'), Ch('2')},
       {"speak Entre linha e coluna", "letter 48", "letter 51", "letter 49", "letter 50"},
       3,
       12},
      {"go to beyond the screen is brought back",
       1,
       1,
       {Key(KeyName::F6), Ch('9'), Ch('9'), Ch('9'), Ch('9')},
       {"speak Entre linha e coluna", "letter 57", "letter 57", "letter 57", "letter 57", "beep", "beep"},
       25,
       80},
      {"go to row 0 is brought back",
       5,
       5,
       {Key(KeyName::F6), Ch('0'), Ch('0'), Ch('0'), Ch('7')},
       {"speak Entre linha e coluna", "letter 48", "letter 48", "letter 48", "letter 55", "beep"},
       1,
       7},
      {"go to abandoned by a letter",
       5,
       5,
       {Key(KeyName::F6), Ch('0'), Ch('x')},
       {"speak Entre linha e coluna", "letter 48", "beep", "beep"},
       5,
       5},
      {"ctrl+l says the position too", 5, 5, {Ctrl('l')}, {"speak 5", "speak 5"}, 5, 5},
      {"a key without a meaning", 5, 5, {Key(KeyName::F2)}, {"beep", "click", "beep"}, 5, 5},
      {"a letter without a meaning", 5, 5, {Ch('x')}, {"beep", "click", "beep"}, 5, 5},
  };
  Run(cases);
}

TEST_F(ScreenReviewTest, WordsAndRunsReadWithF1) {
  const KeyEvent f1 = Key(KeyName::F1);
  // F1 reads one word or run from the cursor and leaves the cursor after it. The 20 dashes of row
  // 3 are said as three dashes plus three clicks, and the cursor stops at column 21. Row 2's "XYZ"
  // is spelled rather than spoken, leaving the cursor at column 4.
  const std::vector<ReviewCase> cases = {
      {"twenty dashes: three said, three clicks", 1, 3, {f1}, Then({"speak ---"}, Clicks(3)), 3, 21},
      {"consonants are spelled", 1, 2, {f1}, {"spell XYZ"}, 2, 4},
      {"a word is spoken, spaces before it skipped", 4, 2, {f1}, {"speak casa"}, 2, 9},
      {"four dashes", 6, 4, {f1}, Then({"speak ---"}, Clicks(3)), 4, 10},
      {"a lone accented letter", 3, 4, {f1}, {"speak \xC3\xA9"}, 4, 5},
      {"an accented capital is part of the word", 1, 7, {f1}, {"speak JOS\xC3\x89"}, 7, 5},
      {"only spaces left", 5, 6, {f1}, {"click"}, 6, 4},
      {"past column 79", 80, 3, {f1}, {"click"}, 3, 21},
  };
  Run(cases);
}

TEST_F(ScreenReviewTest, FieldsEndAtSeparatorsAndColours) {
  const KeyEvent tab = Key(KeyName::Tab);
  const KeyEvent backTab = ShiftKey(KeyName::Tab);
  const KeyEvent field = CtrlKey(KeyName::F1);
  // Tab lands just after the next separator. Row 1's separators at 5, 12 and 19 give columns 6, 13
  // and 20, and from the last field tab goes silently to column 23, one past the text. Ctrl+F1
  // speaks the field around the cursor without moving it, and beeps when the cursor is on a
  // separator.
  const std::vector<ReviewCase> cases = {
      {"the field around the cursor", 8, 1, {field}, {"speak casa", "click"}, 1, 8},
      {"the field after a separator", 21, 1, {field}, {"speak 30", "click"}, 1, 21},
      {"a degree sign separates", 1, 8, {field}, {"speak um", "click"}, 8, 1},
      {"an accented capital does not", 2, 7, {field}, {"speak JOS\xC3\x89", "click"}, 7, 2},
      {"on a separator there is no field", 5, 1, {field}, {"beep"}, 1, 5},
      {"tab past the separator", 1, 1, {tab}, {"click"}, 1, 6},
      {"tab from field to field", 1, 1, {tab, tab, tab}, Clicks(3), 1, 20},
      {"tab from the last field to the end of the line", 20, 1, {tab}, {}, 1, 23},
      {"shift+tab before the field", 14, 1, {backTab}, {"click"}, 1, 11},
      {"shift+tab from the first field is brought back", 2, 1, {backTab}, {"click", "beep"}, 1, 1},
  };
  Run(cases);
}

TEST_F(ScreenReviewTest, ACellOfAnotherColourIsAnotherField) {
  // "ab" and "ou" are written side by side with no separator between them. Only the colour change
  // at column 3 divides them.
  Show(9, "ab");
  SetTextColour(14);
  Show(9, "ou", 3);
  SetTextColour(15);
  const std::vector<ReviewCase> cases = {
      {"the first colour", 1, 9, {CtrlKey(KeyName::F1)}, {"speak ab", "click"}, 9, 1},
      {"the second colour", 4, 9, {CtrlKey(KeyName::F1)}, {"speak ou", "click"}, 9, 4},
  };
  Run(cases);
}

TEST_F(ScreenReviewTest, TwoLetterReadingCommands) {
  const Sounds wholeFirstRow = {"speak Nome",  "speak :", "speak casa", "speak |",
                                "speak Idade", "speak :", "speak 30",   "click"};
  // At column 8 of row 1, IL stops before the cursor at "Nome: c", while IC's "ca" includes the
  // cursor's letter. FT from row 5, column 40 clicks at each row's end: the fourteen clicks are
  // the empty rows 9 to 22, then "fundo" on row 23, then rows 24 and 25. The cursor ends at row
  // 25, column 1.
  const std::vector<ReviewCase> cases = {
      {"IL: the line before the cursor",
       8,
       1,
       Text("il"),
       {"speak Nome", "speak :", "speak c", "click"},
       1,
       8},
      {"FL: the line from the cursor",
       8,
       1,
       Text("fl"),
       {"speak asa", "speak |", "speak Idade", "speak :", "speak 30", "click"},
       1,
       8},
      {"TL: the whole line", 8, 1, Text("tl"), wholeFirstRow, 1, 8},
      {"LL acts as TL, either case", 8, 1, Text("Ll"), wholeFirstRow, 1, 8},
      {"space reads the whole line", 8, 1, {Ch(' ')}, wholeFirstRow, 1, 8},
      {"IC: the field up to the cursor", 8, 1, Text("ic"), {"speak ca", "click"}, 1, 8},
      {"FC: the field from the cursor", 8, 1, Text("fc"), {"speak asa", "click"}, 1, 8},
      {"TC: the whole field", 8, 1, Text("TC"), {"speak casa", "click"}, 1, 8},
      {"IT: the screen before the cursor", 5, 2, Text("it"), Then(wholeFirstRow, {"spell XYZ", "click"}), 2,
       4},
      {"IL at column 1", 1, 2, Text("il"), {"beep"}, 2, 1},
      {"FT: the screen from the cursor", 40, 5, Text("ft"),
       Then({"speak segunda", "speak parte", "click", "speak fim", "click", "speak JOS\xC3\x89",
             "speak :", "speak 10", "click", "speak um", "speak \xC2\xB0", "speak dois", "speak |",
             "speak tr\xC3\xAAs", "click"},
            Then(Clicks(14), {"speak fundo", "click", "click", "click"})),
       25, 1},
      {"an unknown second letter", 8, 1, Text("ix"), {"beep", "click", "beep"}, 1, 8},
      {"an extended key as second key", 8, 1, {Ch('t'), Key(KeyName::F1)}, {"beep", "click", "beep"}, 1, 8},
  };
  Run(cases);
}

TEST_F(ScreenReviewTest, SearchFindsTextAfterTheCursor) {
  const KeyEvent f5 = Key(KeyName::F5);
  const KeyEvent again = CtrlKey(KeyName::F5);
  const KeyEvent enter = Key(KeyName::Enter);
  const Sounds typedCasa = {"speak Qual texto", "letter 99", "letter 97", "letter 115", "letter 97"};
  // F5 prompts "Qual texto" and echoes each letter by its code (c = 99, a = 97, s = 115). Enter
  // searches from just after the review cursor, and Ctrl+F5 repeats the last search. From (1, 1),
  // "casa" is found at column 7 of row 1, then at column 5 of row 2. With nothing further, two
  // beeps sound and the cursor stays. Backspace plays the delete sound and says the letter it
  // removed.
  const std::vector<ReviewCase> cases = {
      {"found further down", 1, 1, Join({{f5}, Text("casa"), {enter}}), Then(typedCasa, {"click"}), 1, 7},
      {"found again on a later row", 1, 1, Join({{f5}, Text("casa"), {enter, again}}),
       Then(typedCasa, {"click", "click"}), 2, 5},
      {"nothing more to find", 1, 1, Join({{f5}, Text("casa"), {enter, again, again}}),
       Then(typedCasa, {"click", "click", "beep", "beep"}), 2, 5},
      {"the text under the cursor is not found again", 7, 1, Join({{f5}, Text("casa"), {enter}}),
       Then(typedCasa, {"click"}), 2, 5},
      {"backspace takes back a letter",
       1,
       1,
       Join({{f5}, Text("fx"), {Key(KeyName::Backspace)}, Text("im"), {enter}}),
       {"speak Qual texto", "letter 102", "letter 120", "sound _DEL", "letter 120", "letter 105",
        "letter 109", "click"},
       6,
       1},
      {"backspace with nothing typed",
       1,
       1,
       {f5, Key(KeyName::Backspace), kEsc},
       {"speak Qual texto", "beep"},
       1,
       1},
      {"esc abandons the search",
       1,
       1,
       Join({{f5}, Text("fim"), {kEsc}}),
       {"speak Qual texto", "letter 102", "letter 105", "letter 109"},
       1,
       1},
  };
  // Each case is reset first, because the search text kept by an earlier case would otherwise
  // carry into the next one.
  for (const ReviewCase& c : cases) {
    ResetScreenReview();
    Run({c});
  }
}

TEST_F(ScreenReviewTest, TheSearchTextOutlivesTheReview) {
  int endRow = 0;
  int endCol = 0;
  Review(1, 1, Join({{Key(KeyName::F5)}, Text("fim"), {Key(KeyName::Enter)}}), endRow, endCol);
  // A new review reuses "fim", typed in the previous review, for Ctrl+F5.
  EXPECT_EQ(Review(1, 1, {CtrlKey(KeyName::F5)}, endRow, endCol), Sounds{"click"});
  EXPECT_EQ(endRow, 6);
  // Enter alone searches for it too.
  EXPECT_EQ(Review(1, 1, {Key(KeyName::F5), Key(KeyName::Enter)}, endRow, endCol),
            (Sounds{"speak Qual texto", "click"}));
  EXPECT_EQ(endRow, 6);
  // After the reset no search text remains, so Ctrl+F5 fails with two beeps and the cursor stays
  // on row 1.
  ResetScreenReview();
  EXPECT_EQ(Review(1, 1, {CtrlKey(KeyName::F5)}, endRow, endCol), (Sounds{"beep", "beep"}));
  EXPECT_EQ(endRow, 1);
}

TEST_F(ScreenReviewTest, CtrlCCopiesTheWholeScreen) {
  int endRow = 0;
  int endCol = 0;
  Review(1, 1, {Ctrl('c')}, endRow, endCol);
  // 25 rows of 80 cells plus CR LF each make 2050 bytes. The one extra byte is room for a
  // terminating byte, which pop_back then removes.
  std::string copied(25 * 82 + 1, '\0');
  PasteFromClipboard(copied.data(), copied.size());
  copied.pop_back();
  ASSERT_EQ(copied.size(), 25u * 82u);
  EXPECT_EQ(copied.substr(0, 82), std::string("Nome: casa | Idade: 30") + std::string(58, ' ') + "\r\n");
  // Row 5, column 40 starts at offset 4 * 82 + 39: four earlier rows of 82 bytes, then 39 cells.
  EXPECT_EQ(copied.substr(4 * 82 + 39, 13), "segunda parte");
  EXPECT_EQ(copied.substr(24 * 82), std::string(80, ' ') + "\r\n");
}

// An external voice that takes every text at once.
class SilentEngine final : public SpeechEngine {
 public:
  // Starting always succeeds and the engine is never busy, so each text is taken at once. speak
  // discards the text, and what was said is seen only in the fixture's log.
  bool start(int32_t, int32_t, int32_t, int32_t, std::string_view) override { return true; }
  void speak(std::string_view) override {}
  bool isBusy(bool) override { return false; }
  void stop() override {}
  void finish() override {}
};

TEST_F(ScreenReviewTest, AnExternalVoiceTakesEachRowAsOneText) {
  Speech().engine = std::make_unique<SilentEngine>();
  Speech().engineActive = true;
  // With an external voice active, a row goes out as one text with its punctuation rather than
  // word by word, and an empty row still gets only clicks. F6 2201 moves to row 22, column 1, and
  // FT then reads rows 22 to 25, of which only row 23 has text.
  const std::vector<ReviewCase> cases = {
      {"the whole line", 8, 1, Text("tl"), {"speak Nome: casa | Idade: 30", "click"}, 1, 8},
      {"from the cursor", 8, 1, Text("fl"), {"speak asa | Idade: 30", "click"}, 1, 8},
      {"an empty row is only clicked", 1, 8, {Key(KeyName::Down)}, {"click", "click"}, 9, 1},
      {"rows of the screen",
       1,
       1,
       {Key(KeyName::F6), Ch('2'), Ch('2'), Ch('0'), Ch('1'), Ch('f'), Ch('t')},
       {"speak Entre linha e coluna", "letter 50", "letter 50", "letter 48", "letter 49", "click",
        "speak fundo", "click", "click", "click"},
       25,
       1},
  };
  Run(cases);
  Speech().engineActive = false;
}

}  // namespace
