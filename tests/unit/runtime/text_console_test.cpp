/*
 * Checks the text console through the ConsoleTest fixture: wrapping, scrolling inside a window,
 * control bytes, painting by runs, colours read from the [VIDEO] configuration section, titles,
 * the clipboard, the key buffer, line input and the clock. Cursor and screen-cell helpers take
 * 1-based positions relative to the current window. Painted runs and recorded moves use 0-based
 * screen columns and rows. Row returns a whole screen row without its trailing blanks, so a row
 * holding only "b" compares equal to "b".
 */
#include <gtest/gtest.h>

#include "console_fixture.h"

namespace {

using platform::KeyName;

TEST_F(ConsoleTest, EightyCharactersLeaveTheCursorPastTheEdgeUntilTheNextOne) {
  ConsoleWrite(std::string(80, 'a'));
  // The wrap is held back: the cursor waits at column 81 until the next character moves it to row
  // 2.
  EXPECT_EQ(CursorCol(), 81);
  EXPECT_EQ(CursorRow(), 1);
  ConsoleWrite("b");
  EXPECT_EQ(CursorCol(), 2);
  EXPECT_EQ(CursorRow(), 2);
  EXPECT_EQ(Row(2), "b");
}

TEST_F(ConsoleTest, TextWrapsAtTheWindowEdgeAndStaysInsideIt) {
  ConsoleWrite(std::string(80, '.'));
  // The window is 45 columns wide from screen column 36, and the cursor starts at its top left, so
  // 50 characters put 45 on row 3 and 5 on row 4.
  SetWindow(36, 3, 80, 25);
  ConsoleWrite(std::string(50, 'x'));
  EXPECT_EQ(Row(3), std::string(35, ' ') + std::string(45, 'x'));
  EXPECT_EQ(Row(4), std::string(35, ' ') + std::string(5, 'x'));
  EXPECT_EQ(Row(1), std::string(80, '.'));
}

TEST_F(ConsoleTest, ALineFeedOnTheLastRowScrollsOnlyTheWindow) {
  for (int row = 1; row <= 25; ++row) {
    MoveCursor(1, row);
    ConsoleWrite(std::string(80, static_cast<char>('A' + row - 1)));
  }
  SetWindow(11, 5, 20, 7);
  MoveCursor(1, 3);
  // Window row 3 is screen row 7, the window's last. The line feed moves only the window's columns
  // up one row and returns to window column 1, so "line" goes on the new blank bottom row.
  ConsoleWrite("new\nline");
  EXPECT_EQ(Row(4), std::string(80, 'D'));
  EXPECT_EQ(Row(5), std::string(10, 'E') + std::string(10, 'F') + std::string(60, 'E'));
  EXPECT_EQ(Row(6), std::string(10, 'F') + "newGGGGGGG" + std::string(60, 'F'));
  EXPECT_EQ(Row(7), std::string(10, 'G') + "line" + std::string(6, ' ') + std::string(60, 'G'));
  EXPECT_EQ(Row(8), std::string(80, 'H'));
}

TEST_F(ConsoleTest, AScrollIsMovedOnScreenWhenTheDisplayCanElseEveryRowIsPainted) {
  for (bool canMove : {true, false}) {
    SCOPED_TRACE(canMove ? "moved" : "painted");
    std::vector<PaintedRun> runs;
    std::vector<ImageMove> moves;
    // Each pass rebuilds the console with a backend that records runs and moves, and that says
    // whether it can move an image.
    ResetTextConsole();
    SetConsoleBackend(std::make_unique<RecordingBackend>(&runs, &moves, canMove));
    ConsoleWrite("x");
    SetWindow(11, 5, 20, 7);
    SetBackColour(2);
    MoveCursor(1, 3);
    // Clearing here keeps only what the line feed and "ab" paint.
    runs.clear();
    ConsoleWrite("\nab");
    // The move is requested in both passes, with the window's 0-based screen bounds and back
    // colour 2.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].left, 10);
    EXPECT_EQ(moves[0].top, 4);
    EXPECT_EQ(moves[0].right, 19);
    EXPECT_EQ(moves[0].bottom, 6);
    EXPECT_EQ(moves[0].back, 2);
    int rowsPainted = 0;
    // A run starting at column 0 marks one repainted row, so without moving all 25 screen rows are
    // painted, not just the window's three.
    for (const PaintedRun& run : runs) rowsPainted += run.col == 0;
    EXPECT_EQ(rowsPainted, canMove ? 0 : 25);
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.back().chars, "ab");
    // Row 6 counted from 0 is screen row 7, the window's bottom row.
    EXPECT_EQ(runs.back().row, 6);
  }
}

TEST_F(ConsoleTest, ControlBytesMoveTheCursorOrAreIgnored) {
  // Backspace moves left without erasing, so X overwrites c.
  ConsoleWrite("abc\bX");
  EXPECT_EQ(Row(1), "abX");
  // The tab and 0x01 do nothing, so Z lands at column 1 and the cursor ends at column 2.
  ConsoleWrite("\r\t\x01Z");
  EXPECT_EQ(Row(1), "ZbX");
  EXPECT_EQ(CursorCol(), 2);
  // Backspace at column 1 stays put.
  ConsoleWrite("\r\b\b");
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(Row(1), "ZbX");
}

