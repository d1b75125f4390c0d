/*
 * Reads ipuz crossword JSON into an ImportedGrid for StoreImported, and writes a puzzle as ipuz
 * JSON. ParseIpuz unwraps and parses without exceptions, checks "kind", lets DeclaredGrid judge
 * the dimensions, then builds each row from the "puzzle" shape and the "solution" answers,
 * recording numbered cells, and ReadClues files each clue by its cells or its number. Every text
 * passes through WithoutMarkup and then one shared TextImporter, whose replaced() decides the
 * notice of changed characters. FormatIpuz numbers word starts in reading order and writes omitted
 * cells, "#" blocks and HTML-escaped texts.
 */
#include "app/import/formats/ipuz_format.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/clues/clue_check.h"
#include "app/files/puzzle_format.h"
#include "platform/system/codepage.h"

using Json = nlohmann::json;

namespace {

constexpr std::string_view kCrosswordKind = "http://ipuz.org/crossword";

// A number given as a JSON number or as the text of one.
std::optional<int> NumberOf(const Json& value) {
  // Integers outside 0 to 100000, and numbers that are not integers, give nothing.
  if (value.is_number_integer()) {
    auto number = value.get<int64_t>();
    if (number >= 0 && number <= 100000) return static_cast<int>(number);
  }
  // A string goes through WholeNumber, so " 12 " is 12 but "-1" is refused.
  if (value.is_string()) return WholeNumber(value.get_ref<const std::string&>());
  return std::nullopt;
}

// Texts may carry HTML: tags such as <i> are dropped and the usual entities written out.
std::string WithoutMarkup(std::string_view html) {
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"},  {"&lt;", "<"},  {"&gt;", ">"},  {"&quot;", "\""},
      {"&apos;", "'"}, {"&#39;", "'"}, {"&nbsp;", " "}};
  std::string text;
  for (std::size_t at = 0; at < html.size();) {
    // The character after '<' is lowered with 0x20, so capital tag names count as well.
    char next = at + 1 < html.size() ? static_cast<char>(html[at + 1] | 0x20) : '\0';
    // '<' opens a tag only before '/' or a letter, so "a < b" keeps its '<'.
    bool tag = html[at] == '<' && (html[at + 1] == '/' || (next >= 'a' && next <= 'z'));
    std::size_t tagEnd = tag ? html.find('>', at) : std::string_view::npos;
    // A tag with no closing '>' is kept as text.
    if (tagEnd != std::string_view::npos) {
      at = tagEnd + 1;
      continue;
    }
    auto entity = std::find_if(std::begin(kEntities), std::end(kEntities),
                               [&](const auto& known) { return html.substr(at).starts_with(known.first); });
    if (entity != std::end(kEntities)) {
      text += entity->second;
      at += entity->first.size();
    } else {
      text += html[at++];
    }
  }
  return text;
}

// A missing or non-string field gives an empty text.
std::string TextOf(const Json& object, const char* name) {
  auto found = object.find(name);
  return found != object.end() && found->is_string() ? WithoutMarkup(found->get_ref<const std::string&>())
                                                     : std::string();
}

bool IsCrossword(const Json& document) {
  auto kind = document.find("kind");
  // "kind" must be an array holding a crossword entry; a single string is not accepted.
  if (kind == document.end() || !kind->is_array()) return false;
  for (const Json& entry : *kind) {
    if (entry.is_string() && entry.get_ref<const std::string&>().starts_with(kCrosswordKind)) return true;
  }
  return false;
}

// A cell of "puzzle" or "solution" may be an object holding its value.
const Json& CellValue(const Json& cell, const char* valueName) {
  if (cell.is_object()) {
    auto value = cell.find(valueName);
    // A static null stands for a missing value, so the reference returned stays valid.
    static const Json kNothing;
    return value == cell.end() ? kNothing : *value;
  }
  return cell;
}

const Json* Row(const Json& document, const char* name, int row) {
  auto grid = document.find(name);
  // A missing grid, a row past its end or a row that is not an array all give nullptr; At then
  // answers null for each of its cells.
  if (grid == document.end() || !grid->is_array() || row >= static_cast<int>(grid->size())) return nullptr;
  const Json& line = (*grid)[static_cast<std::size_t>(row)];
  return line.is_array() ? &line : nullptr;
}

const Json& At(const Json* row, int col) {
  static const Json kNothing;
  if (row == nullptr || col >= static_cast<int>(row->size())) return kNothing;
  return (*row)[static_cast<std::size_t>(col)];
}

