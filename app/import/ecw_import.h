// Bringing in crosswords written elsewhere as ".ecw" files: one file of a games folder, or
// every one of a folder, each saved beside itself as a puzzle file.
#pragma once

#include <string_view>

// Reads the file into the puzzle, saying each line it ignores; on a value it cannot use it
// says the line's number and the puzzle is left as it was. Answers whether it was read.
bool ReadEcw(std::string_view path);
void ImportEcw();
void ImportEcwFolder();
