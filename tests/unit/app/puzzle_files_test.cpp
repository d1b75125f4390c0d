/*
 * Tests the reading and writing of puzzle files and saved games, first as pure text and then on
 * disk through the console. ParsePuzzle and ParseSavedGame take raw bytes and report an error key,
 * the first refused clue line and the fields read; FormatPuzzle and FormatSavedGame write the same
 * layouts, and a random round trip checks that both sides agree. The PuzzleFilesTest fixture
 * builds a games root with the folders brasil and natureza, points the config at it, and drives
 * LoadPuzzle, LoadSavedGame, SavePuzzle, StoreSavedGame and the folder choosers with scripted
 * keys, checking what is spoken and what is left on disk. Failed loads and writes must leave the
 * game in play and any previous file unchanged.
 */
#include "app/files/puzzle_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "app/puzzle/puzzle.h"
#include "console_fixture.h"
#include "platform/system/codepage.h"
#include "platform/files/file_saving.h"
#include "platform/console/key_script.h"
#include "platform/console/message_loop.h"
#include "platform/files/paths.h"
#include "runtime/chooser/file_chooser.h"
#include "runtime/menus/menu.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using platform::operator""_cp;

// Every line, the last included, ends in CR LF: Lines({"A", "B"}) is "A\r\nB\r\n".
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text += std::string(line) + "\r\n";
  return text;
}

// Title, theme, author and made-on lines, then the empty fifth line the format requires before the
// grid.
const std::string kHeader = Lines({"Título"_cp, "Tema", "Autor", "16/12/2026", ""});
// A 3-by-3 grid, the smallest size accepted, with a separator in its centre.
const std::string kGrid = Lines({"MAR", "A*I", "LUA"});

// One parsing case: an empty errorKey means the file is accepted, badClueLine is the first clue
// line refused, and check, when set, makes further assertions on the result.
struct ParseCase {
  const char* name;
  std::string bytes;
  std::string errorKey;
  std::optional<std::string> badClueLine;
  std::function<void(const PuzzleText&)> check;
};

TEST(ParsePuzzle, LinesThatBendOrBreakTheFormat) {
  // A clue line reads direction, blank, column A to O, row 1 to 15, blank, text; lower-case
  // direction and column are accepted and trailing blanks are trimmed. "H A1 " stops short of the
  // text and is refused, while "H A1  " gives an empty clue. A refused line is reported and ends
  // clue reading, so later clues stay empty. Header faults give PZERRTIT; grids with fewer than 3
  // rows or columns, or a row over 15, give PZERRARQ.
  const std::vector<ParseCase> cases = {
      {"lower-case clue line", kHeader + kGrid + "\r\nh b2 Texto  \r\nv a1 Ruim\r\n", "", std::nullopt,
       [](const PuzzleText& p) {
         EXPECT_EQ(p.Across.At(2, 2), "Texto");
         EXPECT_EQ(p.Down.At(1, 1), "Ruim");
       }},
      {"fifth character a letter", kHeader + kGrid + "\r\nH A1 Oceano\r\nH A3X Lua\r\nH C1 Rio\r\n", "",
       "H A3X Lua",
       [](const PuzzleText& p) {
         EXPECT_EQ(p.Across.At(1, 1), "Oceano");
         EXPECT_EQ(p.Across.At(3, 1), "") << "clues after a bad line are not read";
       }},
      {"five characters", kHeader + kGrid + "\r\nH A1 \r\n", "", "H A1 ", nullptr},
      {"six characters ending in a blank", kHeader + kGrid + "\r\nH A1  \r\n", "", std::nullopt,
       [](const PuzzleText& p) { EXPECT_EQ(p.Across.At(1, 1), ""); }},
      {"two-digit row", kHeader + kGrid + "\r\nV O15 Fim\r\n", "", std::nullopt,
       [](const PuzzleText& p) { EXPECT_EQ(p.Down.At(15, 15), "Fim"); }},
      {"row 16", kHeader + kGrid + "\r\nV A16 Fora\r\n", "", "V A16 Fora", nullptr},
      {"row 0", kHeader + kGrid + "\r\nV A0  Fora\r\n", "", "V A0  Fora", nullptr},
      {"column past O", kHeader + kGrid + "\r\nH P1 Fora\r\n", "", "H P1 Fora", nullptr},
      {"direction other than H or V", kHeader + kGrid + "\r\nX A1 Fora\r\n", "", "X A1 Fora", nullptr},
      {"empty lines among clues", kHeader + kGrid + "\r\n\r\nH A1 Oceano\r\n\r\n\r\nH A3 Lua", "",
       std::nullopt, [](const PuzzleText& p) { EXPECT_EQ(p.Across.At(1, 3), "Lua"); }},
      {"ends right after the grid", kHeader + "MAR\r\nA*I\r\nLUA", "", std::nullopt,
       [](const PuzzleText& p) {
         EXPECT_EQ(p.Height, 3);
         EXPECT_EQ(p.Solution.Row(3), "LUA");
         EXPECT_EQ(p.Across.At(1, 1), "");
       }},
      {"line feeds only", "T\nA\nB\nC\n\nMAR\nA*I\nLUA\n\nH A1 Oceano\n", "", std::nullopt,
       [](const PuzzleText& p) { EXPECT_EQ(p.Across.At(1, 1), "Oceano"); }},
      {"short rows widen to the longest", kHeader + Lines({"MA", "A*IO", "LUA"}), "", std::nullopt,
       [](const PuzzleText& p) {
         // Short rows are padded with separators to the longest row, so column 3 of row 1 holds
         // '*'.
         EXPECT_EQ(p.Width, 4);
         EXPECT_EQ(p.Solution.Cell(3, 1), '*');
       }},
      {"authorship lines missing", Lines({"Título"_cp, "Tema"}), "PZERRTIT", std::nullopt, nullptr},
      {"empty file", "", "PZERRTIT", std::nullopt, nullptr},
      {"line 5 not empty", Lines({"T", "A", "B", "C", "MAR"}) + kGrid, "PZERRTIT", std::nullopt, nullptr},
      {"two rows", kHeader + Lines({"MAR", "LUA"}), "PZERRARQ", std::nullopt, nullptr},
      {"two columns", kHeader + Lines({"MA", "LU", "AR"}), "PZERRARQ", std::nullopt, nullptr},
      {"no grid", kHeader + "\r\nH A1 Oceano\r\n", "PZERRARQ", std::nullopt, nullptr},
      {"grid line of 16", kHeader + Lines({"MAR", "ABCDEFGHIJKLMNOP", "LUA"}), "PZERRARQ", std::nullopt,
       nullptr},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    PuzzleText puzzle = ParsePuzzle(c.bytes);
    EXPECT_EQ(puzzle.errorKey, c.errorKey);
    EXPECT_EQ(puzzle.badClueLine, c.badClueLine);
    if (c.check) c.check(puzzle);
  }
}