// "Across", "Across:Horizontais", "Down".
std::optional<bool> Direction(std::string_view name) {
  // Only the part before ':' decides, and case matters: "across" is skipped.
  std::string_view kind = name.substr(0, name.find(':'));
  if (kind == "Across") return true;
  if (kind == "Down") return false;
  return std::nullopt;
}

void ReadClues(const Json& document, ImportedGrid& grid, TextImporter& text) {
  auto clues = document.find("clues");
  if (clues == document.end() || !clues->is_object()) return;
  for (const auto& [name, list] : clues->items()) {
    std::optional<bool> across = Direction(name);
    if (!across || !list.is_array()) continue;
    for (const Json& clue : list) {
      std::optional<int> number;
      std::string clueText;
      const Json* cells = nullptr;
      // Array form is [number, text] with a string text; a number NumberOf refuses leaves the clue
      // to be counted as surplus below.
      if (clue.is_array() && clue.size() >= 2 && clue[1].is_string()) {
        number = NumberOf(clue[0]);
        clueText = WithoutMarkup(clue[1].get_ref<const std::string&>());
      } else if (clue.is_object()) {
        auto found = clue.find("number");
        if (found != clue.end()) number = NumberOf(*found);
        clueText = TextOf(clue, "clue");
        auto cellList = clue.find("cells");
        // Only the first entry of "cells" is used, read as a [column, row] pair.
        if (cellList != clue.end() && cellList->is_array() && !cellList->empty()) cells = &(*cellList)[0];
      } else {
        // Any other form of clue is dropped and only marks surplusClues.
        grid.surplusClues = true;
        continue;
      }
      // A clue with its cells is placed there, numbered or not.
      if (cells != nullptr && cells->is_array() && cells->size() == 2) {
        std::optional<int> col = NumberOf((*cells)[0]);
        std::optional<int> row = NumberOf((*cells)[1]);
        if (col && row) {
          // The pair is stored as the file gives it.
          grid.placed.push_back({*col, *row, *across, text.FromUtf8(clueText)});
          continue;
        }
      }
      // Clues are filed by number; a repeated number keeps the text assigned last.
      if (number) {
        (*across ? grid.acrossByNumber : grid.downByNumber)[*number] = text.FromUtf8(clueText);
      } else {
        grid.surplusClues = true;
      }
    }
  }
}

}  // namespace

ImportReading ParseIpuz(std::string_view bytes, TPuzzle& puzzle) {
  ImportReading reading;
  // Older files wrap the object as "ipuz(...)".
  std::string_view body = TrimBlanks(bytes);
  // "ipuz(" is five characters and ")" one, hence the cut of 5 at the front and 6 in all.
  if (body.starts_with("ipuz(") && body.ends_with(")")) body = body.substr(5, body.size() - 6);
  // With exceptions off, text that is not JSON gives a discarded value instead of throwing.
  Json document = Json::parse(body, nullptr, false);
  if (document.is_discarded() || !document.is_object() || !IsCrossword(document)) {
    reading.refusal = ImportNotice{"PZIMPFMT", ""};
    return reading;
  }
  auto dimensions = document.find("dimensions");
  std::optional<int> width, height;
  if (dimensions != document.end() && dimensions->is_object()) {
    if (auto w = dimensions->find("width"); w != dimensions->end()) width = NumberOf(*w);
    if (auto h = dimensions->find("height"); h != dimensions->end()) height = NumberOf(*h);
  }
  std::optional<ImportedGrid> declared = DeclaredGrid(width, height, reading);
  // When DeclaredGrid gives no grid, the reading is returned as DeclaredGrid left it.
  if (!declared) return reading;
  ImportedGrid& grid = *declared;
  std::string block = "#";
  // A file may name its own block string; "#" is used otherwise.
  if (auto found = document.find("block"); found != document.end() && found->is_string()) block = *found;
  TextImporter text;
  for (int row = 0; row < grid.height; ++row) {
    const Json* shape = Row(document, "puzzle", row);
    const Json* answers = Row(document, "solution", row);
    std::string line;
    // One past the last real cell, so omitted cells at a row's end are cut: shape [1, null, 2,
    // null, null] builds five characters and keeps three.
    std::size_t cellsEnd = 0;
    for (int col = 0; col < grid.width; ++col) {
      const Json& cell = CellValue(At(shape, col), "cell");
      const Json& answer = CellValue(At(answers, col), "value");
      // An omitted cell (null) is no cell: a separator inside the row, nothing at its end.
      if (At(shape, col).is_null()) {
        line += kSeparator;
        continue;
      }
      cellsEnd = line.size() + 1;
      if (cell.is_string() && cell.get_ref<const std::string&>() == block) {
        line += kSeparator;
        continue;
      }
      // Positions are stored from 1; a number of 0, as unnumbered cells carry, is not recorded.
      if (std::optional<int> number = NumberOf(cell); number && *number > 0) {
        grid.numberedCells[*number] = {col + 1, row + 1};
      }
      // A block in the solution alone also makes a separator.
      if (answer.is_string() && answer.get_ref<const std::string&>() == block) {
        line += kSeparator;
      } else {
        // A cell with no string answer is left empty.
        line +=
            answer.is_string() ? CellLetter(text.FromUtf8(answer.get_ref<const std::string&>())) : kEmptyCell;
      }
    }
    // With no "puzzle" row at all every entry reads as null, cellsEnd stays 0 and the row is
    // stored empty.
    line.resize(cellsEnd);
    grid.rows.push_back(line);
  }
  ReadClues(document, grid, text);
  grid.title = text.FromUtf8(TextOf(document, "title"));
  grid.author = text.FromUtf8(TextOf(document, "author"));
  std::string date = TextOf(document, "date");
  grid.madeOn = text.FromUtf8(date.empty() ? TextOf(document, "copyright") : date);
  grid.theme = ThemeFromNotes(text.FromUtf8(TextOf(document, "notes")));
  // Every text above went through the same importer, so one notice covers all replaced characters.
  if (text.replaced()) reading.notices.push_back({"PZIMPCAR", ""});
  StoreImported(grid, reading, puzzle);
  return reading;
}

