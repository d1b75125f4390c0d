// Any bytes as a .xd file: no crash, no hang, and an imported puzzle that fits the program.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/import/formats/xd_format.h"
#include "seeds/import_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPuzzle puzzle = UntouchedPuzzle();
  ImportReading reading = ParseXd(std::string_view(reinterpret_cast<const char*>(data), size), puzzle);
  CheckImported(reading, puzzle);
  return 0;
}
