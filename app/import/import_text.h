// What the readers of crossword files made elsewhere share: the messages a reading gives,
// text brought into Windows-1252, and a grid with its clues put into a puzzle.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/puzzle/puzzle.h"

// A catalogue message and the text said after it (a line, a size, a line number); without a
// key, only the text.
struct ImportNotice {
  std::string key;
  std::string detail;
  // The detail goes on the line after the message rather than after it on the same line.
  bool ownLine = false;
  bool operator==(const ImportNotice&) const = default;
};

struct ImportReading {
  // Said in order; the puzzle is still imported.
  std::vector<ImportNotice> notices;
  // Why the file cannot be imported; the puzzle was left as it was.
  std::optional<ImportNotice> refusal;
};

// Brings outside text into Windows-1252. A character the code page lacks becomes its plain
// letter (an accented letter of another language) or "?", and the file's reading is told so
// once.
class TextImporter {
 public:
  std::string FromUtf8(std::string_view text);
  // Bytes already in Windows-1252: only control characters are replaced.
  std::string FromCp1252(std::string_view text);
  bool replaced() const { return replaced_; }

 private:
  void Add(std::string& out, char32_t codePoint);
  bool replaced_ = false;
};

// A grid as outside formats give it, cells already in Windows-1252.
struct ImportedGrid {
  int width = 0;
  int height = 0;
  // One text per row: a letter, kSeparator, or kEmptyCell for a cell whose letter is unknown.
  // A row may be shorter than the width when its last cells are no cells at all.
  std::vector<std::string> rows;
  // Clues known by their number in the usual numbering of the grid.
  std::map<int, std::string> acrossByNumber;
  std::map<int, std::string> downByNumber;
  // Clues known by their first cell (1-based column and row).
  struct PlacedClue {
    int col = 0;
    int row = 0;
    bool across = true;
    std::string text;
  };
  std::vector<PlacedClue> placed;
  // The file had clues that belong to no word of its grid.
  bool surplusClues = false;
  // Numbers written on the grid by the file, by cell; when empty the usual numbering is used.
  std::map<int, std::pair<int, int>> numberedCells;
  std::string title;
  std::string theme;
  std::string author;
  std::string madeOn;
};

// An empty grid of the size a file declares; nothing, with the refusal in `reading`, for a
// size missing or larger than 15 x 15.
std::optional<ImportedGrid> DeclaredGrid(std::optional<int> width, std::optional<int> height,
                                         ImportReading& reading);
// The refusal of a grid larger than 15 x 15, naming its size.
ImportNotice TooLargeGrid(int width, int height);

// The usual numbering: cells that start a word of two cells or more, across or down, take
// the numbers 1, 2, ... in reading order. Answers (column, row) by number.
std::map<int, std::pair<int, int>> NumberCells(const std::vector<std::string>& rows, int width);

// Puts the grid and its clues into `puzzle` (title, theme, author, date, grid, sizes, clues).
// A grid larger than 15 x 15 is refused naming its size; one smaller than 3 x 3 is refused as
// the puzzle files refuse it. Words without a clue are told, clues without a word (or whose
// number no cell carries) are dropped and told, as the clue check does. `reading` gets what
// there is to say; the puzzle changes only when nothing is refused.
void StoreImported(const ImportedGrid& grid, ImportReading& reading, TPuzzle& puzzle);

// Letters in upper case as the board holds them: a-z, and accented letters from 224 up.
char UpperCell(char c);
// The grid character of a cell whose answer is `text` (Windows-1252): its first character in
// upper case, "." when there is none, and "?" for a control character or one that marks
// something else in a grid ("*", "#").
char CellLetter(std::string_view text);
// "Diversão", the theme of an imported puzzle that names none.
std::string DefaultTheme();
// The theme taken from a puzzle's notes: only notes short enough to be a theme.
std::string ThemeFromNotes(std::string_view notes);
