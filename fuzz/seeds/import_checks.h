// What every reader of crossword files made elsewhere must keep to, whatever the bytes: a
// refused file leaves the puzzle alone; an imported one fits the 15 x 15 tables, has a clue
// only where a word starts, and is saved and read back alike.
#pragma once

#include <cstdlib>

#include "app/clues/clue_check.h"
#include "app/files/puzzle_format.h"
#include "app/import/import_text.h"

inline void Check(bool condition) {
  if (!condition) std::abort();
}

// The grid and clues read back (a puzzle, or a puzzle file's text) are the puzzle's.
template <typename Read>
void CheckSameGridAndClues(const Read& again, const TPuzzle& puzzle) {
  Check(again.Width == puzzle.Width && again.Height == puzzle.Height);
  for (int row = 1; row <= puzzle.Height; ++row) {
    Check(again.Solution.Row(row) == puzzle.Solution.Row(row));
    for (int col = 1; col <= puzzle.Width; ++col) {
      Check(again.Across.At(col, row) == puzzle.Across.At(col, row));
      Check(again.Down.At(col, row) == puzzle.Down.At(col, row));
    }
  }
}

inline void CheckImported(const ImportReading& reading, TPuzzle& puzzle) {
  if (reading.refusal) {
    Check(puzzle.Height == 0 && puzzle.Title == "untouched");
    return;
  }
  Check(puzzle.Width >= 3 && puzzle.Width <= MaxSize && puzzle.Height >= 3 && puzzle.Height <= MaxSize);
  for (int row = 1; row <= puzzle.Height; ++row) {
    Check(puzzle.Solution.Row(row).size() <= static_cast<std::size_t>(puzzle.Width));
    for (char c : puzzle.Solution.Row(row)) Check(static_cast<unsigned char>(c) >= ' ');
  }
  Check(!CheckClues(puzzle).adjusted);
  PuzzleText again = ParsePuzzle(FormatPuzzle(puzzle));
  Check(again.errorKey.empty() && !again.badClueLine);
  CheckSameGridAndClues(again, puzzle);
}

// A puzzle that a reader fills in starts from this.
inline TPuzzle UntouchedPuzzle() {
  TPuzzle puzzle;
  puzzle.Title = "untouched";
  return puzzle;
}
