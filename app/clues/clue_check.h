// Where words start and whether every word has its clue, on any puzzle, without a screen.
#pragma once

#include <string>
#include <vector>

#include "app/puzzle/puzzle.h"

// "B 3": the column letter, a blank and the row number.
std::string CellName(int col, int row);

struct WordStart {
  bool across = false;
  bool down = false;
};
// Whether a word of at least two letters starts at the cell in each direction. A cell
// not filled in yet ends a word, so it can keep its neighbour from starting one.
WordStart WordStartsIn(const TPuzzle& puzzle, int col, int row);

struct ClueCheck {
  // "HORIZONTAL B 3", "VERTICAL E 4": words without a clue, across ones first.
  std::vector<std::string> missing;
  // Some clue had no word and was removed.
  bool adjusted = false;
};
// Removes every clue without a word and lists every word without a clue.
ClueCheck CheckClues(TPuzzle& puzzle);