TEST(ParsePuzzle, ASixteenthGridLineIsReadAsAClueLine) {
  std::string grid;
  for (int row = 1; row <= 16; ++row) grid += "ABC\r\n";
  PuzzleText puzzle = ParsePuzzle(kHeader + grid + "\r\nH A1 Oceano\r\n");
  EXPECT_EQ(puzzle.errorKey, "");
  // Height stops at 15; the sixteenth ABC is then taken as a clue line, refused, and reading ends
  // before the clue that follows.
  EXPECT_EQ(puzzle.Height, 15);
  EXPECT_EQ(puzzle.badClueLine, "ABC");
  EXPECT_EQ(puzzle.Across.At(1, 1), "") << "reading stopped at the 16th line";
}

TEST(ParsePuzzle, LongLinesAreCut) {
  std::string title(300, 'T');
  std::string clue(1200, 'c');
  // Titles are cut to 255 characters and clue texts to 999, counted after the position prefix. The
  // C1 text is 998 e's, a blank and efe; its first 999 characters end in that blank, which is
  // trimmed away.
  PuzzleText puzzle = ParsePuzzle(Lines({title, "A", "B", "C", ""}) + kGrid + "\r\nH A1 " + clue +
                                  "\r\nV B12 " + std::string(999, 'd') + "\r\nV C1 " + std::string(998, 'e') +
                                  " efe\r\n");
  EXPECT_EQ(puzzle.Title, std::string(255, 'T'));
  EXPECT_EQ(puzzle.Across.At(1, 1), std::string(999, 'c'));
  EXPECT_EQ(puzzle.Down.At(2, 12), std::string(999, 'd')) << "a two-digit row keeps the whole clue";
  EXPECT_EQ(puzzle.Down.At(3, 1), std::string(998, 'e')) << "the cut leaves no blank at the end";
}

// A saved-game parsing case: the bytes and the error key expected, empty when accepted.
struct SavedCase {
  const char* name;
  std::string bytes;
  std::string errorKey;
};

