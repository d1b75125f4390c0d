/*
 * Reads a binary .puz crossword. It finds the header by its magic text, refuses oversized,
 * scrambled or truncated files, then reads the zero-terminated texts that follow the two grids.
 * Checksums of the header, the grids and the texts are recomputed and compared with the stored
 * ones, but a mismatch only adds a notice. Rebus letters come from the extra sections, the grid is
 * built from the solution, and the clues, which carry no numbers, go to word starts in reading
 * order before StoreImported takes the result.
 */
#include "app/import/formats/puz_format.h"

#include <cstdint>
#include <map>
#include <optional>

#include "app/files/puzzle_format.h"

namespace {

// The name is matched together with its zero byte, twelve characters in all.
constexpr std::string_view kMagic{"ACROSS&DOWN\0", 12};
constexpr std::size_t kHeaderSize = 0x34;
constexpr uint16_t kScrambled = 0x0004;

// Little-endian: the byte at `at` is the low half; the caller must make sure `at + 1` lies inside
// bytes.
uint16_t Word(std::string_view bytes, std::size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

// The texts after the grids: each ends with a zero byte.
class TextReader {
 public:
  TextReader(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}
  // Gives the text up to the next zero byte and resumes past that byte; when no zero byte is left
  // it gives nothing and the position stays where it was.
  std::optional<std::string_view> Next() {
    std::size_t end = bytes_.find('\0', at_);
    if (end == std::string_view::npos) return std::nullopt;
    std::string_view text = bytes_.substr(at_, end - at_);
    at_ = end + 1;
    return text;
  }
  std::size_t at() const { return at_; }

 private:
  std::string_view bytes_;
  std::size_t at_;
};

// Both '.' and ':' in the solution mark a cell that no word runs through.
bool IsBlock(char c) { return c == '.' || c == ':'; }

struct Texts {
  std::string_view title, author, copyright, notes;
  std::vector<std::string_view> clues;
};

// Title, author and copyright count with their zero byte when not empty, clues without it,
// notes (from version 1.3 on) like the first three.
uint16_t TextsChecksum(const Texts& texts, bool withNotes, uint16_t sum) {
  // Empty texts add nothing, not even their zero byte.
  auto withZero = [&sum](std::string_view text) {
    if (!text.empty()) sum = PuzChecksum(std::string_view(text.data(), text.size() + 1), sum);
  };
  withZero(texts.title);
  withZero(texts.author);
  withZero(texts.copyright);
  for (std::string_view clue : texts.clues) sum = PuzChecksum(clue, sum);
  if (withNotes) withZero(texts.notes);
  return sum;
}

// Extra sections: name, length, checksum, data and a zero byte each. Answers the rebus
// letter of each cell that has one, from the table of rebus words.
std::vector<char> RebusLetters(std::string_view bytes, std::size_t at, std::size_t cells, TextImporter& text,
                               bool utf8) {
  std::string_view grid;
  std::string_view table;
  // Each section header is eight bytes: a four-character name, a little-endian length at offset 4,
  // then a checksum that is not checked here; a section whose data would run past the end stops
  // the scan.
  while (at + 8 <= bytes.size()) {
    std::string_view name = bytes.substr(at, 4);
    std::size_t length = Word(bytes, at + 4);
    if (at + 8 + length > bytes.size()) break;
    std::string_view data = bytes.substr(at + 8, length);
    // A rebus grid whose length is not one byte per cell is ignored; a later section with the same
    // name replaces an earlier one.
    if (name == "GRBS" && length == cells) grid = data;
    if (name == "RTBL") table = data;
    // Skips the data and its trailing zero byte.
    at += 8 + length + 1;
  }
  std::vector<char> letters(cells, '\0');
  // Without a usable rebus grid every cell answers '\0', meaning no rebus.
  if (grid.empty()) return letters;
  // " 1:SOL; 2:LUA;": the key of each word, then its letters.
  std::map<int, char> firstLetter;
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t end = table.find(';', start);
    if (end == std::string_view::npos) end = table.size();
    std::string_view entry = table.substr(start, end - start);
    start = end + 1;
    std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos) continue;
    std::optional<int> key = WholeNumber(entry.substr(0, colon));
    std::string word =
        utf8 ? text.FromUtf8(entry.substr(colon + 1)) : text.FromCp1252(entry.substr(colon + 1));
    std::string_view trimmed = TrimBlanks(word);
    // Only the first letter of each word is kept, after conversion and trimming; a later entry
    // with the same key wins.
    if (key && !trimmed.empty()) firstLetter[*key] = trimmed[0];
  }
  for (std::size_t i = 0; i < cells; ++i) {
    auto value = static_cast<uint8_t>(grid[i]);
    // A grid byte of 0 means no rebus; any other byte is the key plus one, so with the table "
    // 1:SOL; 2:LUA;" a byte of 2 gives key 1 and the letter S.
    auto letter = value == 0 ? firstLetter.end() : firstLetter.find(value - 1);
    if (letter != firstLetter.end()) letters[i] = letter->second;
  }
  return letters;
}

}  // namespace

