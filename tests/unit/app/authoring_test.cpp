/*
 * Checks that SpeakStretch speaks a run of letters as one word, or spells it if it is a single
 * letter, beeps at each separator and clicks at each unfilled cell. An empty text makes no sound.
 */
#include "app/authoring/authoring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"

namespace {

class StretchTest : public SpokenConsoleTest {};

TEST_F(StretchTest, LettersAreSaidInGroupsBetweenSeparatorsAndUnfilledCells) {
  struct Case {
    const char* text;
    std::vector<std::string> heard;
  } cases[] = {
      {"CASA*SOL.", {"speak CASA", "beep", "speak SOL", "click"}},
      {"A*B", {"spell A", "beep", "spell B"}},
      {"..*", {"click", "click", "beep"}},
      {"*.MAR", {"beep", "click", "speak MAR"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ForgetHeard();
    SpeakStretch(c.text);
    EXPECT_EQ(Heard(), c.heard);
  }
}

}  // namespace
