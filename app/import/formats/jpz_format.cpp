/*
 * Reads a .jpz crossword, unzipping it first when the bytes begin with "PK", and turns its XML
 * into an ImportedGrid that is handed to StoreImported. Element names are matched by local name
 * only, so any namespace prefix is ignored. Cells fill a grid of blanks by their 1-based x and y.
 * Word elements give each word's start cell and, when the file shows it, its direction. Clues are
 * then placed by word or by number, or counted as surplus, and the metadata fills title, author,
 * date and theme.
 */
#include "app/import/formats/jpz_format.h"

#include <zip.h>

#include <algorithm>
#include <memory>
#include <pugixml.hpp>

#include "app/files/puzzle_format.h"

namespace {

// Far beyond the XML of a 15 x 15 puzzle; a larger member is not unpacked.
constexpr zip_uint64_t kLargestMember = kLargestPuzzleFile;

// The first file of a zip archive; nothing when the archive is damaged or it is too large.
std::optional<std::string> FirstMember(std::string_view bytes) {
  // The archive is read straight from memory; if opening fails, the source is still owned here and
  // must be freed, while after success zip_discard on the archive releases it.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) return std::nullopt;
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    zip_source_free(source);
    zip_error_fini(&error);
    return std::nullopt;
  }
  std::unique_ptr<zip_t, decltype(&zip_discard)> closing(archive, zip_discard);
  zip_int64_t entries = zip_get_num_entries(archive, 0);
  // Only the first entry that is not a directory (a name ending in "/") is read; the loop returns
  // on it whether reading succeeds or fails, so later members are never looked at.
  for (zip_int64_t index = 0; index < entries; ++index) {
    const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(index), 0);
    if (name == nullptr || std::string_view(name).ends_with("/")) continue;
    zip_file_t* member = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (member == nullptr) return std::nullopt;
    std::string content;
    char buffer[1 << 14];
    zip_int64_t got = 0;
    // The sizes an archive declares are not trusted: reading stops past the limit.
    while ((got = zip_fread(member, buffer, sizeof buffer)) > 0 && content.size() <= kLargestMember) {
      content.append(buffer, static_cast<std::size_t>(got));
    }
    zip_fclose(member);
    // A read error (a negative count) or content over the limit gives nothing; the loop can
    // overshoot the limit by up to one 16384-byte buffer before the check stops it.
    if (got < 0 || content.size() > kLargestMember) return std::nullopt;
    return content;
  }
  return std::nullopt;
}

// Names compared without their namespace prefix.
std::string_view LocalName(const pugi::xml_node& node) {
  // For "puzzle:cell" this yields "cell"; a name with no colon is returned whole.
  std::string_view name = node.name();
  std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The first direct child with that local name, or an empty node when there is none; the callers
// chain these lookups, so a missing element leads only to empty values further down.
pugi::xml_node Child(const pugi::xml_node& parent, std::string_view name) {
  for (pugi::xml_node child : parent.children()) {
    if (LocalName(child) == name) return child;
  }
  return {};
}

// Searches all descendants in document order, so the first matching element anywhere in the file
// wins.
pugi::xml_node Find(const pugi::xml_node& root, std::string_view name) {
  return root.find_node([name](const pugi::xml_node& node) { return LocalName(node) == name; });
}

// All the text inside an element, its markup (bold, italics) left out.
std::string InnerText(const pugi::xml_node& node) {
  std::string text;
  for (const pugi::xpath_node& part : node.select_nodes(".//text()")) text += part.node().value();
  return text;
}

// "3" or "3-7": the first and last of a range of 1-based cells.
std::optional<std::pair<int, int>> Range(std::string_view text) {
  // For "3-7" the first is 3 and the last 7; without a dash both are 3; if either half is not a
  // whole number, the result is nothing.
  std::size_t dash = text.find('-');
  std::optional<int> first = WholeNumber(text.substr(0, dash));
  std::optional<int> last = dash == std::string_view::npos ? first : WholeNumber(text.substr(dash + 1));
  if (!first || !last) return std::nullopt;
  return std::pair{*first, *last};
}

// The 1-based start cell of a word, and its direction when the file shows it; across stays empty
// when the file leaves the direction unclear.
struct Word {
  int col = 0;
  int row = 0;
  std::optional<bool> across;
};

// With ranges, x "3-7" and y "5" give column 3, row 5, across; x "3" and y "2-6" give down; equal
// ranges leave the direction open. Without usable ranges the listed cells are read instead: the
// first is the start, and a second one on the same row makes the word across, otherwise down.
std::optional<Word> ReadWord(const pugi::xml_node& node) {
  std::optional<std::pair<int, int>> xs = Range(node.attribute("x").value());
  std::optional<std::pair<int, int>> ys = Range(node.attribute("y").value());
  if (!xs || !ys) {
    // A word listed cell by cell.
    std::vector<std::pair<int, int>> cells;
    for (pugi::xml_node cell : node.children()) {
      std::optional<int> x = WholeNumber(cell.attribute("x").value());
      std::optional<int> y = WholeNumber(cell.attribute("y").value());
      if (LocalName(cell) == "cells" && x && y) cells.emplace_back(*x, *y);
    }
    if (cells.empty()) return std::nullopt;
    Word word{cells[0].first, cells[0].second, std::nullopt};
    if (cells.size() > 1) word.across = cells[1].second == cells[0].second;
    return word;
  }
  Word word{xs->first, ys->first, std::nullopt};
  if (xs->first != xs->second) word.across = true;
  if (ys->first != ys->second) word.across = false;
  return word;
}

}  // namespace

