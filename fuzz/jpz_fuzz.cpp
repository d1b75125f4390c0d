// Any bytes as a .jpz file: no crash, no hang, and an imported puzzle that fits the program.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/import/formats/jpz_format.h"
#include "seeds/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPuzzle puzzle = UntouchedPuzzle();
  ImportReading reading = ParseJpz(std::string_view(reinterpret_cast<const char*>(data), size), puzzle);
  CheckImported(reading, puzzle);
  return 0;
}
