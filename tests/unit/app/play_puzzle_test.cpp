/*
 * Exercises the play screen through its global state: the puzzle in play, the play clock, the
 * option menu and the prompts for interrupting, giving up, clearing and resuming. Each test types
 * a script of keys, calls one play function, and compares what was spoken, what the board holds
 * and what was written beside the puzzle file. The fixture resets puzzle, play, menus and file
 * chooser before each test and then loads a 4-by-3 puzzle, so no test sees another's leftovers.
 * Spoken output arrives as tagged strings such as "speak ...", "duration ...", "position ..." and
 * "letter ...".
 */
#include "app/play/play_puzzle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main/program_options.h"
#include "app/puzzle/puzzle.h"
#include "console_fixture.h"
#include "platform/system/codepage.h"
#include "platform/files/file_saving.h"
#include "platform/console/key_script.h"
#include "platform/console/message_loop.h"
#include "runtime/chooser/file_chooser.h"
#include "runtime/menus/menu.h"

namespace {

using Sounds = std::vector<std::string>;

// SOL.
// ASA*
// LAR*
// with every word's clue; the player's grid starts empty.
void SetUpPuzzle() {
  TPuzzle& puzzle = Puzzle();
  puzzle.Width = 4;
  puzzle.Height = 3;
  puzzle.Solution.SetRow(1, "SOL.");
  puzzle.Solution.SetRow(2, "ASA*");
  puzzle.Solution.SetRow(3, "LAR*");
  // Clue tables are indexed column first: across clues sit in column 1 of rows 1 to 3, and down
  // clues in row 1 of columns 1 to 3.
  for (int row = 1; row <= 3; ++row) puzzle.Across.Set(1, row, "horizontal");
  for (int col = 1; col <= 3; ++col) puzzle.Down.Set(col, 1, "vertical");
  ResetBoard();
}

void SetBoard(const std::vector<std::string>& rows) {
  // Rows count from 1, so rows[0] becomes row 1; rows past the vector's size keep what they held.
  for (std::size_t row = 0; row < rows.size(); ++row)
    Puzzle().Board.SetRow(static_cast<int>(row) + 1, rows[row]);
}

class PlayPuzzleTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    startDirectory_ = std::filesystem::current_path();
    ResetPuzzle();
    ResetPlay();
    ResetMenus();
    ResetFileChooser();
    SetUpPuzzle();
  }
  void TearDown() override {
    // The disk-space limit and the current directory are put back before the base TearDown, so the
    // next test starts with neither changed.
    platform::SimulateDiskSpace(std::nullopt);
    std::filesystem::current_path(startDirectory_);
    SpokenConsoleTest::TearDown();
  }

  // Keys written as in a key script, each long after the one before.
  static void Keys(std::string_view script) {
    platform::KeyScript parsed = platform::ParseKeyScript(script);
    ASSERT_EQ(parsed.error, "");
    std::vector<platform::KeyEvent> keys;
    for (const platform::ScriptedKey& key : parsed.keys) keys.push_back(key.key);
    TypeApart(keys);
  }
  // What was heard from the first line equal to `from` on.
  Sounds HeardFrom(const std::string& from) const {
    Sounds heard = Heard();
    // If `from` was never heard, std::find returns end and the result is empty.
    auto start = std::find(heard.begin(), heard.end(), from);
    return Sounds(start, heard.end());
  }
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  std::filesystem::path startDirectory_;
};

