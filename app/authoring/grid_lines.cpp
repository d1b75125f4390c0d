/*
 * Inserts and removes whole rows and columns of the author grid, first asking which kind and
 * where. Each change rewrites the solution rows and shifts both clue tables cell by cell. The
 * shifts walk from the far end, so no clue is overwritten before it has moved. The clues on the
 * new or vacated line are then cleared. InsertLine and RemoveLine both end in Finish, which marks
 * the puzzle changed and redraws the board whatever was answered.
 */
#include "app/authoring/grid_lines.h"

#include <string>

#include "app/board/board_display.h"
#include "app/messages/catalogue.h"
#include "app/puzzle/puzzle.h"
#include "runtime/console/text_console.h"

namespace {

constexpr int kFewestLines = 3;
constexpr uint8_t kBlack = 0;

std::string EmptyRow(int width) { return std::string(static_cast<std::size_t>(width), kEmptyCell); }

void MoveClue(int fromCol, int fromRow, int toCol, int toRow) {
  TPuzzle& p = Puzzle();
  for (TClueTable* table : {&p.Across, &p.Down}) table->Set(toCol, toRow, table->At(fromCol, fromRow));
}

void ClearClues(int col, int row) {
  TPuzzle& p = Puzzle();
  p.Across.Set(col, row, {});
  p.Down.Set(col, row, {});
}

void InsertColumn(int col) {
  TPuzzle& p = Puzzle();
  for (int row = 1; row <= p.Height; ++row) {
    std::string cells = p.Solution.Row(row);
    // A short row from a hand-made file ends in cells that read as separators.
    if (cells.size() < static_cast<std::size_t>(col - 1))
      cells.resize(static_cast<std::size_t>(col - 1), kSeparator);
    // The new empty cell goes in at index col-1, pushing that column and the rest one step right.
    cells.insert(static_cast<std::size_t>(col - 1), 1, kEmptyCell);
    p.Solution.SetRow(row, cells);
    // Clues move right from the last column down to col. Inserting at column 3 of a 5-wide grid
    // moves columns 5, 4 and 3 to 6, 5 and 4.
    for (int j = p.Width; j >= col; --j) MoveClue(j, row, j + 1, row);
    ClearClues(col, row);
  }
  ++p.Width;
}

void InsertRow(int row) {
  TPuzzle& p = Puzzle();
  // Rows are copied downward starting at the bottom, so each row is read before the row above
  // overwrites it.
  for (int i = p.Height; i >= row; --i) {
    p.Solution.SetRow(i + 1, p.Solution.Row(i));
    for (int j = 1; j <= p.Width; ++j) MoveClue(j, i, j, i + 1);
  }
  p.Solution.SetRow(row, EmptyRow(p.Width));
  for (int j = 1; j <= p.Width; ++j) ClearClues(j, row);
  ++p.Height;
}

void RemoveColumn(int col) {
  TPuzzle& p = Puzzle();
  for (int row = 1; row <= p.Height; ++row) {
    std::string cells = p.Solution.Row(row);
    // A row too short to reach the column is left as it is.
    if (static_cast<std::size_t>(col) <= cells.size()) cells.erase(static_cast<std::size_t>(col - 1), 1);
    p.Solution.SetRow(row, cells);
    for (int j = col; j < p.Width; ++j) MoveClue(j + 1, row, j, row);
    ClearClues(p.Width, row);
  }
  --p.Width;
}

void RemoveRow(int row) {
  TPuzzle& p = Puzzle();
  for (int i = row; i < p.Height; ++i) {
    p.Solution.SetRow(i, p.Solution.Row(i + 1));
    for (int j = 1; j <= p.Width; ++j) MoveClue(j, i + 1, j, i);
  }
  // The freed last row is blanked and its clues are cleared before Height shrinks.
  p.Solution.SetRow(p.Height, EmptyRow(p.Width));
  for (int j = 1; j <= p.Width; ++j) ClearClues(j, p.Height);
  --p.Height;
}

void Insert(int& col, int& row) {
  const TPuzzle& p = Puzzle();
  uint8_t kind = AskKey("PZINSLC", 1, kBlack);
  if (kind != 'C' && kind != 'L') {
    SayMessage("PZDESIST", 1);
    return;
  }
  // A line is added only while the grid is below MaxSize in that direction.
  if ((kind == 'C' ? p.Width : p.Height) >= MaxSize) {
    SayMessage("PZCAPEXC", 1);
    return;
  }
  uint8_t place = AskKey("PZINSANT", 1, kBlack);
  if (place != 'A' && place != 'D') {
    SayMessage("PZDESIST", 1);
    return;
  }
  // position refers to the cursor's own column or row, so the cursor ends on the new line. D puts
  // the new line after the current one, A before it.
  int& position = kind == 'C' ? col : row;
  if (place == 'D') ++position;
  if (kind == 'C') {
    InsertColumn(position);
  } else {
    InsertRow(position);
  }
}

void Remove(int col, int row) {
  const TPuzzle& p = Puzzle();
  uint8_t kind = AskKey("PZREMLC", 1, kBlack);
  if (kind != 'C' && kind != 'L') {
    SayMessage("PZDESIST", 1);
    return;
  }
  // A grid keeps at least kFewestLines rows and columns.
  if ((kind == 'C' ? p.Width : p.Height) <= kFewestLines) {
    SayMessage("PZCAPMIN", 1);
    return;
  }
  if (kind == 'C') {
    RemoveColumn(col);
  } else {
    RemoveRow(row);
  }
}

// Whatever the answers, the puzzle counts as changed and the board is drawn afresh.
void Finish() {
  TPuzzle& p = Puzzle();
  p.Modified = true;
  DrawHeader();
  DrawBoard(p.Width, p.Height, p.Solution);
}

}  // namespace

void InsertLine(int& col, int& row) {
  UsePanel();
  ClearWindow();
  Insert(col, row);
  Finish();
}

void RemoveLine(int& col, int& row) {
  UsePanel();
  ClearWindow();
  Remove(col, row);
  Finish();
}