TEST(ParseSavedGame, HeaderAndBoardRules) {
  const std::string board = Lines({"M..", ".*.", "..."});
  // A saved game holds comment, seconds, player and date, an empty fifth line, then the board.
  // Seconds may carry blanks around them but must be a non-negative whole number: 12a, an empty
  // line, -5 and the too large 99999999999 each give PZERRTIT, as do a non-empty fifth line and a
  // header cut short.
  const std::vector<SavedCase> cases = {
      {"ordinary", Lines({"meio", "125", "Ana", "1/2/2026", ""}) + board, ""},
      {"seconds with blanks around", Lines({"", " 7 ", "", "", ""}) + board, ""},
      {"seconds not a number", Lines({"meio", "12a", "Ana", "1/2/2026", ""}) + board, "PZERRTIT"},
      {"seconds empty", Lines({"meio", "", "Ana", "1/2/2026", ""}) + board, "PZERRTIT"},
      {"seconds negative", Lines({"meio", "-5", "Ana", "1/2/2026", ""}) + board, "PZERRTIT"},
      {"seconds beyond a whole number", Lines({"meio", "99999999999", "Ana", "1/2/2026", ""}) + board,
       "PZERRTIT"},
      {"line 5 not empty", Lines({"meio", "1", "Ana", "1/2/2026", "x"}) + board, "PZERRTIT"},
      {"header cut short", Lines({"meio", "1"}), "PZERRTIT"},
      {"board of two rows", Lines({"meio", "1", "Ana", "1/2/2026", ""}) + Lines({"...", "..."}), "PZERRARQ"},
      {"board row of 16",
       Lines({"meio", "1", "Ana", "1/2/2026", ""}) + Lines({"...", std::string(16, '.'), "..."}), "PZERRARQ"},
  };
  for (const SavedCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ParseSavedGame(c.bytes).errorKey, c.errorKey);
  }
  // The first case, parsed again, checks each header field and the board.
  SavedGameText game = ParseSavedGame(cases[0].bytes);
  EXPECT_EQ(game.header.Comment, "meio");
  EXPECT_EQ(game.header.Seconds, 125);
  EXPECT_EQ(game.header.Player, "Ana");
  EXPECT_EQ(game.header.SavedOn, "1/2/2026");
  EXPECT_EQ(game.Board.Row(1), "M..");
}

