// The text of ".ecw" crossword files: header fields and the words of a puzzle with their
// positions and clues, read into a puzzle without touching anything else.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/puzzle/puzzle.h"

struct EcwReading {
  // Lines that matched no field, in the order read.
  std::vector<std::string> ignoredLines;
  // The number of the line where reading stopped on a value it cannot use.
  std::optional<int> errorLine;
};

// Puts a blank 15 x 15 grid, no clues and the theme of an imported puzzle into `puzzle`,
// then what the text gives. Title, author and date keep their values unless the text sets
// them. Words are copied as they stand; nothing is placed outside the 15 x 15 tables.
EcwReading ParseEcw(std::string_view bytes, TPuzzle& puzzle);
