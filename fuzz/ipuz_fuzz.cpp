// Any bytes as a .ipuz file: no crash, no hang, an imported puzzle that fits the program, and
// the puzzle written as .ipuz reads back with the same grid and clues.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/import/formats/ipuz_format.h"
#include "seeds/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPuzzle puzzle = UntouchedPuzzle();
  ImportReading reading = ParseIpuz(std::string_view(reinterpret_cast<const char*>(data), size), puzzle);
  CheckImported(reading, puzzle);
  if (reading.refusal) return 0;
  TPuzzle again;
  Check(!ParseIpuz(FormatIpuz(puzzle), again).refusal);
  CheckSameGridAndClues(again, puzzle);
  return 0;
}
