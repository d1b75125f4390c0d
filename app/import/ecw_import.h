// Bringing in crosswords written elsewhere (".ecw", ".puz", ".ipuz", ".xd", ".jpz" files): one
// file of a games folder, or every one of a folder, each saved beside itself as a puzzle file.
#pragma once

#include <string_view>

#include "app/import/import_text.h"

// Reads the file into the puzzle, saying what its reading tells (lines ignored, letters
// replaced, words without a clue); a file that cannot be imported is said why and the puzzle
// is left as it was. Answers whether it was read.
bool ReadEcw(std::string_view path);
void ImportEcw();
void ImportEcwFolder();

// Writes the puzzle being edited as an ".ipuz" crossword beside its puzzle file, asking
// before it replaces one.
void ExportIpuz();

// Writes and says a message of a reading with its detail.
void SayImportNotice(const ImportNotice& notice);