TEST_F(ConsoleTest, OverwritingAfterACarriageReturnIsPainted) {
  ConsoleWrite("abcdef");
  painted.clear();
  ConsoleWrite("\rXY");
  ASSERT_FALSE(painted.empty());
  EXPECT_EQ(painted.back().col, 0);
  // The run may reach past the new characters, so only its start is compared.
  EXPECT_EQ(painted.back().chars.substr(0, 2), "XY");
}

TEST_F(ConsoleTest, PaintingGoesByRunsOfEqualColour) {
  ConsoleWrite("x");
  painted.clear();
  SetTextColour(14);
  SetBackColour(4);
  ConsoleWrite("ab");
  SetTextColour(15);
  ConsoleWrite("\rcd");
  // The change of text colour to 15 starts a second run.
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_EQ(painted[0].chars, "ab");
  EXPECT_EQ(painted[0].text, 14);
  EXPECT_EQ(painted[0].back, 4);
  EXPECT_EQ(painted[1].chars, "cd");
  EXPECT_EQ(painted[1].text, 15);
}

TEST_F(ConsoleTest, CursorMovesAreClampedToTheWindow) {
  SetWindow(36, 3, 80, 25);
  MoveCursor(0, 0);
  EXPECT_EQ(CursorCol(), 1);
  EXPECT_EQ(CursorRow(), 1);
  MoveCursor(200, 200);
  // The window is 45 columns by 23 rows.
  EXPECT_EQ(CursorCol(), 45);
  EXPECT_EQ(CursorRow(), 23);
}

TEST_F(ConsoleTest, ClearingFillsWithTheCurrentColours) {
  ConsoleWrite(std::string(80, 'q'));
  SetWindow(5, 1, 10, 2);
  SetBackColour(1);
  ClearWindow();
  EXPECT_EQ(Row(1), "qqqq      " + std::string(70, 'q'));
  // The cleared cell has back colour 1 in the high nibble and text colour 15 in the low one.
  EXPECT_EQ(ScreenAttr(1, 1), 0x1F);
  SetWindow(1, 1, 80, 25);
  MoveCursor(78, 1);
  // Columns 78 to 80 are blanked and the cursor stays, leaving 77 characters on the row.
  ClearToLineEnd();
  EXPECT_EQ(Row(1), "qqqq      " + std::string(67, 'q'));
  EXPECT_EQ(CursorCol(), 78);
}

TEST_F(ConsoleTest, SetWindowDoesNotRepaint) {
  ConsoleWrite("keep");
  painted.clear();
  SetWindow(10, 10, 20, 20);
  EXPECT_TRUE(painted.empty());
  EXPECT_EQ(Row(1), "keep");
  // Window cell 1,1 is screen column 10, row 10, which is still blank.
  EXPECT_EQ(ScreenChar(1, 1), ' ');
}

TEST_F(ConsoleTest, ColourSettingsComeFromTheVideoSection) {
  WriteConfig("[VIDEO]\nTABCORES=0,4\nCORFUNDO=1\nCORLETRA=14\nCORESFIXAS=Sim\n");
  ConsoleWrite("a");
  // 0x1E is back 1 and text 14; entry 2 is not in the table, so it maps to itself.
  EXPECT_EQ(Console().currentAttr, 0x1E);
  EXPECT_EQ(Console().colourMap[1], 4);
  EXPECT_EQ(Console().colourMap[2], 2);
  SetTextColour(3);
  SetBackColour(5);
  // With the colours fixed, these calls change nothing.
  EXPECT_EQ(Console().currentAttr, 0x1E);
  ASSERT_FALSE(painted.empty());
  // Back colour 1 paints through colourMap[1] as 4.
  EXPECT_EQ(painted.back().back, 4);
}

TEST_F(ConsoleTest, AColourTableEntryWithTrailingTextEndsTheTable) {
  // Names match regardless of case. "10x" still gives 10 and ends the table, so 11 and 12 are not
  // read.
  WriteConfig("[video]\ntabcores=9,10x,11,12\n");
  ConsoleWrite("a");
  EXPECT_EQ(Console().colourMap[0], 9);
  EXPECT_EQ(Console().colourMap[1], 10);
  EXPECT_EQ(Console().colourMap[2], 2);
}

TEST_F(ConsoleTest, MappedColoursAboveFifteenPaintBlack) {
  // Entry 15 maps to 99, so the default text colour 15 paints as 0.
  WriteConfig("[VIDEO]\nTABCORES=0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,99\n");
  ConsoleWrite("a");
  EXPECT_EQ(painted.back().text, 0);
}

TEST_F(ConsoleTest, TitlesAreTrimmedAndLongOnesShortened) {
  SetTitle("  Quadrilo  v.1.0  ");
  EXPECT_EQ(ConsoleTitle(), "Quadrilo  v.1.0");
  // 141 characters keep the first 140 and gain "..."; exactly 140 stay whole.
  SetTitle(std::string(141, 't'));
  EXPECT_EQ(ConsoleTitle(), std::string(140, 't') + "...");
  SetTitle(std::string(140, 't'));
  EXPECT_EQ(ConsoleTitle(), std::string(140, 't'));
}

