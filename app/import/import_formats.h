// Every kind of crossword file the import reads, chosen by the file's extension.
#pragma once

#include <array>
#include <string_view>

#include "app/import/import_text.h"

// Lower case, with their dot.
inline constexpr std::array<std::string_view, 5> kImportExtensions = {".ecw", ".puz", ".ipuz", ".xd", ".jpz"};
// "*.ecw;*.puz;...": what the file chooser lists for the import.
inline constexpr std::string_view kImportMask = "*.ecw;*.puz;*.ipuz;*.xd;*.jpz";

// The name ends in one of the extensions, in any case.
bool IsImportFile(std::string_view name);

// Reads the file's bytes into `puzzle` by the kind its name's extension tells; the puzzle
// changes only when the reading has no refusal.
ImportReading ParseImportFile(std::string_view name, std::string_view bytes, TPuzzle& puzzle);
