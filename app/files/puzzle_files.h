// Puzzle files (".pzl") and saved games (".JOG" beside their puzzle), the games folders
// under the games root, and what the user hears when any of it goes wrong. Files are
// Windows-1252 text with CR LF line ends; saving never leaves a half-written file.
#pragma once

#include <string>
#include <string_view>

#include "app/files/puzzle_format.h"

// Reads the puzzle file into the puzzle in play, which changes only when the file is usable.
bool LoadPuzzle(std::string_view path);
// Writes the puzzle; an empty `path` first asks for a games folder and a name, and learns it.
void SavePuzzle(std::string& path);
// Reads the game saved beside the puzzle file into the saved-game header and the board,
// which change only when the whole file was read.
bool LoadSavedGame(std::string_view path);
void StoreSavedGame(std::string_view path);

// `path` with its extension replaced by `ext` (added when it has none), in the same folder;
// empty when `path` names no file ("", a folder, "." or "..").
std::string SiblingName(std::string_view ext, std::string_view path);
// Puzzle files in the current folder.
int CountPuzzles();
void ScanGameFolders();
// Lets the user pick a games folder from a pop-up; on success `path` is its full path.
bool ChooseGameFolder(std::string& path);
// Says the message and "Aperte enter...", then waits for Enter.
void FileErrorPause(std::string_view key);
