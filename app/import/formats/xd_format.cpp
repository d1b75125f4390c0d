/*
 * Reads .xd text line by line in three parts: header lines until the first line that is not one,
 * then grid rows until a blank line or a clue line, then clues. Header values give title, author,
 * date, notes and rebus keys, and the rebus keys are used when grid characters are turned into
 * cells. Clues are filed by direction and number, and the result is handed to StoreImported unless
 * no grid row was found.
 */
#include "app/import/formats/xd_format.h"

#include "app/files/puzzle_format.h"

namespace {

// A header line: a key of letters, digits or dashes, a colon, the value.
std::optional<std::pair<std::string_view, std::string_view>> HeaderLine(std::string_view line) {
  // A colon at the start, or any other character in the key, such as the dot and space of "A1.
  // Clue", means the line is not a header; underscores are also accepted in keys.
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  for (char c : line.substr(0, colon)) {
    bool keyChar =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!keyChar) return std::nullopt;
  }
  return std::pair{line.substr(0, colon), TrimBlanks(line.substr(colon + 1))};
}

// "A12. Clue text ~ ANSWER": direction, number and the clue text.
struct XdClue {
  bool across = true;
  int number = 0;
  std::string_view text;
};

std::optional<XdClue> ClueLine(std::string_view line) {
  // Only lines starting with A or D count; a number containing a space, as in "A 1.", is refused.
  if (line.size() < 3 || (line[0] != 'A' && line[0] != 'D')) return std::nullopt;
  std::size_t dot = line.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  std::optional<int> number = WholeNumber(line.substr(1, dot - 1));
  if (!number || line.substr(1, dot - 1).find(' ') != std::string_view::npos) return std::nullopt;
  std::string_view text = line.substr(dot + 1);
  // The last " ~ " splits off the answer, so an earlier tilde stays in the clue text; a clue
  // without one keeps all its text.
  std::size_t answer = text.rfind(" ~ ");
  if (answer != std::string_view::npos) text = text.substr(0, answer);
  return XdClue{line[0] == 'A', *number, TrimBlanks(text)};
}

// Rebus keys of the header "Rebus: 1=SOL 2=LUA": the first letter of each word.
std::map<char, char> RebusLetters(std::string_view value) {
  std::map<char, char> letters;
  std::size_t at = 0;
  while (at < value.size()) {
    std::size_t end = value.find(' ', at);
    if (end == std::string_view::npos) end = value.size();
    std::string_view entry = value.substr(at, end - at);
    at = end + 1;
    if (entry.size() >= 3 && entry[1] == '=') letters[entry[0]] = entry[2];
  }
  return letters;
}

}  // namespace

ImportReading ParseXd(std::string_view bytes, TPuzzle& puzzle) {
  ImportReading reading;
  // The UTF-8 byte order mark is dropped so that it does not become part of the first header key.
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  LineReader in(bytes);
  TextImporter text;
  ImportedGrid grid;
  std::map<char, char> rebus;
  std::string notes;
  enum class Part { Header, Grid, Clues } part = Part::Header;
  while (!in.AtEnd()) {
    std::string raw = in.Next();
    std::string_view line = TrimBlanks(raw);
    if (part == Part::Header) {
      if (line.empty()) continue;
      if (auto field = HeaderLine(line)) {
        auto [key, value] = *field;
        std::string converted = text.FromUtf8(value);
        if (key == "Title") grid.title = converted;
        if (key == "Author") grid.author = converted;
        if (key == "Date" || (key == "Copyright" && grid.madeOn.empty())) grid.madeOn = converted;
        if (key == "Notes") notes = converted;
        // Rebus keys must come in the header, before the grid rows that use them.
        if (key == "Rebus") rebus = RebusLetters(converted);
        continue;
      }
      // The first non-header line is not skipped; it falls through and is read as the first grid
      // row.
      part = Part::Grid;
    }
    if (part == Part::Grid) {
      if (line.empty()) {
        // Blank lines before the first row are skipped; after it, one blank line ends the grid.
        if (!grid.rows.empty()) part = Part::Clues;
        continue;
      }
      if (ClueLine(line)) {
        // A clue line right after the grid ends it and falls through to be read as a clue.
        part = Part::Clues;
      } else {
        std::string row;
        std::string converted = text.FromUtf8(line);
        for (char c : converted) {
          // '#' and '_' are blocks; a rebus key becomes the first letter of its word.
          if (c == '#' || c == '_') {
            row += kSeparator;
          } else if (auto key = rebus.find(c); key != rebus.end()) {
            row += CellLetter(std::string(1, key->second));
          } else {
            row += CellLetter(std::string(1, c));
          }
        }
        // Height and width count every row, kept or not, so an oversized grid still reports its
        // true size.
        grid.height = static_cast<int>(grid.rows.size()) + 1;
        grid.width = std::max(grid.width, static_cast<int>(row.size()));
        // Larger grids are refused by their size; their rows need not be kept.
        if (grid.rows.size() < static_cast<std::size_t>(MaxSize) &&
            row.size() <= static_cast<std::size_t>(MaxSize)) {
          grid.rows.push_back(row);
        } else {
          grid.rows.emplace_back();
        }
        continue;
      }
    }
    // Lines in the clue part that are not clues are ignored.
    if (std::optional<XdClue> clue = ClueLine(line)) {
      (clue->across ? grid.acrossByNumber : grid.downByNumber)[clue->number] = text.FromUtf8(clue->text);
    }
  }
  grid.theme = ThemeFromNotes(notes);
  if (text.replaced()) reading.notices.push_back({"PZIMPCAR", ""});
  // A file with no grid rows is refused, even if it had headers or clues.
  if (grid.rows.empty()) {
    reading.refusal = ImportNotice{"PZIMPFMT", ""};
    return reading;
  }
  StoreImported(grid, reading, puzzle);
  return reading;
}