TEST_F(PlayPuzzleTest, ThePlayClockCountsWholeSecondsAcrossMidnightAndNeverBelowZero) {
  struct Case {
    const char* what;
    const char* start;
    int savedSeconds;
    int sleepMs;
    int expected;
  };
  // Only whole seconds count: 125 saved plus 3500 ms gives 128, the half second dropped;
  // 2147483600 plus 100 s would pass 2147483647, the int maximum, so the clock holds there.
  const Case cases[] = {
      {"a fresh game", "2026-03-14T10:00:00", 0, 0, 0},
      {"part seconds are dropped", "2026-03-14T10:00:00", 0, 1999, 1},
      {"a saved time goes on", "2026-03-14T10:00:00", 125, 3500, 128},
      {"across midnight", "2026-03-14T23:59:50", 0, 20000, 20},
      {"a saved game across midnight", "2026-03-14T23:59:59", 3600, 2000, 3602},
      // A saved game can hold no more; played on, the clock stays there instead of turning negative.
      {"the largest time played on", "2026-03-14T10:00:00", 2147483600, 100000, 2147483647},
  };
  for (const Case& c : cases) {
    // Each case moves the virtual clock to its own start, so the sleep that follows is measured
    // from there.
    platform::UseVirtualClock(*ParseStartTime(c.start));
    StartPlayClock(c.savedSeconds);
    platform::SleepMs(c.sleepMs);
    EXPECT_EQ(ElapsedSeconds(), c.expected) << c.what;
  }
  // A clock started later than now, as a system clock set back would make it.
  platform::UseVirtualClock(*ParseStartTime("2026-03-14T10:00:00"));
  StartPlayClock(0);
  // Moving the clock an hour back after the start would make the difference negative; the result
  // is held at 0.
  platform::UseVirtualClock(*ParseStartTime("2026-03-14T09:00:00"));
  EXPECT_EQ(ElapsedSeconds(), 0);
}

TEST_F(PlayPuzzleTest, ThePlayTimeIsSaidAsPortugueseSaysIt) {
  struct Case {
    int seconds;
    std::string written;
  };
  // Parts that are zero are left out and a count of one takes the singular: 3720 is one hour and
  // two minutes with no seconds, and 7261 splits as 7200 + 60 + 1.
  const Case cases[] = {
      {0, "0 segundos"},
      {1, "1 segundo"},
      {59, "59 segundos"},
      {60, "1 minuto"},
      {125, "2 minutos e 5 segundos"},
      {3600, "1 hora"},
      {3720, "1 hora e 2 minutos"},
      {7261, "2 horas, 1 minuto e 1 segundo"},
      {2147483647, "596523 horas, 14 minutos e 7 segundos"},
  };
  for (const Case& c : cases) {
    // Window and heard list are cleared each round so Row(1) and Heard() hold only this case's
    // output.
    ClearWindow();
    ForgetHeard();
    StartPlayClock(c.seconds);
    SpeakPlayTime();
    EXPECT_EQ(Heard(), (Sounds{"speak Tempo de jogo: ", "duration " + c.written})) << c.seconds;
    // Row(1) holds code-page bytes, converted back to UTF-8 to compare with the literal.
    EXPECT_EQ(platform::Cp1252ToUtf8(Row(1)), "Tempo de jogo: " + c.written) << c.seconds;
  }
}

TEST_F(PlayPuzzleTest, TheDiagnosisNamesTheClueCellOfEveryWrongWord) {
  struct Case {
    const char* what;
    std::vector<std::string> board;
    Sounds across;
    Sounds down;
  };
  // Positions are column letter then row number: the across word of row 2 is A2 and the down word
  // of column 2 is B1, so the X at column 2, row 2 spoils both.
  const Case cases[] = {
      {"untouched",
       {"...*", "...*", "...*"},
       {"position A1", "position A2", "position A3"},
       {"position A1", "position B1", "position C1"}},
      {"one wrong letter", {"SOL*", "AXA*", "LAR*"}, {"position A2"}, {"position B1"}},
      {"one empty cell", {"SOL*", "ASA*", "LA.*"}, {"position A3"}, {"position C1"}},
      // Lower case is not the solution's letter.
      {"exact comparison", {"SOL*", "ASA*", "lAR*"}, {"position A3"}, {"position A1"}},
      // A word ends at a separator on the player's grid: what lies beyond it is not its own.
      {"walls", {"SO*X", "ASA*", "LAR*"}, {"speak Todas perfeitas"}, {"speak Todas perfeitas"}},
  };
  for (const Case& c : cases) {
    SetBoard(c.board);
    ForgetHeard();
    Diagnose();
    // Every diagnosis is heard in this order: title, heading, across heading and its wrong
    // positions, down heading and its wrong positions.
    Sounds expected = {"speak Diagnóstico do jogo", "speak Posições com erros", "speak Horizontais"};
    expected.insert(expected.end(), c.across.begin(), c.across.end());
    expected.push_back("speak Verticais");
    expected.insert(expected.end(), c.down.begin(), c.down.end());
    EXPECT_EQ(Heard(), expected) << c.what;
  }
}

