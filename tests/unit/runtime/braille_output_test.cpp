/*
 * Drives braille output through a ten-cell FakeDisplay that records each line it is shown, with
 * display keys arriving as posted messages. The cursor's screen row is shown one display-wide
 * window at a time and can be panned. A routing key becomes the key bytes 0 and kBrailleRouting
 * only after OfferBrailleRouting, and the line editor, answer field and board navigation each act
 * on the routed cell. A pipe-backed input source feeds display keys to scripted sessions, and the
 * last test checks that no display opens without the library, without a server or with LINHA set
 * to N.
 */
#include "runtime/braille/braille_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "app/play/answer_entry.h"
#include "app/play/board_navigation.h"
#include "app/play/play_puzzle.h"
#include "app/puzzle/puzzle.h"
#include "console_fixture.h"
#include "puzzle_grids.h"
#include "runtime/console/scripted_session.h"
#include "runtime/editor/line_editor.h"
#include "test_keys.h"

namespace {

using platform::BrailleKey;

// One Show call: the cells sent and the cursor's index in them, which goes negative when the
// cursor is left of the cells. The defaulted == lets EXPECT_EQ compare records, and PrintTo prints
// them.
struct Shown {
  std::string cells;
  int cursor;
  friend bool operator==(const Shown&, const Shown&) = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << '"' << shown.cells << "\" cursor " << shown.cursor;
}

// Appends each shown line to a vector it does not own, so that vector must outlive the display.
class FakeDisplay final : public platform::BrailleDisplay {
 public:
  FakeDisplay(int width, std::vector<Shown>* shown) : width_(width), shown_(shown) {}
  int Width() const override { return width_; }
  void Show(std::string_view cells, int cursor) override { shown_->push_back({std::string(cells), cursor}); }

 private:
  int width_;
  std::vector<Shown>* shown_;
};

// Windows are aligned to this width: with the cursor at column 75, the line shows columns 71 to
// 80.
constexpr int kWidth = 10;

// A display key as the message loop carries it; for a routing key, param1 holds the 0-based cell.
platform::Message DisplayKey(BrailleKey key, int cell = 0) {
  platform::Message message;
  message.kind = platform::MessageKind::BrailleKey;
  message.code = static_cast<uint32_t>(key);
  message.param1 = cell;
  return message;
}

class BrailleOutputTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    // Reset before installing the fake, so no display from an earlier test remains.
    ResetBrailleOutput();
    UseBrailleDisplay(std::make_unique<FakeDisplay>(kWidth, &shown));
    ClearWindow();
  }
  void TearDown() override {
    // The fake display points into this fixture's shown vector, so it must go before the fixture
    // does.
    ResetBrailleOutput();
    SpokenConsoleTest::TearDown();
  }
  // The key bytes waiting in the console, taken.
  static std::vector<int> WaitingKeys() {
    std::vector<int> keys;
    while (KeyWaiting()) keys.push_back(ReadKey());
    return keys;
  }
  std::vector<Shown> shown;
};

TEST_F(BrailleOutputTest, TheCursorsRowIsShownAWidthAtATimeAndPannedAlongIt) {
  struct Case {
    const char* what;
    int cursorCol;  // 1-based
    std::vector<BrailleKey> pans;
    Shown last;
  } cases[] = {
      {"the cursor in the first cells", 6, {}, {"Qual op\xE7\xE3o", 5}},
      {"the cursor past them: the next cells", 12, {}, {"?: casa   ", 1}},
      {"the last cells of the row", 80, {}, {"          ", 9}},
      {"panned right, the cursor off the cells", 6, {BrailleKey::PanRight}, {"?: casa   ", -5}},
      {"panned left of the row's start stays there", 6, {BrailleKey::PanLeft}, {"Qual op\xE7\xE3o", 5}},
      {"panned past the row's end stays on its last cells", 75, {BrailleKey::PanRight}, {"          ", 4}},
  };
  // With the cursor at column 12, the window is columns 11 to 20: "?: casa" plus three blanks,
  // with the cursor at index 1. A right pan from column 6 shows that same window, with the cursor
  // at 6 - 11 = -5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetBrailleOutput();
    UseBrailleDisplay(std::make_unique<FakeDisplay>(kWidth, &shown));
    shown.clear();
    MoveCursor(1, 3);
    ConsoleWrite("Qual op\xE7\xE3o?: casa");
    MoveCursor(c.cursorCol, 3);
    ShowBrailleLine();
    for (BrailleKey pan : c.pans) platform::PostMessage(DisplayKey(pan));
    // Pans are only posted here; PumpMessages delivers them, so the last line shown is the one
    // after every pan.
    PumpMessages();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), c.last);
  }
}