// The saved game always lies beside its own puzzle: never another puzzle's, never a folder up.
TEST(SiblingName, ReplacesTheExtensionInTheSameFolder) {
  struct Case {
    std::string_view ext, path, sibling;
  };
  // The last dot after the last separator, / or \, starts the extension: a dot in a folder name is
  // ignored, mar.casa.pzl loses only .pzl, mar. loses its bare dot, and the leading dot of .pzl
  // belongs to the name. Paths with no file name, empty, ending in a separator, .. or ., give an
  // empty result.
  const Case cases[] = {
      {"JOG", "c:\\jogos\\mar.pzl", "c:\\jogos\\mar.JOG"},
      {"pzl", "a.ecw", "a.pzl"},
      {"JOG", "ab", "ab.JOG"},
      {"JOG", "abcd.p", "abcd.JOG"},
      {"JOG", "x", "x.JOG"},
      {"JOG", "/tmp/x", "/tmp/x.JOG"},
      {"JOG", "jogos.d/mar", "jogos.d/mar.JOG"},
      {"JOG", "c:\\jogos.d\\mar.pzl", "c:\\jogos.d\\mar.JOG"},
      {"JOG", "mar.", "mar.JOG"},
      {"JOG", ".pzl", ".pzl.JOG"},
      {"JOG", "mar.casa.pzl", "mar.casa.JOG"},
      {"JOG", "", ""},
      {"JOG", "jogos/", ""},
      {"JOG", "c:\\jogos\\", ""},
      {"JOG", "..", ""},
      {"JOG", "jogos/.", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SiblingName(c.ext, c.path), c.sibling) << c.path;
}

// Random puzzles survive a save and a load with every field intact.
TEST(PuzzleFormat, RoundTripOfGeneratedPuzzles) {
  // A fixed seed makes every run generate the same 200 puzzles, so a failure can be repeated.
  std::mt19937 random(20261216);
  auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  // The letters include accented capitals in the code page, so bytes above 0x7F reach the grid.
  const std::string letters = std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + std::string("ÁÂÃÀÇÉÊÍÓÔÕÚÜ"_cp);
  auto text = [&](int longest) {
    // Between 0 and `longest` bytes, none below 0x20, so no NUL and no line end is generated.
    std::string t;
    int length = pick(0, longest);
    for (int i = 0; i < length; ++i)
      t += static_cast<char>(pick(0x20, 0xFF) == 0x7F ? 'x' : pick(0x20, 0xFF));
    return t;
  };
  for (int round = 0; round < 200; ++round) {
    TPuzzle puzzle;
    puzzle.Title = text(255);
    puzzle.Theme = text(255);
    puzzle.Author = text(255);
    puzzle.MadeOn = text(20);
    puzzle.Width = pick(3, 15);
    puzzle.Height = pick(3, 15);
    for (int row = 1; row <= puzzle.Height; ++row) {
      std::string line;
      for (int col = 1; col <= puzzle.Width; ++col) {
        // A cell is a separator one time in ten, an empty '.' one time in ten, and otherwise a
        // random letter; the board is made the same as the solution.
        int kind = pick(0, 9);
        line += kind == 0 ? '*' : kind == 1 ? '.' : letters[pick(0, static_cast<int>(letters.size()) - 1)];
      }
      puzzle.Solution.SetRow(row, line);
      puzzle.Board.SetRow(row, line);
    }
    for (int row = 1; row <= puzzle.Height; ++row) {
      for (int col = 1; col <= puzzle.Width; ++col) {
        for (TClueTable* table : {&puzzle.Across, &puzzle.Down}) {
          // Each direction of each cell gets a clue one time in four.
          if (pick(0, 3) != 0) continue;
          // At most 1 + 997 + 1 = 999 characters, the clue limit, so no clue is cut on reading.
          std::string clue = "x" + text(997) + "y";  // a clue is kept without outer blanks
          table->Set(col, row, clue);
        }
      }
    }
    // Header lines may not hold line ends; everything else may hold any byte but NUL.
    for (std::string* field : {&puzzle.Title, &puzzle.Theme, &puzzle.Author, &puzzle.MadeOn}) {
      for (char& c : *field) {
        if (c == '\r' || c == '\n') c = ' ';
      }
    }
    PuzzleText read = ParsePuzzle(FormatPuzzle(puzzle));
    ASSERT_EQ(read.errorKey, "") << "round " << round;
    ASSERT_FALSE(read.badClueLine) << *read.badClueLine;
    EXPECT_EQ(read.Title, puzzle.Title);
    EXPECT_EQ(read.Theme, puzzle.Theme);
    EXPECT_EQ(read.Author, puzzle.Author);
    EXPECT_EQ(read.MadeOn, puzzle.MadeOn);
    EXPECT_EQ(read.Width, puzzle.Width);
    EXPECT_EQ(read.Height, puzzle.Height);
    // All MaxSize rows and columns are compared, so cells outside the puzzle must read back equal
    // too.
    for (int row = 1; row <= MaxSize; ++row) {
      EXPECT_EQ(read.Solution.Row(row), puzzle.Solution.Row(row));
      for (int col = 1; col <= MaxSize; ++col) {
        EXPECT_EQ(read.Across.At(col, row), puzzle.Across.At(col, row)) << col << "," << row;
        EXPECT_EQ(read.Down.At(col, row), puzzle.Down.At(col, row)) << col << "," << row;
      }
    }
    // Fields in order: comment, seconds up to 2 to the 30th, player, date.
    TSavedGame game{text(200), pick(0, 1 << 30), text(40), "16/12/2026"};
    for (std::string* field : {&game.Comment, &game.Player}) {
      for (char& c : *field) {
        if (c == '\r' || c == '\n') c = ' ';
      }
    }
    // FormatSavedGame takes its board from the puzzle, so the board read back is compared with
    // puzzle.Board.
    SavedGameText saved = ParseSavedGame(FormatSavedGame(game, puzzle));
    ASSERT_EQ(saved.errorKey, "");
    EXPECT_EQ(saved.header.Comment, game.Comment);
    EXPECT_EQ(saved.header.Seconds, game.Seconds);
    EXPECT_EQ(saved.header.Player, game.Player);
    EXPECT_EQ(saved.Height, puzzle.Height);
    for (int row = 1; row <= puzzle.Height; ++row) EXPECT_EQ(saved.Board.Row(row), puzzle.Board.Row(row));
  }
}

TEST(PuzzleFormat, WriterOrderAndShape) {
  TPuzzle puzzle;
  puzzle.Title = "Mar";
  puzzle.Width = 3;
  puzzle.Height = 3;
  for (int row = 1; row <= 3; ++row)
    puzzle.Solution.SetRow(row, std::string_view("MARA*ILUA").substr(3 * row - 3, 3));
  puzzle.Down.Set(3, 1, "Daria risada");
  puzzle.Across.Set(1, 3, "Satélite da Terra"_cp);
  puzzle.Across.Set(1, 1, "Oceano");
  puzzle.Down.Set(1, 1, "Ruim");
  // Empty theme, author and date still take their lines before the empty fifth line. Clues set out
  // of order come out across first, then down, each by position: A1 before A3, and A1 before C1.
  EXPECT_EQ(FormatPuzzle(puzzle), Lines({"Mar", "", "", "", "", "MAR", "A*I", "LUA", "", "H A1 Oceano",
                                         "H A3 Satélite da Terra"_cp, "V A1 Ruim", "V C1 Daria risada"}));
}

// Files on disk, heard through the console.
class PuzzleFilesTest : public SpokenConsoleTest {
 protected:
  // Each test gets a games root holding brasil and natureza and a config whose DIRPASTAS points
  // there; the disk-space limit is switched off first.
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    startDirectory_ = std::filesystem::current_path();
    ResetPuzzle();
    ResetMenus();
    ResetFileChooser();
    platform::SimulateDiskSpace(std::nullopt);
    games_ = directory_ / "jogos";
    std::filesystem::create_directories(games_ / "natureza");
    std::filesystem::create_directories(games_ / "brasil");
    WriteConfig("[QUADRILZ]\r\nDIRPASTAS=" + games_.string() + "\r\n");
  }
  void TearDown() override {
    platform::SimulateDiskSpace(std::nullopt);
    std::filesystem::current_path(startDirectory_);
    SpokenConsoleTest::TearDown();
  }

  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // Keys written as in a key script: "<Down> <Enter> novo <Enter>".
  static void Keys(std::string_view script) {
    platform::KeyScript parsed = platform::ParseKeyScript(script);
    ASSERT_EQ(parsed.error, "");
    std::vector<platform::KeyEvent> keys;
    for (const platform::ScriptedKey& key : parsed.keys) keys.push_back(key.key);
    TypeApart(keys);
  }
  // Spoken lines are recorded in UTF-8 after "speak ", so the code-page text passed in is
  // converted before matching.
  bool HeardSaid(std::string_view text) const {
    std::string line = "speak " + platform::Cp1252ToUtf8(text);
    for (const std::string& heard : Heard()) {
      if (heard == line) return true;
    }
    return false;
  }
  // Names are sorted, so comparisons do not depend on directory order.
  static std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path startDirectory_;
  std::filesystem::path games_;
};

