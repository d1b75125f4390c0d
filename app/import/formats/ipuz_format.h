// ".ipuz" crosswords: a JSON object with the grid ("puzzle"), its answers ("solution") and
// the clues by direction; the player's saved letters are not looked at.
#pragma once

#include <string>
#include <string_view>

#include "app/import/import_text.h"

ImportReading ParseIpuz(std::string_view bytes, TPuzzle& puzzle);

// The puzzle as an ".ipuz" crossword in UTF-8: grid, numbering derived from its words,
// solution, clues, title, author, date and theme.
std::string FormatIpuz(const TPuzzle& puzzle);