TEST_F(PlayPuzzleTest, TheDiagnosisSaysAllIsWellForADirectionWithoutErrors) {
  // With only the down clue of column 2 left, the empty cell in column 3 spoils just the across
  // word of row 3, so the down list is perfect.
  Puzzle().Down.ClearAll();
  Puzzle().Down.Set(2, 1, "vertical");
  SetBoard({"SOL*", "ASA*", "LA.*"});
  Diagnose();
  EXPECT_EQ(HeardFrom("speak Horizontais"),
            (Sounds{"speak Horizontais", "position A3", "speak Verticais", "speak Todas perfeitas"}));
}

TEST_F(PlayPuzzleTest, TheOptionMenuAnswersTheKeyOfEachOption) {
  struct Case {
    const char* keys;
    uint8_t expected;
    std::string heard;
  };
  // From the top, H is the 1st option, A the 3rd, B the 4th, D the 6th and G the 8th; from <End>,
  // ESC is last, F1 one above it, and M, P and R four, five and six above. F1 answers '?' and ESC
  // answers 27.
  const Case cases[] = {
      {"<Enter>", 'H', "speak H - folhear Horizontais"},
      {"<Down> <Down> <Enter>", 'A', "speak A - folhear Horizontais em aberto"},
      {"<Down> <Down> <Down> <Enter>", 'B', "speak B - folhear Verticais em aberto"},
      {"<Down> <Down> <Down> <Down> <Down> <Enter>", 'D', "speak D - diagnóstico"},
      {"<End> <Up> <Up> <Up> <Up> <Up> <Up> <Enter>", 'R', "speak R - para ou retoma o relógio"},
      {"<End> <Up> <Up> <Up> <Up> <Up> <Enter>", 'P', "speak P - procurar palavras"},
      {"<End> <Up> <Up> <Up> <Up> <Enter>", 'M', "speak M - manual de uso"},
      // "G - gravar" saves, which is the key S.
      {"<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Enter>", 'S', "speak G - gravar este jogo"},
      {"<End> <Up> <Enter>", '?', "speak F1 - instruções"},
      {"<End> <Enter>", 27, "speak ESC - Interrompe o Jogo"},
      {"<Esc>", ' ', "speak H - folhear Horizontais"},
  };
  for (const Case& c : cases) {
    ResetMenus();
    ForgetHeard();
    Keys(c.keys);
    EXPECT_EQ(OptionMenu(), c.expected) << c.keys;
    Sounds heard = Heard();
    ASSERT_GE(heard.size(), 2u) << c.keys;
    // The next-to-last sound is the option answered and the last is its code; Esc leaves the menu
    // answering a blank, heard as letter 32, after the first option H.
    EXPECT_EQ(heard[heard.size() - 2], c.heard) << c.keys;
    EXPECT_EQ(heard.back(), "letter " + std::to_string(c.expected)) << c.keys;
  }
}

