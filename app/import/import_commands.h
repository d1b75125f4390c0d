// Converting files from the command line, without the screen or sound: for people with
// large collections. Messages go to `messages` in UTF-8, one line each.
#pragma once

#include <ostream>
#include <string>

// Imports a file, or every importable file of a folder, as puzzle files in `intoFolder`,
// each named as its source with ".pzl". A puzzle file already there is never replaced.
// Answers the exit code: 0 when every file was imported, 1 otherwise.
int ImportIntoFolder(const std::string& source, const std::string& intoFolder, std::ostream& messages);

// Writes the puzzle file `pzlPath` as an ".ipuz" crossword to `ipuzPath`. Answers the exit code.
int ExportIpuzFile(const std::string& pzlPath, const std::string& ipuzPath, std::ostream& messages);