TEST_F(PuzzleFilesTest, LoadingSetsThePuzzleAndTheTitle) {
  std::string path = (games_ / "mar.pzl").string();
  WriteFile(path, kHeader + kGrid + "\r\nH A1 Oceano\r\n");
  ASSERT_TRUE(LoadPuzzle(path));
  EXPECT_EQ(Puzzle().Title, "Título"_cp);
  EXPECT_EQ(Puzzle().Width, 3);
  EXPECT_EQ(Puzzle().Across.At(1, 1), "Oceano");
  // The console title becomes the program name followed by the loaded path.
  EXPECT_EQ(ConsoleTitle(), "Quadrilo " + path);
}

TEST_F(PuzzleFilesTest, AFailedLoadSaysWhyWaitsForEnterAndKeepsThePuzzleInPlay) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> make;  // nothing: no file
    std::string message;
  };
  // bytes(text) gives a maker that writes text to whatever path it is handed.
  auto bytes = [](std::string text) {
    return [text](const std::filesystem::path& path) { WriteFile(path, text); };
  };
  // Each maker sets up the path: none leaves it absent, and the largest adds 5 << 20, that is
  // 5,242,880, bytes after the grid.
  const std::vector<Case> cases = {
      {"missing file", nullptr, "Arquivo do jogo sumiu"},
      {"authorship", bytes(Lines({"T", "A"})), std::string("Erro no modelo: informações de autoria."_cp)},
      {"too small", bytes(kHeader + Lines({"AB", "CD", "EF"})), "Erro no arquivo de jogo"},
      {"a folder", [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
       "Erro no arquivo de jogo"},
      // Reading a pipe would wait for a writer for ever.
      {"a pipe", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
       "Erro no arquivo de jogo"},
      {"larger than any puzzle", bytes(kHeader + kGrid + std::string(5 << 20, 'x')),
       "Erro no arquivo de jogo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPuzzle();
    // A puzzle is in play before each load so a failure can be seen to leave it alone.
    Puzzle().Title = "em jogo";
    Puzzle().Width = 5;
    std::filesystem::path path = games_ / "falho.pzl";
    // remove_all clears the previous case's file, folder or pipe.
    std::filesystem::remove_all(path);
    if (c.make) c.make(path);
    ForgetHeard();
    Keys("<Enter>");
    EXPECT_FALSE(LoadPuzzle(path.string()));
    EXPECT_TRUE(HeardSaid(c.message));
    EXPECT_TRUE(HeardSaid("Aperte enter..."));
    EXPECT_FALSE(KeyWaiting()) << "Enter was taken";
    EXPECT_EQ(Puzzle().Title, "em jogo");
    EXPECT_EQ(Puzzle().Width, 5);
  }
  Keys("<Enter>");
  // An empty path is reported as a missing file.
  EXPECT_FALSE(LoadPuzzle(""));
  EXPECT_TRUE(HeardSaid("Arquivo do jogo sumiu"));
}

TEST_F(PuzzleFilesTest, ABadClueLineIsShownAndTheLoadGoesOn) {
  std::string path = (games_ / "mar.pzl").string();
  // The second clue line has a letter as its fifth character: it is shown, and the clue before it
  // is kept.
  WriteFile(path, kHeader + kGrid + "\r\nH A1 Oceano\r\nH A3X Lua\r\n");
  Keys("<Enter>");
  ASSERT_TRUE(LoadPuzzle(path));
  EXPECT_TRUE(HeardSaid("Erro na legenda, linha no arquivo: "));
  EXPECT_TRUE(HeardSaid("H A3X Lua"));
  EXPECT_EQ(Puzzle().Across.At(1, 1), "Oceano");
}

TEST_F(PuzzleFilesTest, AFailedSavedGameLoadLeavesTheGameInProgress) {
  std::string path = (games_ / "mar.pzl").string();
  // The seconds line doze is not a number, so this saved game fails to parse.
  WriteFile(games_ / "mar.JOG",
            Lines({"meio", "doze", "Ana", "1/2/2026", ""}) + Lines({"M..", "...", "..."}));
  Puzzle().Board.SetRow(1, "LUA");
  Puzzle().Width = 3;
  Puzzle().Height = 3;
  SavedGame().Seconds = 40;
  Keys("<Enter>");
  EXPECT_FALSE(LoadSavedGame(path));
  EXPECT_EQ(Puzzle().Board.Row(1), "LUA");
  EXPECT_EQ(SavedGame().Seconds, 40);

  // A board of another size belongs to another puzzle: judging the game on it would declare
  // a win on part of the board.
  for (int row = 1; row <= 3; ++row) Puzzle().Solution.SetRow(row, "MAR");
  // Four rows of four, four rows of three, and a short row of two: each differs from the 3-by-3
  // puzzle.
  for (const std::string& rows : {Lines({"M...", "....", "....", "...."}),
                                  Lines({"M..", "...", "...", "..."}), Lines({"M..", "..", "..."})}) {
    WriteFile(games_ / "mar.JOG", Lines({"meio", "125", "Ana", "1/2/2026", ""}) + rows);
    Keys("<Enter>");
    EXPECT_FALSE(LoadSavedGame(path)) << rows;
    EXPECT_TRUE(HeardSaid("Erro no arquivo de jogo"));
    EXPECT_EQ(Puzzle().Board.Row(1), "LUA");
    EXPECT_EQ(Puzzle().Width, 3);
    EXPECT_EQ(Puzzle().Height, 3);
    EXPECT_EQ(SavedGame().Seconds, 40);
  }

  // A 3-by-3 board matches and is taken, seconds and all.
  WriteFile(games_ / "mar.JOG", Lines({"meio", "125", "Ana", "1/2/2026", ""}) + Lines({"M..", "...", "..."}));
  ASSERT_TRUE(LoadSavedGame(path));
  EXPECT_EQ(SavedGame().Seconds, 125);
  EXPECT_EQ(Puzzle().Board.Row(1), "M..");
}

TEST_F(PuzzleFilesTest, ASavedGameThatIsNoFileIsRefusedWithoutWaiting) {
  std::string path = (games_ / "mar.pzl").string();
  // A FIFO stands where the saved game should be; opening it to read would block until some writer
  // came.
  ASSERT_EQ(mkfifo((games_ / "mar.JOG").c_str(), 0600), 0);
  Puzzle().Board.SetRow(1, "LUA");
  Keys("<Enter>");
  EXPECT_FALSE(LoadSavedGame(path));
  EXPECT_TRUE(HeardSaid("Erro no arquivo de jogo"));
  EXPECT_EQ(Puzzle().Board.Row(1), "LUA");
}

TEST_F(PuzzleFilesTest, AGameOfAPuzzleWithoutExtensionIsSavedBesideIt) {
  Puzzle().Height = 3;
  Puzzle().Width = 3;
  for (int row = 1; row <= 3; ++row) Puzzle().Board.SetRow(row, "M.*");
  // x has no extension, so .JOG is added and the file lands in natureza.
  StoreSavedGame((games_ / "natureza" / "x").string());
  EXPECT_THAT(FilesIn(games_ / "natureza"), Contains("x.JOG"));
  EXPECT_THAT(FilesIn(games_), Not(Contains("out.JOG")));

  ForgetHeard();
  // A path ending in a separator has no file name: nothing is written and the failure is spoken.
  StoreSavedGame((games_ / "natureza" / "").string());
  EXPECT_TRUE(HeardSaid("Não consegui gravar o jogo"_cp));
  EXPECT_THAT(FilesIn(games_ / "natureza"), Not(Contains(".JOG")));
}

TEST_F(PuzzleFilesTest, StoringAGameWritesItBesideThePuzzle) {
  std::string path = (games_ / "mar.pzl").string();
  Puzzle().Height = 3;
  Puzzle().Width = 3;
  for (int row = 1; row <= 3; ++row) Puzzle().Board.SetRow(row, "M.*");
  SavedGame() = {std::string("quase lá"_cp), 125, "Ana", "1/2/2026"};
  StoreSavedGame(path);
  // The file is the five header lines, the fifth empty, then one line per board row, each ending
  // in CR LF.
  EXPECT_EQ(ReadFile(games_ / "mar.JOG"),
            Lines({"quase lá"_cp, "125", "Ana", "1/2/2026", "", "M.*", "M.*", "M.*"}));
  EXPECT_TRUE(HeardSaid("Gravando estado do jogo"));
  EXPECT_EQ(ConsoleTitle(), "Quadrilo " + path);
}

// The disk fills up in the middle of a save: the previous file stays byte for byte.
TEST_F(PuzzleFilesTest, AFailedWriteLeavesThePreviousFile) {
  std::string path = (games_ / "natureza" / "mar.pzl").string();
  const std::string previous = kHeader + kGrid + "\r\nH A1 Oceano\r\n";
  WriteFile(path, previous);
  WriteFile(games_ / "natureza" / "mar.JOG", "anterior");
  ASSERT_TRUE(LoadPuzzle(path));
  Puzzle().Across.Set(1, 1, "Mar grande");
  Puzzle().Modified = true;

  // 20 bytes cannot hold the puzzle's text, so the save fails, the old file stays and the puzzle
  // stays marked modified.
  platform::SimulateDiskSpace(20);
  SavePuzzle(path);
  EXPECT_TRUE(HeardSaid("Erro de gravação"_cp));
  EXPECT_EQ(ReadFile(path), previous);
  EXPECT_TRUE(Puzzle().Modified) << "the changes are still unsaved";

  // With 5 bytes the saved game cannot be written either.
  platform::SimulateDiskSpace(5);
  StoreSavedGame(path);
  EXPECT_EQ(ReadFile(games_ / "natureza" / "mar.JOG"), "anterior");
  EXPECT_EQ(FilesIn(games_ / "natureza"), (std::vector<std::string>{"mar.JOG", "mar.pzl"}))
      << "no partial file is left behind";

  // With no limit the same save succeeds and clears Modified.
  platform::SimulateDiskSpace(std::nullopt);
  SavePuzzle(path);
  EXPECT_FALSE(Puzzle().Modified);
  EXPECT_EQ(ParsePuzzle(ReadFile(path)).Across.At(1, 1), "Mar grande");
}

TEST_F(PuzzleFilesTest, SavingIntoAMissingFolderSaysItCouldNotSave) {
  // The folder sumiu is never created.
  std::string path = (games_ / "sumiu" / "mar.pzl").string();
  Puzzle().Modified = true;
  SavePuzzle(path);
  EXPECT_TRUE(HeardSaid("Não consegui gravar o jogo"_cp));
  EXPECT_TRUE(Puzzle().Modified);
}

TEST_F(PuzzleFilesTest, SavingANewPuzzleAsksForTheFolderAndTheName) {
  struct Case {
    const char* name;
    std::string keys;
    std::string savedAs;  // empty: nothing written
    std::string said;
  };
  // Folders are offered in order: brasil, natureza. A typed folder or drive would put the
  // puzzle where "J" and "E" never look: only the name is kept.
  const std::vector<Case> cases = {
      {"name without extension", "<Enter> novo <Enter>", "brasil/novo.pzl", "Gravando: "},
      {"upper-case extension kept", "<Down> <Enter> OUTRO.PZL <Enter>", "natureza/OUTRO.PZL", "Gravando: "},
      {"empty name gives up", "<Enter> <Enter>", "", "Desistiu..."},
      {"folder menu left", "<Esc>", "", "Desistiu..."},
      {"another games folder", "<Enter> ..\\natureza\\fora <Enter>", "brasil/fora.pzl", "Gravando: "},
      {"a whole path", "<Enter> c:\\kirvas\\fora.pzl <Enter>", "brasil/fora.pzl", "Gravando: "},
      {"a drive", "<Down> <Enter> a:bm <Enter>", "natureza/bm.pzl", "Gravando: "},
      {"a path with slashes", "<Enter> ../../fora <Enter>", "brasil/fora.pzl", "Gravando: "},
      {"a folder alone", "<Enter> \\ <Enter>", "", std::string("Não consegui gravar o jogo"_cp)},
  };
  // A fresh puzzle and an empty path make SavePuzzle ask for a folder and then a name; .pzl is
  // added when no extension is typed. A name that is only a separator cannot be saved, and an
  // empty name or Esc at the folder menu gives up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetPuzzle();
    Puzzle().Width = 3;
    Puzzle().Height = 3;
    std::string path;
    ForgetHeard();
    Keys(c.keys);
    SavePuzzle(path);
    EXPECT_TRUE(HeardSaid(c.said));
    if (c.savedAs.empty()) {
      EXPECT_EQ(path, "");
    } else {
      EXPECT_TRUE(std::filesystem::exists(games_ / c.savedAs));
      // path receives just the file name, not the folder.
      EXPECT_EQ(path, std::filesystem::path(c.savedAs).filename().string());
      // Each written file is removed so the final listing shows anything left behind.
      std::filesystem::remove(games_ / c.savedAs);
    }
  }
  EXPECT_EQ(FilesIn(games_), (std::vector<std::string>{"brasil", "natureza"}))
      << "nothing beside the folders";
  EXPECT_EQ(FilesIn(games_ / "brasil"), std::vector<std::string>{});
  EXPECT_EQ(FilesIn(games_ / "natureza"), std::vector<std::string>{});
}

