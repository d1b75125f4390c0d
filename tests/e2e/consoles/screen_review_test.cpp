// Screen review from the text fields of the real program: the review reads the screen as it
// stands and leaves it, and the field, as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "puzzles.h"
#include "session.h"

namespace {

// The form of a new puzzle from the model xcasa.pzl: row 5 holds "Escolha o modelo básico com
// as setas: xcasa.pzl" (the name from column 39), the title field starts at row 9, column 8,
// holding "Palavras cruzadas".
SessionResult InNewPuzzleForm(const std::string& keys) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/modelos/xcasa.pzl", kSeaPuzzle);
  return sandbox.Run("c xcasa.pzl <Enter> " + keys);
}

TEST(ScreenReview, LeavingPutsTheFieldsCursorBackAndEditingGoesOn) {
  struct Case {
    const char* what;
    std::string dataFile;  // a file the session needs
    std::string before;    // keys that reach a text field
    int row, col;          // where the field's cursor stands
    std::string after;     // typed after the review
    int shownRow;
    std::string shown;
  };
  const Case cases[] = {
      {"the name of a game to play", "kirvas/cruzadas/testes/praia.pzl", "j <Enter> abcd", 12, 5, "e", 12,
       "abcde"},
      {"the title of a puzzle from a blank model", "kirvas/cruzadas/modelos/leia.txt", "c <Enter>", 10, 8,
       "Sol", 10, "T\xC3\xADtulo SolPalavras cruzadas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionSandbox sandbox;
    sandbox.WriteDataFile(c.dataFile, kSeaPuzzle);
    SessionResult result = sandbox.Run(c.before + " <C-A-F9> <Esc> <C-S-F9> <C-k> <Esc> " + c.after);
    EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
    EXPECT_TRUE(HeardInOrder(result, {"beep", "beep", "beep", "beep", "speak " + std::to_string(c.row),
                                      "speak " + std::to_string(c.col), "beep", "beep"}));
    EXPECT_EQ(Row(result, c.shownRow), c.shown);
  }
}

TEST(ScreenReview, KeysReadTheScreen) {
  const std::string dashes(20, '-');
  struct Case {
    const char* what;
    std::string keys;  // typed in the title field, then review keys
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"F6 goes to a row and column",
       "<C-A-F9> <F6> 0312 <C-k>",
       {"speak Entre linha e coluna", "letter 48", "letter 51", "letter 49", "letter 50", "speak 3",
        "speak 12"}},
      {"consonants are spelled, a word spoken",
       "XYZ<Space>casa <C-A-F9> <F6> 0908 <F1> <F1>",
       {"letter 56", "spell XYZ", "speak casa"}},
      {"a line of twenty dashes",
       dashes + " <C-S-F9> <F6> 0908 <F1>",
       {"letter 56", "speak ---", "click", "click", "click"}},
      {"FT reads on from row 5, column 40, to the end of the screen",
       "<C-A-F9> <F6> 0540 ft",
       {"letter 48", "speak casa", "speak .", "spell pzl", "click", "click", "speak Entre", "speak as",
        "speak informa\xC3\xA7\xC3\xB5"
        "es"}},
      {"down on row 25", "<C-A-F9> <PgDn> <Down> <C-k>", {"click", "beep", "speak 25", "speak 1"}},
      {"a field ends at a colon",
       "<C-A-F9> <F6> 0501 <C-F1>",
       {"letter 49", "speak Escolha", "speak o", "speak modelo", "speak b\xC3\xA1sico", "speak com",
        "speak as", "speak setas", "click"}},
      {"tab goes past the colon to the next field",
       "<C-A-F9> <F6> 0501 <Tab> <C-F1> <C-k>",
       {"click", "speak xcasa", "speak .", "spell pzl", "click", "speak 5", "speak 38"}},
      {"shift+tab goes back before the field",
       "<C-A-F9> <F6> 0540 <S-Tab> <C-k>",
       {"click", "speak 5", "speak 36"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionResult result = InNewPuzzleForm(c.keys + " <Esc>");
    EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
    EXPECT_TRUE(HeardInOrder(result, c.heard));
    EXPECT_EQ(Row(result, 5), "Escolha o modelo b\xC3\xA1sico com as setas: xcasa.pzl");
  }
}

TEST(ScreenReview, FTReadsEveryRowAfterTheFirstFromColumnOne) {
  SessionResult result = InNewPuzzleForm("<C-A-F9> <F6> 0540 ft <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  std::vector<std::string> afterGoTo;
  bool found = false;
  for (const std::string& line : result.soundLog) {
    afterGoTo.push_back(line);
    // The last digit typed after F6 is the 0 of column 40.
    if (line == "letter 48") {
      found = true;
      afterGoTo.clear();
    }
  }
  ASSERT_TRUE(found);
  // Row 5 from column 40, then rows 6 to 25 whole: a click closes each of the 21 rows.
  EXPECT_EQ(std::count(afterGoTo.begin(), afterGoTo.end(), "click"), 21);
  EXPECT_EQ(std::count(afterGoTo.begin(), afterGoTo.end(), "speak Escolha"), 0);
  EXPECT_TRUE(HeardInOrder(result, {"speak Palavras", "speak cruzadas", "click", "speak Tema"}));
}

TEST(ScreenReview, AKeyTypedDuringAReadingEndsItAndIsHandled) {
  SessionResult result = InNewPuzzleForm("<C-A-F9> <F6> 0540 ft <+30> <C-k> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  // The reading stops after the word the key cut, the review cursor just past it.
  EXPECT_TRUE(HeardInOrder(result, {"speak casa", "speak 5", "speak 44", "beep", "beep"}));
}

}  // namespace
