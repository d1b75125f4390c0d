/*
 * Keeps the single puzzle and saved-game header in one function-local static record, reached
 * through Puzzle() and SavedGame() and cleared by ResetPuzzle(). Grids and clue tables map 1-based
 * coordinates onto 0-based arrays, so an out-of-range read gives "*" or empty text and an
 * out-of-range write is dropped. ResetBoard builds the player's grid from Solution, and IsSolved
 * compares the two through SolutionLetter's upper-cased letters. Both walk 1..Height and 1..Width,
 * so those fields must be set before either is called.
 */
#include "app/puzzle/puzzle.h"

namespace {

struct PuzzleState {
  TPuzzle puzzle;
  TSavedGame savedGame;
};

PuzzleState& State() {
  // Built on first use, so a caller before any ResetPuzzle sees default, empty records.
  static PuzzleState state;
  return state;
}

// With MaxSize 15, indexes 0 and 16 are both rejected.
bool InRange(int index) { return index >= 1 && index <= MaxSize; }

// A static empty string lets Row and At return a reference even for coordinates with no entry.
const std::string& NoText() {
  static const std::string empty;
  return empty;
}

// A blank, a separator or an unfilled cell of the author's grid: nothing to play there.
bool IsNoLetter(char c) { return c == kBlankCell || c == kSeparator || c == kEmptyCell; }

// Windows-1252 upper case: a-z and the accented small letters.
char Upper(char c) {
  auto byte = static_cast<unsigned char>(c);
  return (byte >= 'a' && byte <= 'z') || byte > 223 ? static_cast<char>(byte - 32) : c;
}

}  // namespace

const std::string& TGrid::Row(int row) const { return InRange(row) ? rows_[row - 1] : NoText(); }

void TGrid::SetRow(int row, std::string_view text) {
  if (InRange(row)) rows_[row - 1] = text;
}

char TGrid::Cell(int col, int row) const {
  const std::string& text = Row(row);
  // A column past a short row's text reads as a separator: for row "AB", column 3 gives '*'.
  if (!InRange(col) || static_cast<std::size_t>(col) > text.size()) return kSeparator;
  return text[col - 1];
}

bool TGrid::SetCell(int col, int row, char c) {
  if (!InRange(row) || !InRange(col)) return false;
  std::string& text = rows_[row - 1];
  if (static_cast<std::size_t>(col) > text.size()) return false;
  text[col - 1] = c;
  return true;
}

const std::string& TClueTable::At(int col, int row) const {
  return InRange(col) && InRange(row) ? entries_[row - 1][col - 1] : NoText();
}

void TClueTable::Set(int col, int row, std::string_view text) {
  if (InRange(col) && InRange(row)) entries_[row - 1][col - 1] = text;
}

void TClueTable::ClearAll() {
  for (auto& row : entries_) {
    for (std::string& entry : row) entry.clear();
  }
}

TPuzzle& Puzzle() { return State().puzzle; }

TSavedGame& SavedGame() { return State().savedGame; }

// Assigning a fresh record clears grids, clues, counters and FolderList in one step.
void ResetPuzzle() { State() = PuzzleState{}; }

void ResetBoard() {
  TPuzzle& p = Puzzle();
  for (int row = 1; row <= p.Height; ++row) {
    // Copying the Solution row gives the board row the same length: "CA*. " becomes "..***".
    std::string board = p.Solution.Row(row);
    for (char& c : board) c = IsNoLetter(c) ? kSeparator : kEmptyCell;
    p.Board.SetRow(row, board);
  }
}

bool IsSolved() {
  const TPuzzle& p = Puzzle();
  for (int row = 1; row <= p.Height; ++row) {
    for (int col = 1; col <= p.Width; ++col) {
      char answer = SolutionLetter(col, row);
      if (!IsNoLetter(answer) && p.Board.Cell(col, row) != answer) return false;
    }
  }
  // With Height 0 nothing is compared and the puzzle counts as solved.
  return true;
}

char SolutionLetter(int col, int row) { return Upper(Puzzle().Solution.Cell(col, row)); }

bool HasLetterCell() {
  const TPuzzle& p = Puzzle();
  for (int row = 1; row <= p.Height; ++row) {
    for (int col = 1; col <= p.Width; ++col) {
      if (!IsNoLetter(p.Solution.Cell(col, row))) return true;
    }
  }
  return false;
}
