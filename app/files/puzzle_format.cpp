/*
 * Turns the bytes of a puzzle file or saved game into a PuzzleText or SavedGameText, and a puzzle
 * back into such bytes, without touching the puzzle in play until TakePuzzleText copies a parsed
 * file into it. LineReader hands out lines in order: ReadHeader takes four header lines and an
 * empty one, ReadGrid takes grid rows up to an empty line, and ReadClueLines takes clue lines to
 * the end. Trouble does not stop the caller: it is reported in errorKey as a message key, or in
 * badClueLine for the first unusable clue. FormatPuzzle and FormatSavedGame write the same layout
 * back with CR LF line ends.
 */
#include "app/files/puzzle_format.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Reads up to 15 grid rows; answers false for a row wider than the grid can be.
bool ReadGrid(LineReader& in, TGrid& grid, int& width, int& height) {
  // Width ends as the longest row read, so shorter rows are allowed; both stay 0 when the grid
  // part starts with an empty line, which ParsePuzzle then refuses as too small.
  width = 0;
  height = 0;
  // After MaxSize rows the loop ends without reading on, so a further row is left for the clue
  // reader, which sees it as a clue line.
  while (height < MaxSize && !in.AtEnd()) {
    std::string line = in.Next();
    // The empty line ending the grid is consumed here, so clue reading starts on the line after
    // it.
    if (line.empty()) break;
    // A row longer than MaxSize fails the whole file; nothing is cut.
    if (line.size() > static_cast<std::size_t>(MaxSize)) return false;
    grid.SetRow(++height, line);
    width = std::max(width, static_cast<int>(line.size()));
  }
  return true;
}

struct ClueLine {
  bool across = false;
  int col = 0;
  int row = 0;
  std::string text;
};

// Layout: direction letter, any character, column letter, one or two row digits, then the text.
// For "V B12 Rio", line[3] and line[4] are '1' and '2', giving row 12, and the text " Rio" is
// trimmed to "Rio". Fewer than six characters leaves no room for any text.
std::optional<ClueLine> ParseClueLine(std::string_view line) {
  if (line.size() < 6) return std::nullopt;
  ClueLine clue;
  // Clearing bit 0x20 makes a lowercase 'h' or 'v' count as its capital; the same is done to the
  // column letter.
  char direction = static_cast<char>(line[0] & ~0x20);
  if (direction != 'H' && direction != 'V') return std::nullopt;
  clue.across = direction == 'H';
  char column = static_cast<char>(line[2] & ~0x20);
  if (column < 'A' || column >= 'A' + MaxSize) return std::nullopt;
  clue.col = column - 'A' + 1;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The second row character is a digit for rows 10 and up, or the blank ending a one-digit row,
  // as in "H A1 Casa".
  if (!digit(line[3]) || !(digit(line[4]) || line[4] == ' ')) return std::nullopt;
  clue.row = line[4] == ' ' ? line[3] - '0' : (line[3] - '0') * 10 + (line[4] - '0');
  // Row 0, or any row past MaxSize such as 16, refuses the line.
  if (clue.row < 1 || clue.row > MaxSize) return std::nullopt;
  // A two-digit row puts its blank where a one-digit row's text starts: the longest clue
  // is counted after that blank, so both keep all of their 999 characters.
  clue.text = Clipped(line.substr(5, kLongestClue + 1), kLongestClue);
  return clue;
}

void ReadClueLines(LineReader& in, PuzzleText& puzzle) {
  puzzle.Across.ClearAll();
  puzzle.Down.ClearAll();
  while (!in.AtEnd()) {
    std::string line = in.Next();
    if (line.empty()) continue;
    std::optional<ClueLine> clue = ParseClueLine(line);
    // The first bad line ends clue reading: clues before it stay, lines after it are never read,
    // and errorKey is left alone, so the puzzle stays usable.
    if (!clue) {
      puzzle.badClueLine = line;
      return;
    }
    (clue->across ? puzzle.Across : puzzle.Down).Set(clue->col, clue->row, clue->text);
  }
}

// Reads the four header lines and the empty fifth; false when the file ends before or the
// fifth line is not empty.
bool ReadHeader(LineReader& in, std::string* const (&fields)[4]) {
  // Each field keeps at most kLongestHeaderLine characters as they stand, blanks included.
  for (std::string* field : fields) {
    if (in.AtEnd()) return false;
    *field = in.Next().substr(0, kLongestHeaderLine);
  }
  return !in.AtEnd() && in.Next().empty();
}

}  // namespace

// The position moves past the '\n'; on a last line without one it moves one past the end, so AtEnd
// is true. For "ab\r\ncd" the calls give "ab" then "cd", and a file ending in '\n' yields no extra
// empty line. Only a CR right before the line end is dropped.
std::string LineReader::Next() {
  std::size_t end = bytes_.find('\n', at_);
  if (end == std::string_view::npos) end = bytes_.size();
  std::string_view line = bytes_.substr(at_, end - at_);
  at_ = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return std::string(line);
}