TEST_F(BrailleOutputTest, ARoutingKeyReachesOnlyCodeThatOfferedToTakeIt) {
  struct Case {
    const char* what;
    bool offered;
    int cursorCol;
    int cell;
    std::vector<int> keys;
    int routedIndex;
  } cases[] = {
      {"offered: 0 and the routing code, the index in the line", true, 3, 4, {0, kBrailleRouting}, 4},
      {"the index counts the cells panned past", true, 25, 4, {0, kBrailleRouting}, 24},
      {"not offered: nothing", false, 3, 4, {}, -1},
      {"the last cell of the line", true, 75, 9, {0, kBrailleRouting}, 79},
      {"a cell past the line's end: nothing", true, 75, 12, {}, -1},
  };
  // At column 25 the window starts at column 21, so cell 4 is index 24. At column 75, cell 9 is
  // index 79, while cell 12 would be index 82, past the line's end, so nothing is typed and the
  // index stays -1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetBrailleOutput();
    UseBrailleDisplay(std::make_unique<FakeDisplay>(kWidth, &shown));
    if (c.offered) OfferBrailleRouting();
    MoveCursor(c.cursorCol, 1);
    ShowBrailleLine();
    platform::PostMessage(DisplayKey(BrailleKey::Route, c.cell));
    EXPECT_EQ(WaitingKeys(), c.keys);
    EXPECT_EQ(BrailleRoutedIndex(), c.routedIndex);
  }
}

TEST_F(BrailleOutputTest, ARoutingKeyIsNotOfferedBeyondTheKeyItWasOfferedFor) {
  OfferBrailleRouting();
  ShowBrailleLine();
  platform::PostMessage(DisplayKey(BrailleKey::Route, 2));
  EXPECT_EQ(WaitingKeys(), (std::vector<int>{0, kBrailleRouting}));
  // The offer covered only the first routing key, so this one types nothing.
  platform::PostMessage(DisplayKey(BrailleKey::Route, 2));
  EXPECT_EQ(WaitingKeys(), std::vector<int>{});
}

TEST_F(BrailleOutputTest, ATextFieldShowsItsTextAndARoutingKeyMovesItsCursor) {
  struct Case {
    const char* what;
    int cell;
    std::string typed;
    std::string text;
  } cases[] = {
      {"inside the text", 2, "x", "caxsa"},
      {"on the blank after the text", 4, "s", "casas"},
      {"far beyond it: nothing, and the first key typed replaces the text as ever", 9, "s", "s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    // The route and the keys are posted at spaced times before LineEdit starts, so they reach it
    // one at a time while it waits. Cell 2 puts the cursor before the 's', so typing 'x' gives
    // "caxsa".
    int64_t due = platform::NowMs();
    platform::PostMessageAt(due += kKeyGapMs, DisplayKey(BrailleKey::Route, c.cell));
    for (char typed : c.typed + "\r") {
      platform::Message key;
      key.kind = platform::MessageKind::Key;
      key.key = typed == '\r' ? Key(platform::KeyName::Enter) : Ch(typed);
      platform::PostMessageAt(due += kKeyGapMs, key);
    }
    std::string text = "casa";
    LineEdit(text, 5, 2, 20, 20, true);
    EXPECT_EQ(text, c.text);
    ASSERT_FALSE(shown.empty());
    // The field's first line is its text plus one blank, with the cursor on the first cell.
    EXPECT_EQ(shown.front(), (Shown{"casa ", 0}));
  }
}

TEST_F(BrailleOutputTest, AnAnswersLettersAreShownAndARoutingKeyChoosesTheOneTyped) {
  struct Case {
    const char* what;
    int cell;
    std::string answer;
  } cases[] = {
      {"over a letter", 2, "..X."},
      {"after the last letter, where typing only beeps", 4, "...."},
      {"beyond: nothing, typing goes to the first letter", 7, "X..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPlay();
    shown.clear();
    int64_t due = platform::NowMs();
    // Cell 2 picks the third letter for the X. Cell 4 is the blank after the four letters, where X
    // only beeps. Cell 7 is ignored, so the X goes to the first letter.
    platform::PostMessageAt(due += kKeyGapMs, DisplayKey(BrailleKey::Route, c.cell));
    for (platform::KeyEvent key : {Ch('X'), Key(platform::KeyName::Enter)}) {
      platform::Message typed;
      typed.kind = platform::MessageKind::Key;
      typed.key = key;
      platform::PostMessageAt(due += kKeyGapMs, typed);
    }
    std::string answer = "....";
    MoveCursor(3, 4);
    AnswerField(answer, "CASA");
    EXPECT_EQ(answer, c.answer);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), (Shown{".... ", 0}));
  }
}

