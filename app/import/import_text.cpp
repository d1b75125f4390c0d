/*
 * Brings text and grids read from other crossword formats into the program's own form.
 * TextImporter turns UTF-8 or Windows-1252 text into Windows-1252 one code point at a time, and
 * replaced_ remembers across all its calls whether anything was lost. A reader builds an
 * ImportedGrid, often starting from DeclaredGrid, and fills it with CellLetter and the importer.
 * It then hands it to StoreImported, which sizes, numbers and checks it and replaces the puzzle
 * only when nothing was refused.
 */
#include "app/import/import_text.h"

#include <algorithm>

#include "app/clues/clue_check.h"
#include "app/files/puzzle_format.h"
#include "platform/system/codepage.h"

using platform::operator""_cp;

namespace {

// The plain letters of U+0100 to U+017F (Latin Extended-A), in code point order.
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTt"
    "UuUuUu"
    "UuUuUuWwYyYZzZzZzs";
static_assert(kLatinExtendedA.size() == 0x80);

// Combining accents that follow their letter in decomposed text.
bool IsCombiningMark(char32_t c) { return c >= 0x300 && c <= 0x36F; }

// The code point at `at`, which moves past it; nothing for a malformed sequence, of which
// one byte is skipped.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // The lead byte's top bits give the count of continuation bytes: 110xxxxx one, 1110xxxx two,
  // 11110xxx three; a stray continuation byte or a lead above 0xF7 gives 0 and is malformed.
  std::size_t extra = (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : 0;
  // A sequence cut short by the end of the text is malformed too.
  if (extra == 0 || at + extra >= text.size()) {
    ++at;
    return std::nullopt;
  }
  // The lead keeps 5, 4 or 3 payload bits; e.g. C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  char32_t c = lead & (0x3F >> extra);
  for (std::size_t i = 1; i <= extra; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) {
      ++at;
      return std::nullopt;
    }
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // The whole sequence is consumed before the range test, so an overlong form, a surrogate or a
  // value past U+10FFFF is skipped as one unit, unlike a bad continuation byte.
  at += extra + 1;
  if (c < kSmallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

// Columns and rows are 1-based; anything outside the rows, or past the end of a short row, counts
// as blocked, like a separator.
bool OpenCell(const std::vector<std::string>& rows, int col, int row) {
  if (row < 1 || row > static_cast<int>(rows.size()) || col < 1) return false;
  const std::string& text = rows[static_cast<std::size_t>(row - 1)];
  return col <= static_cast<int>(text.size()) && text[static_cast<std::size_t>(col - 1)] != kSeparator;
}

}  // namespace

void TextImporter::Add(std::string& out, char32_t codePoint) {
  if (codePoint == '\t' || codePoint == '\n' || codePoint == '\r') {
    out += ' ';
    return;
  }
  if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0)) {
    replaced_ = true;
    out += '?';
    return;
  }
  // A combining accent is dropped, so a decomposed letter keeps only its base letter.
  if (IsCombiningMark(codePoint)) {
    replaced_ = true;
    return;
  }
  int byte = platform::CodePointToCp1252(codePoint);
  if (byte >= 0) {
    out += static_cast<char>(byte);
    return;
  }
  replaced_ = true;
  // Only what the code page lacks reaches here; e.g. U+0107 takes entry 7 of the table, 'c'.
  if (codePoint >= 0x100 && codePoint < 0x180) {
    out += kLatinExtendedA[codePoint - 0x100];
  } else if (codePoint >= 0x2010 && codePoint <= 0x2015) {
    out += '-';
  } else {
    out += '?';
  }
}

std::string TextImporter::FromUtf8(std::string_view text) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    std::optional<char32_t> c = NextCodePoint(text, at);
    if (c) {
      Add(out, *c);
    } else {
      replaced_ = true;
      out += '?';
    }
  }
  return out;
}

std::string TextImporter::FromCp1252(std::string_view text) {
  std::string out;
  for (char c : text) Add(out, platform::Cp1252ToCodePoint(static_cast<uint8_t>(c)));
  return out;
}

char UpperCell(char c) {
  auto byte = static_cast<uint8_t>(c);
  // a-z and bytes above 223 except 247 move down by 32: 'q' becomes 'Q' and byte 233 becomes 201.
  if ((byte >= 'a' && byte <= 'z') || (byte > 223 && byte != 247)) return static_cast<char>(byte - 32);
  return c;
}

char CellLetter(std::string_view text) {
  std::string_view trimmed = TrimBlanks(text);
  // Blanks around the answer are ignored; only its first character counts.
  if (trimmed.empty() || trimmed[0] == kEmptyCell) return kEmptyCell;
  auto first = static_cast<uint8_t>(trimmed[0]);
  if (first < ' ' || first == 0x7F || trimmed[0] == kSeparator || trimmed[0] == '#') return '?';
  return UpperCell(trimmed[0]);
}

std::string DefaultTheme() { return std::string("Diversão"_cp); }

std::string ThemeFromNotes(std::string_view notes) {
  // A theme is heard as one line of the information screen.
  constexpr std::size_t kLongestTheme = 60;
  std::string_view trimmed = TrimBlanks(notes);
  // Empty or longer notes fall back to the default theme; a 61-character note is not clipped.
  if (trimmed.empty() || trimmed.size() > kLongestTheme) return DefaultTheme();
  return std::string(trimmed);
}

