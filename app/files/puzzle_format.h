// The text of puzzle files (".pzl") and saved games: Windows-1252 lines ending in CR LF,
// read and written without touching the puzzle in play.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/puzzle/puzzle.h"

// Far beyond any real puzzle (15 x 15 cells, two clues of 999 characters each at most), and
// small enough that a wrong file chosen by mistake is not read into memory.
inline constexpr std::size_t kLargestPuzzleFile = 4 << 20;

// What a puzzle file holds, read without touching the puzzle in play.
struct PuzzleText {
  std::string Title, Theme, Author, MadeOn;
  TGrid Solution;
  int Width = 0;
  int Height = 0;
  TClueTable Across;
  TClueTable Down;
  // The message of a file that cannot be used ("PZERRTIT", "PZERRARQ"); empty when usable.
  std::string errorKey;
  // The first clue line that broke the rules; clue reading stopped there.
  std::optional<std::string> badClueLine;
};

struct SavedGameText {
  TSavedGame header;
  TGrid Board;
  int Width = 0;
  int Height = 0;
  std::string errorKey;
};

PuzzleText ParsePuzzle(std::string_view bytes);
SavedGameText ParseSavedGame(std::string_view bytes);
std::string FormatPuzzle(const TPuzzle& puzzle);
// Puts what a puzzle file held into `puzzle`, leaving its play and file state alone.
void TakePuzzleText(const PuzzleText& text, TPuzzle& puzzle);
std::string FormatSavedGame(const TSavedGame& game, const TPuzzle& puzzle);
