// Grids written as rows of text, put into the puzzle in play.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/puzzle/puzzle.h"

using Rows = std::vector<std::string>;

// The author's grid, with Width and Height as the loader sets them.
inline void LoadSolution(const Rows& rows) {
  ResetPuzzle();
  TPuzzle& p = Puzzle();
  for (const std::string& row : rows) {
    p.Solution.SetRow(++p.Height, row);
    p.Width = std::max(p.Width, static_cast<int>(row.size()));
  }
}
