/*
 * Checks the scripted session, which feeds keys from a parsed key script to the program on a
 * virtual clock. A key is handed over only when the program waits for one, so KeyWaiting stays
 * false until then. A <+N> entry delays the next key by N milliseconds. Reading past the script's
 * end throws ProgramEnded. The screen dump gives the title and then each row with trailing blanks
 * removed.
 */
#include "runtime/console/scripted_session.h"

#include <gtest/gtest.h>

#include "console_fixture.h"

namespace {

using platform::KeyName;
using platform::ParseKeyScript;

class ScriptedSessionTest : public ConsoleTest {
 protected:
  void Start(const char* script) { StartScriptedSession(ParseKeyScript(script).keys); }
};

TEST_F(ScriptedSessionTest, KeysComeOnlyWhenTheProgramWaitsForOne) {
  Start("a b");
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(ReadKey(), 'a');
  Pause(5000);
  EXPECT_FALSE(KeyWaiting());
  EXPECT_EQ(ReadKey(), 'b');
}

TEST_F(ScriptedSessionTest, ADelayedKeyArrivesWhileTheProgramIsBusy) {
  Start("a <+300> b <+200> c d");
  int64_t start = platform::NowMs();
  EXPECT_EQ(ReadKey(), 'a');
  Pause(250);
  EXPECT_FALSE(KeyWaiting());
  Pause(100);
  // 'b' is typed 300 ms after 'a': it is not waiting after 250 ms, but it is after 350.
  EXPECT_TRUE(KeyWaiting());
  EXPECT_EQ(ReadKey(), 'b');
  // Waiting for the next key jumps the clock to the moment it is typed.
  EXPECT_EQ(ReadKey(), 'c');
  // 'c' is typed 200 ms after 'b', at 500 ms, so reading it advances the clock from 350 to 500.
  EXPECT_EQ(platform::NowMs() - start, 500);
  EXPECT_EQ(ReadKey(), 'd');
}

TEST_F(ScriptedSessionTest, AUsedUpScriptEndsTheProgramWithCode3) {
  Start("x");
  EXPECT_EQ(ReadKey(), 'x');
  try {
    ReadKey();
    FAIL() << "the program went on";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exitCode, kScriptUsedUpExitCode);
  }
}

TEST_F(ScriptedSessionTest, TheDumpHoldsTheTitleAndTheRowsWithoutTrailingBlanks) {
  SetTitle("Quadrilo  v.1.0");
  MoveCursor(3, 2);
  ConsoleWrite("a\xE7\xE3o  ");
  std::string dump = ScreenDump();
  // The dump is the title line, the empty row 1, row 2 with two leading blanks for column 3 and no
  // trailing blanks, and then the 23 remaining rows as empty lines.
  std::string expected = "Quadrilo  v.1.0\n\n  ação\n" + std::string(23, '\n');
  EXPECT_EQ(dump, expected);
}

}  // namespace