// Zip input is replaced by its first member; bytes then points into unpacked, which lives until
// the function returns.
ImportReading ParseJpz(std::string_view bytes, TPuzzle& puzzle) {
  ImportReading reading;
  std::optional<std::string> unpacked;
  if (bytes.starts_with("PK")) {
    unpacked = FirstMember(bytes);
    if (!unpacked) {
      reading.refusal = ImportNotice{"PZIMPFMT", ""};
      return reading;
    }
    bytes = *unpacked;
  }
  pugi::xml_document document;
  // The parser expands only the standard entities and never reaches a file or the network.
  if (!document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default)) {
    reading.refusal = ImportNotice{"PZIMPFMT", ""};
    return reading;
  }
  // When DeclaredGrid gives nothing, the reading it filled in is returned as it is.
  pugi::xml_node rectangular = Find(document, "rectangular-puzzle");
  pugi::xml_node crossword = Child(rectangular, "crossword");
  pugi::xml_node cells = Child(crossword, "grid");
  std::optional<int> width = WholeNumber(cells.attribute("width").value());
  std::optional<int> height = WholeNumber(cells.attribute("height").value());
  std::optional<ImportedGrid> declared = DeclaredGrid(width, height, reading);
  if (!declared) return reading;
  ImportedGrid& grid = *declared;
  TextImporter text;
  // Cells the file does not list, and void ones, are no cells: blanks until the rows are done.
  grid.rows.assign(static_cast<std::size_t>(grid.height),
                   std::string(static_cast<std::size_t>(grid.width), kBlankCell));
  for (pugi::xml_node cell : cells.children()) {
    std::optional<int> x = WholeNumber(cell.attribute("x").value());
    std::optional<int> y = WholeNumber(cell.attribute("y").value());
    // Cells outside 1..width and 1..height, or without numeric coordinates, are skipped rather
    // than refused.
    if (LocalName(cell) != "cell" || !x || !y || *x < 1 || *y < 1 || *x > grid.width || *y > grid.height)
      continue;
    std::string_view type = cell.attribute("type").value();
    char& target = grid.rows[static_cast<std::size_t>(*y - 1)][static_cast<std::size_t>(*x - 1)];
    if (type == "block" || type == "void") {
      // Blocks become separators; void cells stay blank, like unlisted ones.
      target = type == "block" ? kSeparator : kBlankCell;
      continue;
    }
    // Any other cell takes its solution text, converted from UTF-8 and reduced to one cell by
    // CellLetter.
    target = CellLetter(text.FromUtf8(cell.attribute("solution").value()));
  }
  // No cells end a row; inside it they are separators, as no word runs through them.
  for (std::string& row : grid.rows) {
    // Example: blank, A, blank, B, blank, blank is cut to blank, A, blank, B and becomes
    // separator, A, separator, B; a row of only blanks becomes empty.
    std::size_t end = row.find_last_not_of(kBlankCell);
    row.resize(end == std::string::npos ? 0 : end + 1);
    std::replace(row.begin(), row.end(), kBlankCell, kSeparator);
  }

  // Words are keyed by id; a later word with the same id replaces the earlier one.
  std::map<std::string, Word> words;
  for (pugi::xml_node node : crossword.children()) {
    if (LocalName(node) != "word") continue;
    if (std::optional<Word> word = ReadWord(node)) words[node.attribute("id").value()] = *word;
  }
  for (pugi::xml_node list : crossword.children()) {
    if (LocalName(list) != "clues") continue;
    std::string heading = InnerText(Child(list, "title"));
    std::optional<bool> listAcross;
    // Headings are matched as substrings, so "Across" or "Horizont…" marks across and "Down" or
    // "Vertica…" marks down; any other heading leaves the list without a direction.
    if (heading.find("Across") != std::string::npos || heading.find("Horizont") != std::string::npos) {
      listAcross = true;
    } else if (heading.find("Down") != std::string::npos || heading.find("Vertica") != std::string::npos) {
      listAcross = false;
    }
    for (pugi::xml_node clue : list.children()) {
      if (LocalName(clue) != "clue") continue;
      std::string clueText = text.FromUtf8(InnerText(clue));
      auto word = words.find(clue.attribute("word").value());
      // A word's own direction takes precedence over the heading; the heading only fills in when
      // the word is unknown or its direction is open.
      std::optional<bool> across =
          word != words.end() && word->second.across ? word->second.across : listAcross;
      // A known word with a direction is placed at its start cell; otherwise the clue's number and
      // direction file it by number; a clue with neither is dropped and marked as surplus.
      if (word != words.end() && across) {
        grid.placed.push_back({word->second.col, word->second.row, *across, clueText});
      } else if (std::optional<int> number = WholeNumber(clue.attribute("number").value());
                 number && across) {
        (*across ? grid.acrossByNumber : grid.downByNumber)[*number] = clueText;
      } else {
        grid.surplusClues = true;
      }
    }
  }
  pugi::xml_node metadata = Child(rectangular, "metadata");
  grid.title = text.FromUtf8(InnerText(Child(metadata, "title")));
  grid.author = text.FromUtf8(InnerText(Child(metadata, "creator")));
  grid.madeOn = text.FromUtf8(InnerText(Child(metadata, "copyright")));
  grid.theme = ThemeFromNotes(text.FromUtf8(InnerText(Child(metadata, "description"))));
  // One notice for the whole file, raised when any text conversion reported a replacement.
  if (text.replaced()) reading.notices.push_back({"PZIMPCAR", ""});
  StoreImported(grid, reading, puzzle);
  return reading;
}
