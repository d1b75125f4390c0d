// ".xd" crosswords: plain UTF-8 text with a header of "Key: value" lines, the grid one row a
// line ("#" a block), then clues such as "A1. Oceano ~ MAR".
#pragma once

#include <string_view>

#include "app/import/import_text.h"

ImportReading ParseXd(std::string_view bytes, TPuzzle& puzzle);