TEST_F(PuzzleFilesTest, RefusingToOverwriteAsksAgainAndKeepsTheFile) {
  WriteFile(games_ / "brasil" / "velho.pzl", "antigo");
  Puzzle().Width = 3;
  Puzzle().Height = 3;
  std::string path;
  // n refuses the overwrite and the name is asked again, where Esc gives up.
  Keys("<Enter> velho <Enter> n <Esc>");
  SavePuzzle(path);
  EXPECT_TRUE(HeardSaid("Arquivo existe, confirma destruição? "_cp));
  EXPECT_TRUE(HeardSaid("Desistiu..."));
  EXPECT_EQ(path, "");
  EXPECT_EQ(ReadFile(games_ / "brasil" / "velho.pzl"), "antigo");

  // s confirms, and the old file is replaced.
  Keys("<Enter> velho <Enter> s");
  SavePuzzle(path);
  EXPECT_EQ(path, "velho.pzl");
  EXPECT_NE(ReadFile(games_ / "brasil" / "velho.pzl"), "antigo");
}

TEST_F(PuzzleFilesTest, GameFoldersAreTheRootsSubfoldersInAlphabeticalOrder) {
  std::filesystem::create_directories(games_ / "Água");
  // A loose file in the root is no folder and is not listed.
  WriteFile(games_ / "solto.pzl", "");
  ScanGameFolders();
  EXPECT_EQ(Puzzle().GamesRoot, games_.string());
  // Água comes before brasil and natureza in the list.
  EXPECT_EQ(Puzzle().FolderList, (std::vector<std::string>{std::string("Água"_cp), "brasil", "natureza"}));
}