TEST_F(BrailleOutputTest, ARoutingKeyOnTheBoardRowMakesThatCellTheCurrentOne) {
  struct Case {
    const char* what;
    int cell;  // the board row's cells start at screen column 4, one blank apart
    int endCol;
  } cases[] = {
      {"over a cell", 7, 3},
      {"over the blank left of it", 8, 4},
      {"over the row's number: the cell stays", 1, 2},
      {"past the last column: the cell stays", 20, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPlay();
    // The grid is five columns by three rows, as LoadSolution sets them, with the current cell at
    // column 2 of row 1.
    LoadSolution({"CASA*", "A*MAR", "SOL"});
    ResetBoard();
    Puzzle().CellCol = 2;
    Puzzle().CellRow = 1;
    int64_t due = platform::NowMs();
    // Cell 7 is screen column 8, which is board column 3, since board columns start at screen
    // column 4 and take two screen columns each. Cell 8 is the blank just left of board column 4.
    // Escape then ends Navigate.
    platform::PostMessageAt(due += kKeyGapMs, DisplayKey(BrailleKey::Route, c.cell));
    platform::Message esc;
    esc.kind = platform::MessageKind::Key;
    esc.key = Key(platform::KeyName::Escape);
    platform::PostMessageAt(due += kKeyGapMs, esc);
    Navigate(false);
    EXPECT_EQ(Puzzle().CellCol, c.endCol);
    EXPECT_EQ(Puzzle().CellRow, 1);
  }
}

// A display's key arriving on a pipe, as a display's connection gives it.
class PipedDisplayKeys final : public platform::InputSource {
 public:
  // Watched by the message loop; ReadInput turns each byte read from the pipe into a routing key
  // for that cell.
  PipedDisplayKeys() {
    EXPECT_EQ(pipe(fds_), 0);
    platform::WatchInputSource(this);
  }
  ~PipedDisplayKeys() override {
    // Unwatched before its descriptors are closed.
    platform::UnwatchInputSource(this);
    close(fds_[0]);
    close(fds_[1]);
  }
  void Press(uint8_t cell) { EXPECT_EQ(write(fds_[1], &cell, 1), 1); }
  int InputFd() const override { return fds_[0]; }
  int InputDeadlineMs() const override { return -1; }
  void ReadInput(bool) override {
    uint8_t cell = 0;
    if (read(fds_[0], &cell, 1) == 1) platform::PostMessage(DisplayKey(BrailleKey::Route, cell));
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST_F(BrailleOutputTest, AScriptWaitsForTheDisplaysKeyOnlyWhereThereIsADisplay) {
  StartScriptedSession(platform::ParseKeyScript("a <Braille> b").keys);
  // Without a display, the <Braille> step is passed over, so 'b' follows 'a' directly.
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 'b');

  PipedDisplayKeys keys;
  StartScriptedSession(platform::ParseKeyScript("<Braille> b").keys);
  // The byte waits in the pipe, and the offer is in place before ReadKey lets the script wait for
  // the display's key, which arrives as cell 3.
  keys.Press(3);
  OfferBrailleRouting();
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), kBrailleRouting);
  EXPECT_EQ(BrailleRoutedIndex(), 3);
  EXPECT_EQ(ReadKey(), 'b');
}

TEST_F(BrailleOutputTest, WithoutAServerOrWithTheLineTurnedOffThereIsNoDisplay) {
  struct Case {
    const char* what;
    const char* config;
    const char* library;
  } cases[] = {
      {"no libbrlapi", "", "libbrlapi-missing.so"},
      {"no server where the environment says", "", "libbrlapi.so.0.8"},
      {"turned off", "[BRAILLE]\nLINHA=N\n", "libbrlapi.so.0.8"},
  };
  // Points brlapi at port 1 of the loopback address, where the second case expects no server.
  ScopedEnv host("BRLAPI_HOST", "127.0.0.1:1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteConfig(c.config);
    ResetConfig();
    platform::UseBrlapiLibrary(c.library);
    ResetBrailleOutput();
    StartBrailleOutput();
    // With no display, ShowBrailleLine is still called and must return without one.
    EXPECT_EQ(BrailleOutput().display, nullptr);
    ShowBrailleLine();
  }
  // Restores the usual library for later tests.
  platform::UseBrlapiLibrary("libbrlapi.so.0.8");
}

}  // namespace