// Only spaces count as blanks here, not tabs; all-blank text becomes empty.
std::string_view TrimBlanks(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The second trim removes a blank left at the cut: " ab cd" with longest 3 is trimmed to "ab cd",
// cut to "ab " and returned as "ab".
std::string Clipped(std::string_view text, std::size_t longest) {
  return std::string(TrimBlanks(TrimBlanks(text).substr(0, longest)));
}

std::optional<int> WholeNumber(std::string_view text) {
  text = TrimBlanks(text);
  // At most ten digits are taken, which int64_t always holds, so the sum cannot overflow before
  // the int limit check; "2147483648" is refused there. A sign is no digit, so negatives are
  // refused.
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

PuzzleText ParsePuzzle(std::string_view bytes) {
  PuzzleText puzzle;
  if (bytes.size() > kLargestPuzzleFile) {
    puzzle.errorKey = "PZERRARQ";
    return puzzle;
  }
  LineReader in(bytes);
  if (!ReadHeader(in, {&puzzle.Title, &puzzle.Theme, &puzzle.Author, &puzzle.MadeOn})) {
    puzzle.errorKey = "PZERRTIT";
    return puzzle;
  }
  if (!ReadGrid(in, puzzle.Solution, puzzle.Width, puzzle.Height)) {
    puzzle.errorKey = "PZERRARQ";
    return puzzle;
  }
  ReadClueLines(in, puzzle);
  // Checked only after the clues were read: a grid under 3 columns or 3 rows, an empty one
  // included, makes the file unusable, and badClueLine may be set as well.
  if (puzzle.Width < 3 || puzzle.Height < 3) puzzle.errorKey = "PZERRARQ";
  return puzzle;
}

// The second header line holds the seconds played and must be a whole number; the board follows as
// in a puzzle file, with no clue section.
SavedGameText ParseSavedGame(std::string_view bytes) {
  SavedGameText game;
  if (bytes.size() > kLargestPuzzleFile) {
    game.errorKey = "PZERRARQ";
    return game;
  }
  LineReader in(bytes);
  std::string seconds;
  if (!ReadHeader(in, {&game.header.Comment, &seconds, &game.header.Player, &game.header.SavedOn})) {
    game.errorKey = "PZERRTIT";
    return game;
  }
  std::optional<int> value = WholeNumber(seconds);
  if (!value) {
    game.errorKey = "PZERRTIT";
    return game;
  }
  game.header.Seconds = *value;
  if (!ReadGrid(in, game.Board, game.Width, game.Height) || game.Width < 3 || game.Height < 3) {
    game.errorKey = "PZERRARQ";
  }
  return game;
}

// Writes the layout ParsePuzzle reads: four header lines, an empty line, the solution rows, an
// empty line, then the across clues and the down clues, each table walked row by row, column by
// column.
std::string FormatPuzzle(const TPuzzle& puzzle) {
  std::string text;
  auto line = [&text](std::string_view content) {
    text += content;
    text += "\r\n";
  };
  for (const std::string* field : {&puzzle.Title, &puzzle.Theme, &puzzle.Author, &puzzle.MadeOn}) {
    line(*field);
  }
  line("");
  for (int row = 1; row <= puzzle.Height; ++row) line(puzzle.Solution.Row(row));
  line("");
  for (const auto& [direction, table] : {std::pair{"H ", &puzzle.Across}, std::pair{"V ", &puzzle.Down}}) {
    for (int row = 1; row <= puzzle.Height; ++row) {
      for (int col = 1; col <= puzzle.Width; ++col) {
        const std::string& clue = table->At(col, row);
        if (clue.empty()) continue;
        // A clue at column 2, row 12 across becomes "H B12 text": the column letter sits at
        // position 2 and the row digits right after it, as ParseClueLine expects. Empty clues are
        // not written.
        line(direction + std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row) + " " + clue);
      }
    }
  }
  return text;
}

std::string FormatSavedGame(const TSavedGame& game, const TPuzzle& puzzle) {
  std::string text;
  // The empty string gives the empty fifth line that ReadHeader requires.
  for (const std::string& content :
       {game.Comment, std::to_string(game.Seconds), game.Player, game.SavedOn, std::string()}) {
    text += content + "\r\n";
  }
  // The rows written are the board of `puzzle`, as many as its Height.
  for (int row = 1; row <= puzzle.Height; ++row) text += puzzle.Board.Row(row) + "\r\n";
  return text;
}

// Only the file's fields are copied; errorKey and badClueLine stay with `text`.
void TakePuzzleText(const PuzzleText& text, TPuzzle& puzzle) {
  puzzle.Title = text.Title;
  puzzle.Theme = text.Theme;
  puzzle.Author = text.Author;
  puzzle.MadeOn = text.MadeOn;
  puzzle.Solution = text.Solution;
  puzzle.Width = text.Width;
  puzzle.Height = text.Height;
  puzzle.Across = text.Across;
  puzzle.Down = text.Down;
}

// Folder, NotAFile and TooLarge leave the switch to share PZERRARQ, which is also the answer for
// any value not listed.
std::string_view GameFileProblemKey(platform::ReadProblem problem) {
  switch (problem) {
    case platform::ReadProblem::Missing:
      return "PZARQSUM";
    case platform::ReadProblem::Unreadable:
      return "PZPROBLE";
    case platform::ReadProblem::Folder:
    case platform::ReadProblem::NotAFile:
    case platform::ReadProblem::TooLarge:
      break;
  }
  return "PZERRARQ";
}
