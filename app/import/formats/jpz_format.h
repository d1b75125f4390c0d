// Crossword Compiler ".jpz" files: XML describing a rectangular puzzle (metadata, the cells
// of its grid, its words and their clues), often stored in a zip archive.
#pragma once

#include <string_view>

#include "app/import/import_text.h"

ImportReading ParseJpz(std::string_view bytes, TPuzzle& puzzle);
