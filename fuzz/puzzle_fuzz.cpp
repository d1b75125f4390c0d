// Any bytes as a puzzle file and as a saved game: no crash, no read out of bounds, no hang,
// and whatever loads is written back and read again to the same puzzle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/files/puzzle_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ParseSavedGame(bytes);
  PuzzleText read = ParsePuzzle(bytes);
  if (!read.errorKey.empty()) return 0;

  TPuzzle puzzle;
  TakePuzzleText(read, puzzle);
  PuzzleText again = ParsePuzzle(FormatPuzzle(puzzle));
  if (!again.errorKey.empty() || again.Width != read.Width || again.Height != read.Height) std::abort();
  for (int row = 1; row <= MaxSize; ++row) {
    if (again.Solution.Row(row) != read.Solution.Row(row)) std::abort();
    for (int col = 1; col <= read.Width; ++col) {
      if (row <= read.Height && (again.Across.At(col, row) != read.Across.At(col, row) ||
                                 again.Down.At(col, row) != read.Down.At(col, row))) {
        std::abort();
      }
    }
  }
  return 0;
}
