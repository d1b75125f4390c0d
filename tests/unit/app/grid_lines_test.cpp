/*
 * Drives InsertLine and RemoveLine on small loaded grids through the spoken console fixture,
 * answering their prompts with keys typed ahead. Each case gives the rows, clues, cursor and
 * answers, then the rows, clues, cursor and last spoken message expected afterwards. The clues are
 * compared as one list gathered from both tables, so a clue that moves, vanishes or should stay
 * put is caught alike.
 */
#include "app/authoring/grid_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/puzzle/puzzle.h"
#include "console_fixture.h"
#include "puzzle_grids.h"
#include "test_keys.h"

namespace {

// One clue at a 1-based cell in one direction; the defaulted == lets whole lists be compared.
struct Clue {
  int col, row;
  bool across;
  std::string text;
  bool operator==(const Clue&) const = default;
};
using Clues = std::vector<Clue>;

// Reads the across table and then the down one, each row by row over the whole MaxSize square, so
// expected lists must keep that order: across first, then by row, then by column.
Clues AllClues() {
  Clues clues;
  for (bool across : {true, false}) {
    const TClueTable& table = across ? Puzzle().Across : Puzzle().Down;
    for (int row = 1; row <= MaxSize; ++row) {
      for (int col = 1; col <= MaxSize; ++col) {
        if (!table.At(col, row).empty()) clues.push_back({col, row, across, table.At(col, row)});
      }
    }
  }
  return clues;
}

// Only rows up to the puzzle's Height are taken, so a removed row is absent from the list.
Rows SolutionRows() {
  Rows rows;
  for (int row = 1; row <= Puzzle().Height; ++row) rows.push_back(Puzzle().Solution.Row(row));
  return rows;
}

Rows Repeated(const std::string& row, int count) { return Rows(static_cast<std::size_t>(count), row); }

enum class Command { Insert, Remove };

// In the cases, answers start with c or l for column or line and, for an insert, go on with a or d
// for before or after; any other key gives up. colAfter and rowAfter are the cursor expected
// afterwards.
struct LineCase {
  const char* what;
  Rows rows;
  Clues clues;
  int col, row;
  Command command;
  std::string answers;
  Rows rowsAfter;
  Clues cluesAfter;
  int colAfter, rowAfter;
  std::string said;  // the last message heard, if any
};

class GridLinesTest : public SpokenConsoleTest {};

// Grids grow to at most 15 rows or columns and shrink to no fewer than three; a refused or
// abandoned command leaves rows, clues and cursor as they were.
TEST_F(GridLinesTest, RowsAndColumnsMoveTheirCluesAndKeepWithinTheLimits) {
  const Rows grid = {"MAR", "ASA", "L*R", "A*E", "RUA"};
  const Clues clues = {{1, 1, true, "Oceano"},
                       {1, 2, true, "Voa"},
                       {1, 5, true, "Caminho"},
                       {1, 1, false, "Salgar"},
                       {3, 1, false, "Larva"}};
  // Fourteen rows with a different last one, so a row inserted before row 1 can be seen to push
  // it, and the clues on row 14, down to row 15, filling the grid.
  Rows fourteen = Repeated("ABC", 13);
  fourteen.push_back("XYZ");
  Rows fourteenAfter = {"..."};
  fourteenAfter.insert(fourteenAfter.end(), fourteen.begin(), fourteen.end());
  const std::vector<LineCase> cases = {
      {"a column after the last",
       grid,
       clues,
       3,
       2,
       Command::Insert,
       "cd",
       {"MAR.", "ASA.", "L*R.", "A*E.", "RUA."},
       clues,
       4,
       2,
       ""},
      {"a column before column 1",
       grid,
       clues,
       1,
       4,
       Command::Insert,
       "ca",
       {".MAR", ".ASA", ".L*R", ".A*E", ".RUA"},
       {{2, 1, true, "Oceano"},
        {2, 2, true, "Voa"},
        {2, 5, true, "Caminho"},
        {2, 1, false, "Salgar"},
        {4, 1, false, "Larva"}},
       1,
       4,
       ""},
      {"a row after row 2",
       grid,
       clues,
       2,
       2,
       Command::Insert,
       "ld",
       {"MAR", "ASA", "...", "L*R", "A*E", "RUA"},
       {{1, 1, true, "Oceano"},
        {1, 2, true, "Voa"},
        {1, 6, true, "Caminho"},
        {1, 1, false, "Salgar"},
        {3, 1, false, "Larva"}},
       2,
       3,
       ""},
      {"a row before row 1 of fourteen, the last column's clues too",
       fourteen,
       {{1, 14, true, "Fim"}, {3, 1, false, "Coluna"}, {3, 14, false, "Canto"}},
       3,
       1,
       Command::Insert,
       "la",
       fourteenAfter,
       {{1, 15, true, "Fim"}, {3, 2, false, "Coluna"}, {3, 15, false, "Canto"}},
       3,
       1,
       ""},
      {"a row on fifteen",
       Repeated("ABC", 15),
       {{1, 15, true, "Fim"}},
       1,
       1,
       Command::Insert,
       "l",
       Repeated("ABC", 15),
       {{1, 15, true, "Fim"}},
       1,
       1,
       "speak Capacidade máxima foi excedida."},
      {"a column on fifteen",
       Repeated(std::string(15, 'A'), 3),
       {},
       1,
       1,
       Command::Insert,
       "c",
       Repeated(std::string(15, 'A'), 3),
       {},
       1,
       1,
       "speak Capacidade máxima foi excedida."},
      {"neither before nor after", grid, clues, 1, 1, Command::Insert, "cx", grid, clues, 1, 1,
       "speak Desistiu..."},
      {"neither row nor column to insert", grid, clues, 1, 1, Command::Insert, "z", grid, clues, 1, 1,
       "speak Desistiu..."},
      {"row 2 of five",
       grid,
       clues,
       3,
       2,
       Command::Remove,
       "l",
       {"MAR", "L*R", "A*E", "RUA"},
       {{1, 1, true, "Oceano"}, {1, 4, true, "Caminho"}, {1, 1, false, "Salgar"}, {3, 1, false, "Larva"}},
       3,
       2,
       ""},
      {"the last row",
       grid,
       clues,
       1,
       5,
       Command::Remove,
       "l",
       {"MAR", "ASA", "L*R", "A*E"},
       {{1, 1, true, "Oceano"}, {1, 2, true, "Voa"}, {1, 1, false, "Salgar"}, {3, 1, false, "Larva"}},
       1,
       5,
       ""},
      {"column 1 of four",
       {".MAR", ".ASA", ".L*R"},
       {{2, 1, true, "Oceano"}, {4, 1, false, "Larva"}},
       1,
       3,
       Command::Remove,
       "c",
       {"MAR", "ASA", "L*R"},
       {{1, 1, true, "Oceano"}, {3, 1, false, "Larva"}},
       1,
       3,
       ""},
      {"a column of three", grid, clues, 2, 1, Command::Remove, "c", grid, clues, 2, 1,
       "speak Capacidade mínima foi excedida."},
      {"a row of three",
       {"MAR", "A*I", "LUA"},
       {},
       2,
       1,
       Command::Remove,
       "l",
       {"MAR", "A*I", "LUA"},
       {},
       2,
       1,
       "speak Capacidade mínima foi excedida."},
      {"neither row nor column to remove", grid, clues, 1, 1, Command::Remove, "x", grid, clues, 1, 1,
       "speak Desistiu..."},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.what);
    LoadSolution(c.rows);
    for (const Clue& clue : c.clues)
      (clue.across ? Puzzle().Across : Puzzle().Down).Set(clue.col, clue.row, clue.text);
    // The answers are typed before the command runs, and what was heard so far is forgotten, so
    // Heard().back() is the command's own last message.
    std::vector<platform::KeyEvent> keys;
    for (char answer : c.answers) keys.push_back(Ch(answer));
    TypeApart(keys);
    ForgetHeard();
    // The commands move the cursor through these: a column inserted after column 3 leaves it on
    // the new column 4, while removing the last of five rows leaves it on row 5.
    int col = c.col;
    int row = c.row;
    if (c.command == Command::Insert) {
      InsertLine(col, row);
    } else {
      RemoveLine(col, row);
    }
    EXPECT_EQ(SolutionRows(), c.rowsAfter);
    // The width is checked against the first expected row, so an inserted or removed column must
    // change Width as well.
    EXPECT_EQ(Puzzle().Width, static_cast<int>(c.rowsAfter.front().size()));
    EXPECT_EQ(AllClues(), c.cluesAfter);
    EXPECT_EQ(col, c.colAfter);
    EXPECT_EQ(row, c.rowAfter);
    EXPECT_TRUE(Puzzle().Modified) << "every answer counts as a change";
    if (!c.said.empty()) {
      EXPECT_EQ(Heard().back(), c.said);
    }
    // The board is drawn afresh: its frame names the last column.
    EXPECT_EQ(ScreenChar(2 * Puzzle().Width + 2, 3), 'A' + Puzzle().Width - 1);
  }
}

}  // namespace
