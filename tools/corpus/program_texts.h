// The texts the program speaks: its messages and the clues of the puzzles in a folder.
#pragma once

#include <string>
#include <vector>

namespace corpus {

// Every message text and every clue of the .pzl files under `puzzlesFolder`, in
// Windows-1252.
std::vector<std::string> ProgramTexts(const std::string& puzzlesFolder);

}  // namespace corpus
