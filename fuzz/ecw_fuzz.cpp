// Any bytes as an .ecw file: no crash, nothing placed outside the 15 x 15 tables, no hang,
// a grid of the size read, and whatever reads without error is saved and read back alike.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/files/puzzle_format.h"
#include "app/import/formats/ecw_format.h"
#include "seeds/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TPuzzle puzzle;
  EcwReading reading = ParseEcw(bytes, puzzle);
  Check(puzzle.Width >= 1 && puzzle.Width <= MaxSize && puzzle.Height >= 1 && puzzle.Height <= MaxSize);
  for (int row = 1; row <= MaxSize; ++row) {
    Check(puzzle.Solution.Row(row).size() ==
          static_cast<std::size_t>(row <= puzzle.Height ? puzzle.Width : MaxSize));
  }
  if (reading.errorLine) {
    Check(*reading.errorLine >= 1);
    return 0;
  }
  if (puzzle.Width < 3 || puzzle.Height < 3) return 0;

  PuzzleText again = ParsePuzzle(FormatPuzzle(puzzle));
  Check(again.errorKey.empty() && !again.badClueLine);
  CheckSameGridAndClues(again, puzzle);
  return 0;
}