TEST_F(PlayPuzzleTest, InterruptingAsksTwiceAndSavesOnlyWhenAsked) {
  const std::filesystem::path puzzleFile = directory_ / "mar.pzl";
  const std::filesystem::path savedFile = directory_ / "mar.JOG";
  Puzzle().PuzzleFile = puzzleFile.string();
  struct Case {
    const char* keys;
    bool ends;
    bool saves;
    std::string lastHeard;
  };
  // The first key answers whether to interrupt and the second whether to save: n or Esc at the
  // first keeps playing, Esc at the second also keeps playing, n at the second ends without a file
  // and is heard last as letter 110, and s at the second asks for a comment and a player before
  // writing mar.JOG.
  const Case cases[] = {
      {"n", false, false, "speak Desistiu..."},
      {"<Esc>", false, false, "speak Desistiu..."},
      {"S <Esc>", false, false, "speak Desistiu..."},
      {"s n", true, false, "letter 110"},
      {"S s fim <Enter> Ana <Enter>", true, true, "speak " + platform::Cp1252ToUtf8(savedFile.string())},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(savedFile);
    ForgetHeard();
    Keys(c.keys);
    EXPECT_EQ(ConfirmInterrupt(), c.ends) << c.keys;
    EXPECT_EQ(std::filesystem::exists(savedFile), c.saves) << c.keys;
    ASSERT_FALSE(Heard().empty());
    EXPECT_EQ(Heard().back(), c.lastHeard) << c.keys;
    // Keys the prompts did not take are dropped so they cannot reach the next case.
    FlushKeys();
  }
  // Only the last case saved, so these are the comment and player it typed.
  EXPECT_EQ(SavedGame().Comment, "fim");
  EXPECT_EQ(SavedGame().Player, "Ana");
}

TEST_F(PlayPuzzleTest, GivingUpPutsTheSolutionOnTheBoardWithUnfilledCellsAsSeparators) {
  SetBoard({"S..*", "X..*", "...*"});
  Keys("n");
  // Answering n keeps the game going, and the board, wrong X included, is untouched.
  EXPECT_FALSE(ShowSolution());
  EXPECT_EQ(Heard().back(), "speak Desistiu...");
  EXPECT_EQ(Puzzle().Board.Row(2), "X..*");

  // A '.' in the solution marks a cell with no letter; shown on the board it becomes a separator,
  // so L.R* appears as L*R*, and the player's own S and X give way to the solution.
  Puzzle().Solution.SetRow(3, "L.R*");
  Keys("s <Esc>");
  EXPECT_TRUE(ShowSolution());
  EXPECT_EQ(Puzzle().Board.Row(1), "SOL*");
  EXPECT_EQ(Puzzle().Board.Row(2), "ASA*");
  EXPECT_EQ(Puzzle().Board.Row(3), "L*R*");
}

TEST_F(PlayPuzzleTest, ClearingTheBoardNeedsCAndKeepsTheClockAndTheHints) {
  struct Case {
    const char* key;
    std::string board;
    std::string lastHeard;
  };
  const Case cases[] = {
      {"x", "SOL*", "speak Desistiu..."},
      {"<Enter>", "SOL*", "speak Desistiu..."},
      {"c", "...*", "speak Tabuleiro foi limpo"},
  };
  for (const Case& c : cases) {
    SetBoard({"SOL*"});
    Puzzle().HintsUsed = 3;
    StartPlayClock(40);
    Keys(c.key);
    // Only c clears: letters turn into '.' while '*' stays, so SOL* becomes ...*; the hints count
    // and the clock carry on either way.
    ClearBoard();
    EXPECT_EQ(Puzzle().Board.Row(1), c.board) << c.key;
    EXPECT_EQ(Heard().back(), c.lastHeard) << c.key;
    EXPECT_EQ(Puzzle().HintsUsed, 3) << c.key;
    EXPECT_GE(ElapsedSeconds(), 40) << c.key;
  }
}

TEST_F(PlayPuzzleTest, AnUnreadableSavedGameLeavesTheGameInPlayAsItWas) {
  Puzzle().PuzzleFile = (directory_ / "mar.pzl").string();
  SavedGame().Comment = "antes";
  SavedGame().Seconds = 10;
  SetBoard({"S..*", "...*", "...*"});
  StartPlayClock(300);
  struct Case {
    const char* what;
    std::string saved;  // empty: no file
  };
  const Case cases[] = {
      {"no saved game", ""},
      {"seconds not a number", "fim\r\nmuito\r\nAna\r\n1/1/2026\r\n\r\nSOL*\r\n...*\r\n...*\r\n"},
  };
  // A missing saved game and one whose seconds line is not a number must both leave board, clock
  // and saved header as set above, after the Enter prompt.
  for (const Case& c : cases) {
    std::filesystem::remove(directory_ / "mar.JOG");
    if (!c.saved.empty()) std::ofstream(directory_ / "mar.JOG", std::ios::binary) << c.saved;
    ForgetHeard();
    Keys("<Enter>");
    ResumeProgress();
    EXPECT_EQ(Heard().back(), "speak Aperte enter...") << c.what;
    EXPECT_GE(ElapsedSeconds(), 300) << c.what;
    EXPECT_EQ(Puzzle().Board.Row(1), "S..*") << c.what;
    EXPECT_EQ(SavedGame().Comment, "antes") << c.what;
  }
}