TEST_F(ConsoleTest, PastingIntoASmallBufferKeepsRoomForTheTerminator) {
  CopyToClipboard("abcdefghijklmnopqrst");
  char buffer[10] = "unchanged";
  // Ten bytes take 9 characters and the terminator.
  PasteFromClipboard(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "abcdefghi");
  char untouched[4] = "xyz";
  PasteFromClipboard(untouched, 0);
  EXPECT_STREQ(untouched, "xyz");
}

TEST_F(ConsoleTest, KeysArriveAsBytesAndAFullBufferDropsThem) {
  std::string observed;
  SetKeyObserver([&observed](uint8_t byte) { observed += static_cast<char>(byte); });
  // Up is stored as two bytes, 0 then 72.
  Type({KeyName::Up});
  TypeText("a");
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_EQ(ReadKey(), 72);
  EXPECT_EQ(ReadKey(), 'a');
  // The buffer holds 64 bytes. After 63 k the two-byte Down has no room and is dropped whole,
  // while z takes the last place.
  TypeText(std::string(63, 'k'));
  Type({KeyName::Down});
  TypeText("z");
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(Console().keyCount, 64);
  for (int i = 0; i < 63; ++i) EXPECT_EQ(ReadKey(), 'k');
  EXPECT_EQ(ReadKey(), 'z');
  // The observer is told of the bytes that went in, not of the dropped Down.
  EXPECT_EQ(observed, std::string("\0Ha", 3) + std::string(63, 'k') + "z");
}

TEST_F(ConsoleTest, TheModifiersOfEachKeyAreKnownWhenItIsRead) {
  Type({KeyName::Right, 0, false, false, true});
  Type({KeyName::Left, 0, true, true, false});
  TypeText("a");
  EXPECT_EQ(ReadKey(), 0);
  // Both bytes of a two-byte key report that key's modifiers.
  EXPECT_TRUE(HeldModifiers().shift);
  EXPECT_EQ(ReadKey(), 77);
  EXPECT_TRUE(HeldModifiers().shift);
  EXPECT_EQ(ReadKey(), 0);
  EXPECT_FALSE(HeldModifiers().shift);
  EXPECT_TRUE(HeldModifiers().ctrl);
  EXPECT_TRUE(HeldModifiers().alt);
  // Reads Left's second byte.
  ReadKey();
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_FALSE(HeldModifiers().shift || HeldModifiers().ctrl || HeldModifiers().alt);
}

TEST_F(ConsoleTest, LineInputEchoesAndEndsWithCarriageReturn) {
  TypeText("ab");
  Type({KeyName::Backspace});
  TypeText("cdef");
  Type({KeyName::Up});
  Type({KeyName::Enter});
  char buffer[6];
  // Six bytes leave room for 4 characters plus CR LF, so f is not taken. Backspace removed b, and
  // Up adds nothing.
  std::size_t count = ConsoleReadLine(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, count), "acde\r\n");
  EXPECT_EQ(Row(1), "acde");
  EXPECT_EQ(CursorRow(), 2);
}

TEST_F(ConsoleTest, PauseAdvancesTheClockAndThenTakesTypedKeys) {
  int64_t before = platform::NowMs();
  platform::Message key;
  key.kind = platform::MessageKind::Key;
  key.key = {KeyName::Character, 'x'};
  platform::PostMessageAt(before + 500, key);
  // The key due at 500 ms is buffered without ending the pause.
  Pause(2000);
  EXPECT_EQ(platform::NowMs() - before, 2000);
  EXPECT_EQ(Console().keyCount, 1);
}

TEST_F(ConsoleTest, CtrlBreakAndQuitEndTheProgramWith255) {
  Type({KeyName::Break, 0, true});
  try {
    // The Break is acted on at the next key check, which throws instead of returning.
    KeyWaiting();
    FAIL() << "the program went on";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exitCode, 255);
  }
}

TEST_F(ConsoleTest, TheClockGivesDateAndTimeOfDay) {
  ScopedEnv utc("TZ", "UTC");
  ::tzset();
  platform::UseVirtualClock(1773480413000);  // 2026-03-14 09:26:53 UTC, a Saturday
  // 1230 ms add one second and 23 hundredths to the start time.
  Pause(1230);
  Date today = TodayDate();
  TimeOfDay now = CurrentTime();
  EXPECT_EQ(today.year, 2026);
  EXPECT_EQ(today.month, 3);
  EXPECT_EQ(today.day, 14);
  // Weekday counts from 0 for Sunday, as tm_wday does.
  EXPECT_EQ(today.weekday, 6);
  EXPECT_EQ(now.hour, 9);
  EXPECT_EQ(now.minute, 26);
  EXPECT_EQ(now.second, 54);
  EXPECT_EQ(now.hundredths, 23);
}

}  // namespace
