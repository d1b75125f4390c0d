// The one crossword the program works on, and the header of a saved game in progress.
// Grid rows and columns are 1-based. Texts are Windows-1252.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int MaxSize = 15;

// Grid characters. In the author's grid "*" is a separator, "." a cell not filled in yet
// and a blank no cell; on the player's grid "*" is no cell and "." an empty cell.
inline constexpr char kSeparator = '*';
inline constexpr char kEmptyCell = '.';
inline constexpr char kBlankCell = ' ';

// The rows of one grid, one text per row, column 1 first. Every cell outside the texts
// (beyond the end of a short row, or a row or column outside 1..MaxSize) reads as "*",
// so any size a file gives can be walked safely.
class TGrid {
 public:
  // Empty outside 1..MaxSize.
  const std::string& Row(int row) const;
  // Ignored outside 1..MaxSize.
  void SetRow(int row, std::string_view text);
  char Cell(int col, int row) const;
  // Only a cell inside its row's text can change; answers whether it did.
  bool SetCell(int col, int row, char c);

 private:
  std::array<std::string, MaxSize> rows_;
};

// Clue texts of one direction, keyed by the first cell of their word; empty means none.
class TClueTable {
 public:
  // Empty outside 1..MaxSize.
  const std::string& At(int col, int row) const;
  // Ignored outside 1..MaxSize.
  void Set(int col, int row, std::string_view text);
  void ClearAll();

 private:
  std::array<std::array<std::string, MaxSize>, MaxSize> entries_;  // [row][column]
};

struct TPuzzle {
  std::string Title;
  std::string Theme;
  std::string Author;
  std::string MadeOn;
  TGrid Solution;  // the author's grid
  TGrid Board;     // the player's grid, same shape
  int Width = 0;   // length of the longest Solution row
  int Height = 0;  // rows in use
  TClueTable Across;
  TClueTable Down;
  int CellCol = 1;
  int CellRow = 1;
  double StartTime = 0;  // fraction of a day from which the play clock counts
  int HintsUsed = 0;
  bool Playing = false;
  bool Modified = false;
  std::string PuzzleFile;
  std::string GameFolder;
  std::string GamesRoot;
  std::vector<std::string> FolderList;
};

struct TSavedGame {
  std::string Comment;
  int Seconds = 0;
  std::string Player;
  std::string SavedOn;  // day/month/year without leading zeros
};

TPuzzle& Puzzle();
TSavedGame& SavedGame();
// Both records back to empty.
void ResetPuzzle();

// The player's grid made afresh from the author's: every cell that holds a letter
// becomes an empty cell, every "*", "." and blank becomes no cell.
void ResetBoard();
// Every letter cell of the author's grid holds the same letter on the player's grid, in
// whatever case the author wrote it.
bool IsSolved();
// The author's character at the cell, a letter raised to upper case as the board holds it.
char SolutionLetter(int col, int row);
// Some cell of the author's grid holds a letter to play.
bool HasLetterCell();