std::map<int, std::pair<int, int>> NumberCells(const std::vector<std::string>& rows, int width) {
  std::map<int, std::pair<int, int>> numbers;
  int next = 1;
  int height = static_cast<int>(rows.size());
  for (int row = 1; row <= height; ++row) {
    for (int col = 1; col <= width; ++col) {
      if (!OpenCell(rows, col, row)) continue;
      // A word starts where the cell before is blocked and the one after is open, so a lone open
      // cell starts nothing; e.g. in three full rows of three, the top row takes 1, 2, 3 and the
      // first cell of row 2 takes 4.
      bool across = !OpenCell(rows, col - 1, row) && OpenCell(rows, col + 1, row);
      bool down = !OpenCell(rows, col, row - 1) && OpenCell(rows, col, row + 1);
      if (across || down) numbers[next++] = {col, row};
    }
  }
  return numbers;
}

ImportNotice TooLargeGrid(int width, int height) {
  // e.g. a 21 by 17 grid gives the detail "21 por 17".
  return {"PZIMPGRA", std::to_string(width) + " por " + std::to_string(height)};
}

std::optional<ImportedGrid> DeclaredGrid(std::optional<int> width, std::optional<int> height,
                                         ImportReading& reading) {
  if (!width || !height) {
    reading.refusal = ImportNotice{"PZIMPFMT", ""};
    return std::nullopt;
  }
  if (*width > MaxSize || *height > MaxSize) {
    reading.refusal = TooLargeGrid(*width, *height);
    return std::nullopt;
  }
  ImportedGrid grid;
  grid.width = *width;
  grid.height = *height;
  return grid;
}

void StoreImported(const ImportedGrid& grid, ImportReading& reading, TPuzzle& puzzle) {
  // A refusal the reader already gave stops the store with the puzzle unchanged.
  if (reading.refusal) return;
  if (grid.width > MaxSize || grid.height > MaxSize) {
    reading.refusal = TooLargeGrid(grid.width, grid.height);
    return;
  }
  // Rows without a cell end the grid at its bottom; inside it they are separators, since a
  // puzzle file cannot hold an empty row.
  std::vector<std::string> rows = grid.rows;
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  for (std::string& row : rows) {
    if (row.empty()) row = std::string(1, kSeparator);
  }
  // The width is the longest row after trimming, not the declared width; e.g. rows "AB", "",
  // "ABC", "" become three rows of width 3.
  int width = 0;
  for (const std::string& row : rows) width = std::max(width, static_cast<int>(row.size()));
  if (width < 3 || rows.size() < 3 || static_cast<int>(rows.size()) > MaxSize || width > MaxSize) {
    reading.refusal = ImportNotice{"PZERRARQ", ""};
    return;
  }
  TPuzzle read = puzzle;
  read.Title = Clipped(grid.title, kLongestHeaderLine);
  read.Theme = grid.theme.empty() ? DefaultTheme() : Clipped(grid.theme, kLongestHeaderLine);
  read.Author = Clipped(grid.author, kLongestHeaderLine);
  read.MadeOn = Clipped(grid.madeOn, kLongestHeaderLine);
  read.Width = width;
  read.Height = static_cast<int>(rows.size());
  // Every row up to MaxSize is written, empty below the height, so nothing of the previous grid
  // stays below it.
  for (int row = 1; row <= MaxSize; ++row) {
    read.Solution.SetRow(row, row <= read.Height ? std::string_view(rows[static_cast<std::size_t>(row - 1)])
                                                 : std::string_view());
  }
  read.Across.ClearAll();
  read.Down.ClearAll();
  std::map<int, std::pair<int, int>> numbers =
      grid.numberedCells.empty() ? NumberCells(rows, width) : grid.numberedCells;
  // Starts from the reader's surplus flag and is raised by a clue whose number no cell carries or
  // whose placed cell lies outside the stored grid.
  bool unplaced = grid.surplusClues;
  for (bool across : {true, false}) {
    for (const auto& [number, text] : across ? grid.acrossByNumber : grid.downByNumber) {
      auto cell = numbers.find(number);
      if (cell == numbers.end()) {
        unplaced = true;
        continue;
      }
      (across ? read.Across : read.Down)
          .Set(cell->second.first, cell->second.second, Clipped(text, kLongestClue));
    }
  }
  for (const ImportedGrid::PlacedClue& clue : grid.placed) {
    if (clue.col < 1 || clue.col > width || clue.row < 1 || clue.row > read.Height) {
      unplaced = true;
      continue;
    }
    (clue.across ? read.Across : read.Down).Set(clue.col, clue.row, Clipped(clue.text, kLongestClue));
  }
  // Words without a clue and clues without a word are told as the clue check tells them.
  ClueCheck check = CheckClues(read);
  for (std::string& word : check.missing) reading.notices.push_back({"", std::move(word)});
  // However many clues were dropped or adjusted, PZAJUAUT is said once.
  if (unplaced || check.adjusted) reading.notices.push_back({"PZAJUAUT", ""});
  puzzle = std::move(read);
}