std::string FormatIpuz(const TPuzzle& puzzle) {
  // Texts are HTML to their readers: the characters of its markup are written as entities.
  auto html = [](std::string_view text) {
    std::string escaped;
    for (char c : text) {
      escaped += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    }
    return platform::Cp1252ToUtf8(escaped);
  };
  Json shape = Json::array();
  Json solution = Json::array();
  Json across = Json::array();
  Json down = Json::array();
  // Numbers run in reading order, one per cell where any word starts, shared by its across and
  // down words.
  int next = 1;
  for (int row = 1; row <= puzzle.Height; ++row) {
    Json shapeRow = Json::array();
    Json solutionRow = Json::array();
    const std::string& text = puzzle.Solution.Row(row);
    for (int col = 1; col <= puzzle.Width; ++col) {
      char c = puzzle.Solution.Cell(col, row);
      // Cells past the row's text and blank cells are written as null, which ParseIpuz reads as no
      // cell.
      if (col > static_cast<int>(text.size()) || c == kBlankCell) {
        shapeRow.push_back(nullptr);
        solutionRow.push_back(nullptr);
        continue;
      }
      // A separator is written as the "#" named in "block", in both grids.
      if (c == kSeparator) {
        shapeRow.push_back("#");
        solutionRow.push_back("#");
        continue;
      }
      WordStart starts = WordStartsIn(puzzle, col, row);
      // Cells starting no word get 0, the value "empty" names.
      int number = starts.across || starts.down ? next++ : 0;
      shapeRow.push_back(number);
      // An empty cell has no answer yet, so its solution is null.
      solutionRow.push_back(c == kEmptyCell ? Json(nullptr) : Json(platform::Cp1252ToUtf8(std::string(1, c))));
      // A clue is written only where a word in that direction starts and the clue is not empty.
      if (starts.across && !puzzle.Across.At(col, row).empty()) {
        across.push_back(Json::array({number, html(puzzle.Across.At(col, row))}));
      }
      if (starts.down && !puzzle.Down.At(col, row).empty()) {
        down.push_back(Json::array({number, html(puzzle.Down.At(col, row))}));
      }
    }
    shape.push_back(shapeRow);
    solution.push_back(solutionRow);
  }
  Json document = {
      {"version", "http://ipuz.org/v2"},
      {"kind", Json::array({"http://ipuz.org/crossword#1"})},
      {"title", html(puzzle.Title)},
      {"author", html(puzzle.Author)},
      {"date", html(puzzle.MadeOn)},
      {"notes", html(puzzle.Theme)},
      {"locale", "pt_BR"},
      {"dimensions", {{"width", puzzle.Width}, {"height", puzzle.Height}}},
      {"block", "#"},
      {"empty", 0},
      {"puzzle", shape},
      {"solution", solution},
      {"clues", {{"Across", across}, {"Down", down}}},
  };
  // Indented by one space, with a final line end.
  return document.dump(1) + "\n";
}
