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
// Answers whether the file was written.
bool SavePuzzle(std::string& path);
// Reads the game saved beside the puzzle file into the saved-game header and the board,
// which change only when the whole file was read and its rows fit the puzzle's.
bool LoadSavedGame(std::string_view path);
// Answers whether the whole file was written.
bool StoreSavedGame(std::string_view path);

// `path` with its extension replaced by `ext` (added when it has none), in the same folder;
// empty when `path` names no file ("", a folder, "." or "..").
std::string SiblingName(std::string_view ext, std::string_view path);
// Puzzle files in the current folder.
int CountPuzzles();
// Says how many puzzle files the current folder holds; with none the header screen comes
// back after a second. Answers whether there is any.
bool SayPuzzleCount();
// Hidden folders are never listed; the models folder only when `offerModels`.
void ScanGameFolders(bool offerModels = true);
// Lets the user pick a games folder from a pop-up; on success `path` is its full path.
bool ChooseGameFolder(std::string& path, bool offerModels = true);
// ChooseGameFolder into the puzzle's games folder, which becomes the current folder; false,
// after saying why, when none was chosen or it cannot be entered.
bool EnterGameFolder(bool offerModels = true);
// The folder of grid models.
std::string ModelsFolder();
// Says the message and "Aperte enter...", then waits for Enter.
void FileErrorPause(std::string_view key);
