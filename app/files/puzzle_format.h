// The text of puzzle files (".pzl") and saved games: Windows-1252 lines ending in CR LF,
// read and written without touching the puzzle in play.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/puzzle/puzzle.h"
#include "platform/files/file_reading.h"

// Far beyond any real puzzle (15 x 15 cells, two clues of 999 characters each at most), and
// small enough that a wrong file chosen by mistake is not read into memory.
inline constexpr std::size_t kLargestPuzzleFile = 4 << 20;
// What is kept of an authorship line and of a clue.
inline constexpr std::size_t kLongestHeaderLine = 255;
inline constexpr std::size_t kLongestClue = 999;

// The message key for a puzzle or saved game that could not be read: a name with nothing behind
// it has vanished, a file the program may not read is a reading problem, and a folder, pipe,
// device or oversized file is no game file.
std::string_view GameFileProblemKey(platform::ReadProblem problem);

// Lines of a text file; CR LF or LF ends a line, and the last line may have no end.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ >= bytes_.size(); }
  std::string Next();

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Without the blanks at both ends.
std::string_view TrimBlanks(std::string_view text);
// Trimmed, at most `longest` characters, and no blank left at the end by the cut: what a
// saved file keeps of the text.
std::string Clipped(std::string_view text, std::size_t longest);
// The text, trimmed, when it is nothing but decimal digits that fit an int.
std::optional<int> WholeNumber(std::string_view text);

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