TEST_F(PuzzleFilesTest, WithoutTheRootKeyTheDefaultRootIsUsed) {
  // The section is QUADRILO here, not the QUADRILZ of SetUp, so the root key is not found and the
  // default root is used and spoken.
  WriteConfig("[QUADRILO]\r\nDIRPASTAS=" + games_.string() + "\r\n");
  ScanGameFolders();
  EXPECT_EQ(Puzzle().GamesRoot, "c:\\kirvas\\cruzadas");
  EXPECT_TRUE(HeardSaid("Diretório de pastas de jogos não foi achado"_cp));
  EXPECT_TRUE(HeardSaid("c:\\kirvas\\cruzadas"));
  EXPECT_TRUE(Puzzle().FolderList.empty());
}

TEST_F(PuzzleFilesTest, ChoosingAGameFolderAnswersItsPath) {
  std::string path;
  // Down moves to the second folder, natureza; the answer joins root and folder with a backslash.
  Keys("<Down> <Enter>");
  ASSERT_TRUE(ChooseGameFolder(path));
  EXPECT_EQ(path, games_.string() + "\\natureza");
  EXPECT_TRUE(HeardSaid("Escolha uma pasta de jogos"));

  // Esc leaves the path empty and the choice false.
  Keys("<Esc>");
  EXPECT_FALSE(ChooseGameFolder(path));
  EXPECT_EQ(path, "");
  EXPECT_TRUE(HeardSaid("Desistiu..."));
}

TEST_F(PuzzleFilesTest, CountPuzzlesCountsPuzzleFilesOfTheCurrentFolder) {
  // a.pzl and B.PZL count whatever the case of the extension, while c.JOG and d.pzl.bak do not,
  // giving 2.
  for (const char* name : {"a.pzl", "B.PZL", "c.JOG", "d.pzl.bak"}) WriteFile(games_ / "brasil" / name, "");
  // CountPuzzles looks in the current directory; TearDown puts it back.
  std::filesystem::current_path(games_ / "brasil");
  EXPECT_EQ(CountPuzzles(), 2);
}

}  // namespace
