// Across Lite ".puz" files: a binary header with checksums, the solution and the player's
// grid, then the texts (title, author, copyright, clues, notes) and optional extra sections.
#pragma once

#include <string_view>

#include "app/import/import_text.h"

ImportReading ParsePuz(std::string_view bytes, TPuzzle& puzzle);

// The running checksum of the format over `bytes`, starting from `sum`.
uint16_t PuzChecksum(std::string_view bytes, uint16_t sum);