TEST_F(PlayPuzzleTest, ResumingSetsTheClockFromTheSavedSecondsAndShowsTheSavedGame) {
  Puzzle().PuzzleFile = (directory_ / "mar.pzl").string();
  std::ofstream(directory_ / "mar.JOG", std::ios::binary)
      << "fim\r\n125\r\nAna\r\n14/3/2026\r\n\r\nSOL*\r\nA..*\r\n...*\r\n";
  StartPlayClock(9);
  // The saved 125 seconds replace the 9 the clock started with, and the header is spoken line by
  // line, the time as a duration.
  ResumeProgress();
  EXPECT_EQ(ElapsedSeconds(), 125);
  EXPECT_EQ(Puzzle().Board.Row(2), "A..*");
  EXPECT_EQ(Heard(), (Sounds{"speak fim", "speak Jogado por", "speak Ana", "speak Data: ", "speak 14/3/2026",
                             "speak Tempo acumulado: ", "duration 2 minutos e 5 segundos"}));
}

TEST_F(PlayPuzzleTest, APuzzleThatCannotBeReadIsNeitherPlayedNorOfferedToResume) {
  std::filesystem::path games = directory_ / "jogos";
  std::filesystem::create_directories(games / "testes");
  // The config points the games root at jogos, whose only folder is testes.
  WriteConfig("[QUADRILZ]\r\nDIRPASTAS=" + games.string() + "\r\n");
  // Too few rows to be a puzzle, with a saved game beside it.
  std::ofstream(games / "testes" / "mau.pzl", std::ios::binary) << "T\r\nT\r\nA\r\nD\r\n\r\nSOL\r\n";
  std::ofstream(games / "testes" / "mau.JOG", std::ios::binary)
      << "fim\r\n125\r\nAna\r\n14/3/2026\r\n\r\nSOL\r\nASA\r\nLAR\r\n";
  // Enter picks the only folder and the name is typed; the keys after it are there for the prompts
  // the failed load may raise, and the resume question must never be among them.
  Keys("<Enter> mau.pzl <Enter> <Enter> s");
  EXPECT_FALSE(ChoosePuzzle());
  Sounds heard = Heard();
  EXPECT_NE(std::find(heard.begin(), heard.end(), "speak Erro no arquivo de jogo"), heard.end());
  EXPECT_EQ(std::find(heard.begin(), heard.end(), "speak Este jogo tinha sido interrompido."), heard.end());
}

TEST(DiskSpaceOption, TakesAWholeNumberOfBytes) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<uint64_t> expected;
    bool valid;
  };
  // Without the option the limit stays unset. The number may be the next argument or follow =; a
  // value this large, a minus sign, a suffix or no value at all is an error.
  const Case cases[] = {
      {{}, std::nullopt, true},
      {{"--disk-space", "100"}, 100, true},
      {{"--disk-space=0"}, 0, true},
      {{"--disk-space", "18000000000000000000"}, std::nullopt, false},
      {{"--disk-space", "-1"}, std::nullopt, false},
      {{"--disk-space", "12k"}, std::nullopt, false},
      {{"--disk-space"}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = ParseProgramOptions(c.arguments);
    std::string what = c.arguments.empty() ? "none" : c.arguments.back();
    EXPECT_EQ(parsed.error.empty(), c.valid) << what;
    if (c.valid) {
      EXPECT_EQ(parsed.options.diskSpace, c.expected) << what;
    }
  }
}

}  // namespace
