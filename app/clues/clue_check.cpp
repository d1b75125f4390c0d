/*
 * Decides where words start in a solution grid and checks the clue tables against those starts,
 * using only the puzzle passed in. CheckClues calls WordStartsIn on every cell for each direction.
 * It deletes clues at cells where no word starts and collects the names of words that have no
 * clue.
 */
#include "app/clues/clue_check.h"

namespace {

// A blank counts as a letter; only separators and cells not filled in yet do not.
bool IsLetter(const TPuzzle& puzzle, int col, int row) {
  char c = puzzle.Solution.Cell(col, row);
  return c != kSeparator && c != kEmptyCell;
}

}  // namespace

std::string CellName(int col, int row) {
  return std::string(1, static_cast<char>('A' + col - 1)) + " " + std::to_string(row);
}

WordStart WordStartsIn(const TPuzzle& puzzle, int col, int row) {
  if (!IsLetter(puzzle, col, row)) return {};
  WordStart starts;
  // A word starts across when the next cell holds a letter and the previous cell, if there is one,
  // does not. In a row of separator, C, A, the C starts a word and the A does not.
  starts.across =
      col < puzzle.Width && IsLetter(puzzle, col + 1, row) && !(col > 1 && IsLetter(puzzle, col - 1, row));
  starts.down =
      row < puzzle.Height && IsLetter(puzzle, col, row + 1) && !(row > 1 && IsLetter(puzzle, col, row - 1));
  return starts;
}

ClueCheck CheckClues(TPuzzle& puzzle) {
  ClueCheck check;
  for (bool across : {true, false}) {
    TClueTable& table = across ? puzzle.Across : puzzle.Down;
    const char* label = across ? "HORIZONTAL " : "VERTICAL ";
    for (int row = 1; row <= puzzle.Height; ++row) {
      for (int col = 1; col <= puzzle.Width; ++col) {
        WordStart starts = WordStartsIn(puzzle, col, row);
        bool wordStarts = across ? starts.across : starts.down;
        bool hasClue = !table.At(col, row).empty();
        if (wordStarts && !hasClue) {
          check.missing.push_back(label + CellName(col, row));
        } else if (!wordStarts && hasClue) {
          // This removal is why CheckClues takes the puzzle as a non-const reference.
          table.Set(col, row, "");
          check.adjusted = true;
        }
      }
    }
  }
  return check;
}