// Each step rotates the sum right by one bit and then adds the next byte as unsigned, wrapping at
// 16 bits; for example, sum 3 and byte 1 give 0x8001 + 1 = 0x8002.
uint16_t PuzChecksum(std::string_view bytes, uint16_t sum) {
  for (char c : bytes) {
    sum = static_cast<uint16_t>((sum & 1) ? (sum >> 1) | 0x8000 : sum >> 1);
    sum = static_cast<uint16_t>(sum + static_cast<uint8_t>(c));
  }
  return sum;
}

ImportReading ParsePuz(std::string_view bytes, TPuzzle& puzzle) {
  ImportReading reading;
  std::size_t magic = bytes.find(kMagic);
  // The header starts two bytes before its name; some files carry bytes before it.
  if (magic == std::string_view::npos || magic < 2 || bytes.size() - (magic - 2) < kHeaderSize) {
    reading.refusal = ImportNotice{"PZIMPFMT", ""};
    return reading;
  }
  // From here on, every offset counts from the start of the header.
  bytes = bytes.substr(magic - 2);
  int width = static_cast<uint8_t>(bytes[0x2C]);
  int height = static_cast<uint8_t>(bytes[0x2D]);
  std::size_t clueCount = Word(bytes, 0x2E);
  std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // Checked before the length test below, so a huge grid is reported as too large rather than as
  // damaged.
  if (width > MaxSize || height > MaxSize) {
    reading.refusal = TooLargeGrid(width, height);
    return reading;
  }
  // If the scrambled flag is set, the file is refused instead of its solution being read.
  if (Word(bytes, 0x32) & kScrambled) {
    reading.refusal = ImportNotice{"PZIMPEMB", ""};
    return reading;
  }
  // The solution grid and the player's grid follow the header, one byte per cell each.
  if (bytes.size() < kHeaderSize + 2 * cells) {
    reading.refusal = ImportNotice{"PZIMPFMT", ""};
    return reading;
  }
  std::string_view solution = bytes.substr(kHeaderSize, cells);
  std::string_view state = bytes.substr(kHeaderSize + cells, cells);
  std::string_view version = bytes.substr(0x18, 4);
  // A version starting with a digit from 2 to 9 means UTF-8 texts, otherwise CP-1252; the "1.3"
  // test compares text, so "1.4" and later also count the notes.
  bool utf8 = version[0] >= '2' && version[0] <= '9';
  bool withNotes = version.substr(0, 3) >= "1.3" || utf8;

  TextReader reader(bytes, kHeaderSize + 2 * cells);
  Texts texts;
  std::optional<std::string_view> field;
  for (std::string_view* target : {&texts.title, &texts.author, &texts.copyright}) {
    if (!(field = reader.Next())) break;
    *target = *field;
  }
  for (std::size_t i = 0; field && i < clueCount; ++i) {
    if ((field = reader.Next())) texts.clues.push_back(*field);
  }
  // Any text without its zero byte refuses the file; only the notes are optional.
  if (!field) {
    reading.refusal = ImportNotice{"PZIMPFMT", ""};
    return reading;
  }
  std::optional<std::string_view> notes = reader.Next();
  texts.notes = notes.value_or("");

  // The header's own checksum covers the eight bytes starting at the width.
  uint16_t cib = PuzChecksum(bytes.substr(0x2C, 8), 0);
  uint16_t solutionSum = PuzChecksum(solution, 0);
  uint16_t stateSum = PuzChecksum(state, 0);
  uint16_t textsSum = TextsChecksum(texts, withNotes, 0);
  // The whole-file sum chains the header, solution, player grid and texts, each part continuing
  // from the previous sum.
  uint16_t whole = TextsChecksum(texts, withNotes, PuzChecksum(state, PuzChecksum(solution, cib)));
  const uint16_t parts[] = {cib, solutionSum, stateSum, textsSum};
  bool masksMatch = true;
  for (std::size_t i = 0; i < 4; ++i) {
    // The low byte of each part, XORed with a letter of "ICHE", must equal the four bytes from
    // 0x10, and its high byte, XORed with a letter of "ATED", the four bytes from 0x14.
    masksMatch = masksMatch && static_cast<uint8_t>(bytes[0x10 + i]) == (("ICHE"[i] ^ parts[i]) & 0xFF) &&
                 static_cast<uint8_t>(bytes[0x14 + i]) == (("ATED"[i] ^ (parts[i] >> 8)) & 0xFF);
  }
  // Bad checksums only warn; the puzzle is still imported.
  if (Word(bytes, 0) != whole || Word(bytes, 0x0E) != cib || !masksMatch) {
    reading.notices.push_back({"PZIMPSOM", ""});
  }

  TextImporter text;
  auto convert = [&](std::string_view raw) { return utf8 ? text.FromUtf8(raw) : text.FromCp1252(raw); };
  // Extra sections start after the zero byte of the notes; when the notes are missing, the scan
  // starts at the end and finds nothing.
  std::vector<char> rebus = RebusLetters(bytes, notes ? reader.at() : bytes.size(), cells, text, utf8);

  ImportedGrid grid;
  grid.width = width;
  grid.height = height;
  for (int row = 0; row < height; ++row) {
    std::string line;
    for (int col = 0; col < width; ++col) {
      std::size_t at = static_cast<std::size_t>(row * width + col);
      char c = solution[at];
      if (IsBlock(c)) {
        line += kSeparator;
      } else if (rebus[at] != '\0') {
        line += CellLetter(std::string(1, rebus[at]));
      } else if (c == '-') {
        // '-' is a cell whose letter is not given.
        line += kEmptyCell;
      } else {
        line += CellLetter(convert(std::string_view(&solution[at], 1)));
      }
    }
    grid.rows.push_back(line);
  }
  // Clues come in reading order of their cells, across before down at the same cell.
  auto open = [&](int col, int row) {
    return col >= 0 && row >= 0 && col < width && row < height &&
           !IsBlock(solution[static_cast<std::size_t>(row * width + col)]);
  };
  // Index of the next clue to hand out.
  std::size_t next = 0;
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      if (!open(col, row)) continue;
      for (bool across : {true, false}) {
        bool starts =
            across ? !open(col - 1, row) && open(col + 1, row) : !open(col, row - 1) && open(col, row + 1);
        if (!starts || next >= texts.clues.size()) continue;
        // Coordinates are stored 1-based.
        grid.placed.push_back({col + 1, row + 1, across, convert(texts.clues[next++])});
      }
    }
  }
  grid.title = convert(texts.title);
  grid.author = convert(texts.author);
  grid.madeOn = convert(texts.copyright);
  grid.theme = ThemeFromNotes(convert(texts.notes));
  // Clues left over once every word start has one are marked as surplus.
  grid.surplusClues = next < texts.clues.size();
  if (text.replaced()) reading.notices.push_back({"PZIMPCAR", ""});
  StoreImported(grid, reading, puzzle);
  return reading;
}
