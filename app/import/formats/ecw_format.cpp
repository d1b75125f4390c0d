/*
 * Reads ".ecw" text into a puzzle: ParseEcw blanks the grid and clue tables, then EcwReader walks
 * the lines, taking header fields by their prefix and, after a "* A" or "* D" line, word entries
 * that place letters and a clue. Unknown lines are collected, and the first unusable value stops
 * reading with its line number. Last, each solution row is cut to the width read.
 */
#include "app/import/formats/ecw_format.h"

#include "app/files/puzzle_format.h"
#include "platform/system/codepage.h"

using platform::operator""_cp;

namespace {

// substr keeps this within the line, so a line shorter than the prefix simply does not match.
bool StartsWith(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// What follows a field name: at most 999 characters, trimmed.
std::string_view FieldValue(std::string_view line, std::string_view name) {
  return TrimBlanks(line.substr(name.size(), kLongestClue));
}

std::string HeaderValue(std::string_view line, std::string_view name) {
  return std::string(FieldValue(line, name).substr(0, kLongestHeaderLine));
}

// A column or row of the grid, or a size of it.
std::optional<int> GridNumber(std::string_view text) {
  std::optional<int> value = WholeNumber(text);
  // Only 1 to MaxSize: 0, 16 or text that is no whole number is refused.
  if (value && *value >= 1 && *value <= MaxSize) return value;
  return std::nullopt;
}

class EcwReader {
 public:
  EcwReader(std::string_view bytes, TPuzzle& puzzle) : in_(bytes), puzzle_(puzzle) {}

  EcwReading Read() {
    while (!in_.AtEnd() && !reading_.errorLine) ReadLine(Next());
    // Cutting waits until all words are placed, so a "Width:" line after the words still trims
    // letters placed past it.
    for (int row = 1; row <= puzzle_.Height; ++row) {
      puzzle_.Solution.SetRow(row,
                              puzzle_.Solution.Row(row).substr(0, static_cast<std::size_t>(puzzle_.Width)));
    }
    return reading_;
  }

 private:
  std::string Next() {
    // Counts every line read from 1, skipped ones included, so errorLine is the line's number in
    // the file.
    ++lineNumber_;
    return in_.Next();
  }

  void Fail() { reading_.errorLine = lineNumber_; }

  void ReadSize(std::string_view line, std::string_view name, int& size) {
    std::optional<int> value = GridNumber(FieldValue(line, name));
    if (value) {
      size = *value;
    } else {
      Fail();
    }
  }

  void ReadLine(const std::string& line) {
    // Empty lines, ';' lines and the CodePage line are dropped without being reported as ignored.
    if (line.empty() || line[0] == ';' || StartsWith(line, "CodePage:")) return;
    if (StartsWith(line, "Title:")) {
      puzzle_.Title = HeaderValue(line, "Title:");
    } else if (StartsWith(line, "Width:")) {
      ReadSize(line, "Width:", puzzle_.Width);
    } else if (StartsWith(line, "Height:")) {
      ReadSize(line, "Height:", puzzle_.Height);
    } else if (StartsWith(line, "Author:")) {
      puzzle_.Author = HeaderValue(line, "Author:");
    } else if (StartsWith(line, "Copyright:")) {
      puzzle_.MadeOn = HeaderValue(line, "Copyright:");
    } else if (StartsWith(line, "* A")) {
      ReadWords(true);
    } else if (StartsWith(line, "* D")) {
      ReadWords(false);
    } else {
      reading_.ignoredLines.push_back(line);
    }
  }

  // The two lines after the section's own are not entries, whatever they hold.
  void ReadWords(bool across) {
    for (int skipped = 0; skipped < 2 && !in_.AtEnd(); ++skipped) Next();
    while (!in_.AtEnd() && !reading_.errorLine) {
      std::string line = Next();
      // An empty line ends the section; the lines after it go back through ReadLine.
      if (line.empty()) return;
      // One bad entry stops the section and, through errorLine, the whole reading.
      if (!PlaceWord(line, across)) Fail();
    }
  }

  // "WORD: column, row: clue"
  bool PlaceWord(std::string_view entry, bool across) {
    // For "CASA: 2, 3: Moradia" the word is "CASA", column 2, row 3 and the clue "Moradia"; the
    // word itself is not trimmed.
    std::size_t wordEnd = entry.find(':');
    if (wordEnd == std::string_view::npos) return false;
    std::string_view word = entry.substr(0, wordEnd);
    std::string_view rest = entry.substr(wordEnd + 1);
    std::size_t comma = rest.find(',');
    if (comma == std::string_view::npos) return false;
    std::optional<int> col = GridNumber(TrimBlanks(rest.substr(0, comma)));
    rest = rest.substr(comma + 1);
    // With no second colon, the rest of the line is the row and the clue is empty.
    std::size_t rowEnd = rest.find(':');
    std::optional<int> row = GridNumber(TrimBlanks(rest.substr(0, rowEnd)));
    if (!col || !row) return false;
    std::string_view clue =
        rowEnd == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(rowEnd + 1));
    // Letters running past the last column or row are cut there.
    for (std::size_t i = 0; i < word.size(); ++i) {
      int offset = static_cast<int>(i);
      // With MaxSize 15, an across word of five letters at column 13 keeps only its letters at
      // columns 13 to 15.
      if ((across ? *col : *row) + offset > MaxSize) break;
      puzzle_.Solution.SetCell(across ? *col + offset : *col, across ? *row : *row + offset, word[i]);
    }
    (across ? puzzle_.Across : puzzle_.Down).Set(*col, *row, clue.substr(0, kLongestClue));
    return true;
  }

  LineReader in_;
  TPuzzle& puzzle_;
  EcwReading reading_;
  int lineNumber_ = 0;
};

}  // namespace

EcwReading ParseEcw(std::string_view bytes, TPuzzle& puzzle) {
  // Width and Height start at MaxSize, so a file without size lines keeps the full 15 x 15 grid.
  for (int row = 1; row <= MaxSize; ++row) puzzle.Solution.SetRow(row, std::string(MaxSize, kEmptyCell));
  puzzle.Across.ClearAll();
  puzzle.Down.ClearAll();
  puzzle.Width = MaxSize;
  puzzle.Height = MaxSize;
  puzzle.Theme = "Diversão"_cp;
  return EcwReader(bytes, puzzle).Read();
}
