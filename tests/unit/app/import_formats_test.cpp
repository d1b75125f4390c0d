// Crossword files made elsewhere (.puz, .ipuz, .xd, .jpz), each written here byte by byte,
// read into a puzzle; and puzzles written as .ipuz and read back.
#include "app/import/import_formats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/files/puzzle_format.h"
#include "app/import/formats/ipuz_format.h"
#include "platform/system/codepage.h"

// Notices in failure messages as they are said.
void PrintTo(const ImportNotice& notice, std::ostream* out) { *out << notice.key << " " << notice.detail; }

namespace {

using platform::operator""_cp;
namespace fs = std::filesystem;

// Solution rows 1 to Height as the puzzle holds them; in the expected rows a block reads as '*'.
std::vector<std::string> Rows(const TPuzzle& puzzle) {
  std::vector<std::string> rows;
  for (int row = 1; row <= puzzle.Height; ++row) rows.push_back(puzzle.Solution.Row(row));
  return rows;
}

// "H A1 Oceano": every clue with its direction and cell, across ones first.
std::vector<std::string> ClueLines(const TPuzzle& puzzle) {
  // Column numbers become letters, so column 3 gives C; each table is scanned row by row, which
  // fixes the order the expected lists keep.
  std::vector<std::string> lines;
  for (const auto& [direction, table] : {std::pair{"H ", &puzzle.Across}, std::pair{"V ", &puzzle.Down}}) {
    for (int row = 1; row <= MaxSize; ++row) {
      for (int col = 1; col <= MaxSize; ++col) {
        if (table->At(col, row).empty()) continue;
        lines.push_back(direction + std::string(1, static_cast<char>('A' + col - 1)) + std::to_string(row) +
                        " " + table->At(col, row));
      }
    }
  }
  return lines;
}

// ---- .puz ----

uint16_t Checksum(std::string_view bytes, uint16_t sum) {
  // Rotates the running sum right by one bit, then adds the byte; sum is passed in so checksums
  // can be chained over several regions. From 0, the bytes A and B give 65, then 32800 plus 66,
  // 32866.
  for (unsigned char c : bytes) {
    sum = static_cast<uint16_t>(((sum & 1) ? 0x8000 : 0) | (sum >> 1));
    sum = static_cast<uint16_t>(sum + c);
  }
  return sum;
}

// Stores a 16-bit value little-endian: the low byte at at, the high byte after it.
void PutWord(std::string& bytes, std::size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

// Builds a .puz file byte by byte: a 0x34-byte header, the solution, a fill of the same size, then
// the texts. Each case turns the fields below.
struct PuzFile {
  int width = 5;
  int height = 5;
  std::string solution;
  std::vector<std::string> clues;
  std::string title = "Praia", author = "Ana", copyright = "2020", notes = "Mar";
  std::string version = "1.3";
  // scrambled sets the flag word at 0x32 to 4; goodChecksums false flips the low bit of the
  // whole-file checksum.
  bool scrambled = false;
  bool goodChecksums = true;
  // Bytes written after the notes, where the extra sections go.
  std::string extras;

  std::string Bytes() const {
    std::string header(0x34, '\0');
    // The 12 bytes include the closing NUL, which the string would drop without its explicit
    // length.
    header.replace(2, 12, std::string("ACROSS&DOWN\0", 12));
    // The version text sits at 0x18; the case with 2.0 expects its texts to be read as UTF-8.
    header.replace(0x18, version.size(), version);
    header[0x2C] = static_cast<char>(width);
    header[0x2D] = static_cast<char>(height);
    PutWord(header, 0x2E, static_cast<uint16_t>(clues.size()));
    PutWord(header, 0x30, 1);
    PutWord(header, 0x32, scrambled ? 4 : 0);
    std::string state = solution;
    // The fill keeps each '.' block and puts '-' in every letter cell.
    for (char& c : state) c = c == '.' ? '.' : '-';
    // The header checksum covers the 8 bytes from 0x2C: width, height, clue count, the word 1 and
    // the flag word.
    uint16_t cib = Checksum(header.substr(0x2C, 8), 0);
    auto texts = [&](uint16_t sum) {
      for (const std::string* text : {&title, &author, &copyright}) {
        if (!text->empty()) sum = Checksum(*text + '\0', sum);
      }
      for (const std::string& clue : clues) sum = Checksum(clue, sum);
      if (!notes.empty()) sum = Checksum(notes + '\0', sum);
      return sum;
    };
    // The header, solution, fill and text checksums are each XORed with the letters of the two
    // literals: low bytes go to 0x10 to 0x13, high bytes to 0x14 to 0x17.
    uint16_t parts[] = {cib, Checksum(solution, 0), Checksum(state, 0), texts(0)};
    for (std::size_t i = 0; i < 4; ++i) {
      header[0x10 + i] = static_cast<char>("ICHE"[i] ^ (parts[i] & 0xFF));
      header[0x14 + i] = static_cast<char>("ATED"[i] ^ (parts[i] >> 8));
    }
    PutWord(header, 0x0E, cib);
    // The whole-file checksum chains solution, fill and texts in that order, starting from the
    // header checksum.
    uint16_t whole = texts(Checksum(state, Checksum(solution, cib)));
    PutWord(header, 0, static_cast<uint16_t>(goodChecksums ? whole : whole ^ 1));
    // Unlike the checksum, the body writes a NUL after each of the first three texts even when it
    // is empty.
    std::string bytes = header + solution + state;
    for (const std::string* text : {&title, &author, &copyright}) bytes += *text + '\0';
    for (const std::string& clue : clues) bytes += clue + '\0';
    return bytes + notes + '\0' + extras;
  }
};

// An extra section: its four-letter name, the data length in two little-endian bytes, two zero
// bytes, the data and a closing NUL.
std::string Section(std::string_view name, const std::string& data) {
  std::string bytes(name);
  bytes += static_cast<char>(data.size() & 0xFF);
  bytes += static_cast<char>(data.size() >> 8);
  bytes += std::string(2, '\0');  // the section's checksum is not needed to read it
  return bytes + data + '\0';
}

// CASA. / A.O.R / SOLAR / A.O.I / .MAR.: words start at A1 (both ways), C1 (down), E2 (down),
// A3 and B5 (across); a .puz lists them 1A 1D 2D 3D 4A 5A.
PuzFile SeaPuz() {
  PuzFile puz;
  puz.solution = "CASA.A.O.RSOLARA.O.I.MAR.";
  puz.clues = {"Moradia", "Ninho", "Astro rei", "Ri", "Relativo ao Sol", "Oceano"};
  return puz;
}

// The .puz blocks, '.', come back as '*'.
const std::vector<std::string> kSeaRows = {"CASA*", "A*O*R", "SOLAR", "A*O*I", "*MAR*"};
const std::vector<std::string> kSeaClues = {"H A1 Moradia", "H A3 Relativo ao Sol", "H B5 Oceano",
                                            "V A1 Ninho",   "V C1 Astro rei",       "V E2 Ri"};

// file is the name handed to the reader, bytes its content; refusal, when set, is expected instead
// of a puzzle, and check runs only on a file that is taken.
struct FormatCase {
  const char* name;
  std::string file;  // its name, which tells its kind
  std::string bytes;
  std::vector<ImportNotice> notices;
  std::optional<ImportNotice> refusal;
  std::function<void(const TPuzzle&)> check;
};

// Each file is read into a puzzle whose title is preset, so a refusal can be shown to leave it
// untouched; notices are compared in full and in order.
void RunCases(const std::vector<FormatCase>& cases) {
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    TPuzzle puzzle;
    puzzle.Title = "antes";
    ImportReading reading = ParseImportFile(c.file, c.bytes, puzzle);
    EXPECT_EQ(reading.notices, c.notices);
    EXPECT_EQ(reading.refusal, c.refusal);
    if (reading.refusal) {
      EXPECT_EQ(puzzle.Title, "antes") << "a refused file leaves the puzzle alone";
    } else if (c.check) {
      c.check(puzzle);
    }
  }
}

TEST(ImportPuz, GridCluesChecksumsAndRefusals) {
  PuzFile rebus = SeaPuz();
  // The rebus square C3 holds LUZ; the circles section is not looked at.
  std::string squares(25, '\0');
  // Square 12 is row 3, column 3 (2 * 5 + 2), the C3 of the comment above. Its solution letter is
  // made wrong so the rebus must supply it, and the spoiled checksum adds a notice without
  // refusing the file.
  squares[12] = 1;
  rebus.extras =
      Section("GEXT", std::string(25, '\x80')) + Section("GRBS", squares) + Section("RTBL", " 0:LUZ;");
  rebus.solution[12] = 'X';
  rebus.goodChecksums = false;

  PuzFile scrambled = SeaPuz();
  scrambled.scrambled = true;
  PuzFile utf8 = SeaPuz();
  utf8.version = "2.0";
  utf8.title = "Cora\xC3\xA7\xC3\xA3o \xC4\x83";  // "Coração ă": ă has no Windows-1252 form
  // é in UTF-8, expected back as the single Windows-1252 byte E9.
  utf8.clues[5] =
      "Oc\xC3\xA9"
      "ano";
  PuzFile large = SeaPuz();
  // A 21 by 21 grid is refused with the size as its detail.
  large.width = large.height = 21;
  large.solution = std::string(441, 'A');
  PuzFile shortOfClues = SeaPuz();
  // Dropping the last clue leaves B5 across without one, reported by its cell; notes of 200
  // characters do not become the theme, which takes the default.
  shortOfClues.clues.pop_back();
  shortOfClues.notes = std::string(200, 'n');
  PuzFile surplus = SeaPuz();
  // One clue too many gives a notice and is otherwise left out.
  surplus.clues.push_back("Sobra");
  // Cut after 0x34 + 50 + 30 bytes: header, solution and fill take 102. Praia, Ana and 2020 with
  // their NULs take 15, Moradia and Ninho 14, so the cut falls one byte into the third clue.
  PuzFile cut = SeaPuz();

  RunCases({
      {"a good file",
       "praia.puz",
       SeaPuz().Bytes(),
       {},
       std::nullopt,
       [](const TPuzzle& p) {
         EXPECT_EQ(Rows(p), kSeaRows);
         EXPECT_EQ(ClueLines(p), kSeaClues);
         EXPECT_EQ(p.Width, 5);
         EXPECT_EQ(p.Title, "Praia");
         EXPECT_EQ(p.Author, "Ana");
         EXPECT_EQ(p.MadeOn, "2020");
         EXPECT_EQ(p.Theme, "Mar") << "short notes are the theme";
       }},
      {"a rebus and a bad checksum",
       "praia.PUZ",
       rebus.Bytes(),
       {{"PZIMPSOM", ""}},
       std::nullopt,
       [](const TPuzzle& p) {
         EXPECT_EQ(p.Solution.Row(3), "SOLAR") << "the rebus square takes its word's first letter";
         EXPECT_EQ(ClueLines(p), kSeaClues);
       }},
      {"scrambled", "praia.puz", scrambled.Bytes(), {}, ImportNotice{"PZIMPEMB", ""}, nullptr},
      {"version 2 in UTF-8",
       "praia.puz",
       utf8.Bytes(),
       {{"PZIMPCAR", ""}},
       std::nullopt,
       [](const TPuzzle& p) {
         EXPECT_EQ(p.Title, "Coração a"_cp);
         EXPECT_EQ(p.Across.At(2, 5),
                   "Oc\xE9"
                   "ano");
       }},
      {"21 x 21", "grande.puz", large.Bytes(), {}, ImportNotice{"PZIMPGRA", "21 por 21"}, nullptr},
      {"a word without its clue, long notes",
       "praia.puz",
       shortOfClues.Bytes(),
       {{"", "HORIZONTAL B 5"}},
       std::nullopt,
       [](const TPuzzle& p) { EXPECT_EQ(p.Theme, "Diversão"_cp); }},
      {"a clue without a word",
       "praia.puz",
       surplus.Bytes(),
       {{"PZAJUAUT", ""}},
       std::nullopt,
       [](const TPuzzle& p) { EXPECT_EQ(ClueLines(p), kSeaClues); }},
      {"cut inside the clues",
       "praia.puz",
       cut.Bytes().substr(0, 0x34 + 50 + 30),
       {},
       ImportNotice{"PZIMPFMT", ""},
       nullptr},
      {"not a .puz at all", "praia.puz", "ACROSS", {}, ImportNotice{"PZIMPFMT", ""}, nullptr},
  });
}

// ---- .ipuz ----

const std::string kSeaIpuz = R"({
  "version": "http://ipuz.org/v2",
  "kind": ["http://ipuz.org/crossword#1"],
  "title": "Praia \u0151", "author": "Ana", "date": "2020", "notes": "Mar",
  "dimensions": {"width": 4, "height": 3},
  "puzzle": [[1, 0, 2, null], [0, null, 0, null], [{"cell": 3, "style": {"shapebg": "circle"}}, 0, 0, 0]],
  "solution": [["M", "a", "R", null], ["A", null, "I", null], ["L", {"value": "U"}, "A", "S"]],
  "saved": [["X", "X", "X", null], ["X", null, "X", null], ["X", "X", "X", "X"]],
  "clues": {
    "Across": [[1, "<i>Oceano</i>"], {"number": "3", "clue": "Sat\u00e9lites &amp; c<ia"}],
    "Down:Verticais": [{"clue": "Ruim", "cells": [[1, 1], [1, 2], [1, 3]]}, [2, "Daria risada"], "Sobra"]
  }
})";

// The sample mixes cell forms: numbers, 0, null, objects with cell or value, and a lowercase
// letter. Its clues include a number given as a string, one listing its own cells, a Down key with
// a label after the colon, and one with no number at all. ő in the title has no Windows-1252 form
// and comes back as o; the numberless Sobra raises the second notice. Tags are stripped and &amp;
// decoded, while a bare < stays.
TEST(ImportIpuz, NullsUnnumberedCluesAndRefusals) {
  RunCases({
      {"nulls and unnumbered clues",
       "praia.ipuz",
       kSeaIpuz,
       {{"PZIMPCAR", ""}, {"PZAJUAUT", ""}},
       std::nullopt,
       [](const TPuzzle& p) {
         // Omitted cells end a row, or separate its words inside it; the saved letters are left.
         EXPECT_EQ(Rows(p), (std::vector<std::string>{"MAR", "A*I", "LUAS"}));
         // The width stays 4, as dimensions give it, though only the last row reaches the fourth
         // column.
         EXPECT_EQ(p.Width, 4);
         EXPECT_EQ(ClueLines(p), (std::vector<std::string>{"H A1 Oceano", "H A3 Satélites & c<ia"_cp.data(),
                                                           "V A1 Ruim", "V C1 Daria risada"}));
         EXPECT_EQ(p.Title, "Praia o");
         EXPECT_EQ(p.MadeOn, "2020");
         EXPECT_EQ(p.Theme, "Mar");
       }},
      {"wrapped as ipuz(...)",
       "praia.ipuz",
       "ipuz(" + kSeaIpuz + ")",
       {{"PZIMPCAR", ""}, {"PZAJUAUT", ""}},
       std::nullopt,
       nullptr},
      {"21 x 21",
       "grande.ipuz",
       R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 21, "height": 21}})",
       {},
       ImportNotice{"PZIMPGRA", "21 por 21"},
       nullptr},
      {"a sudoku",
       "s.ipuz",
       R"({"kind": ["http://ipuz.org/sudoku#1"], "dimensions": {"width": 9, "height": 9}})",
       {},
       ImportNotice{"PZIMPFMT", ""},
       nullptr},
      {"broken JSON", "b.ipuz", "{\"kind\": [", {}, ImportNotice{"PZIMPFMT", ""}, nullptr},
  });
}

// ---- .xd ----

TEST(ImportXd, HeaderGridRebusAndClues) {
  // Header lines, two blank lines, the grid with # for a block and 1 for the rebus LUZ, two more
  // blanks, then clues as A or D, number, text, ~ and answer; D9 matches no word and is reported.
  const std::string xd =
      "Title: Praia\nAuthor: Ana\nDate: 2020-01-02\nRebus: 1=LUZ\nNotes: Mar\n\n\n"
      "MAR\nA#I\n1UA\n\n\n"
      "A1. Oceano ~ MAR\nA3. Sat\xC3\xA9lite ~ LUA\n\nD1. Ruim ~ MAL\nD2. Daria risada ~ RIA\nD9. Sobra ~ "
      "X\n";
  // A rebus made of a control character reads as '?' with a notice, and a file with no clues
  // reports each of its four words.
  RunCases({
      {"a small file",
       "praia.xd",
       xd,
       {{"PZAJUAUT", ""}},
       std::nullopt,
       [](const TPuzzle& p) {
         EXPECT_EQ(Rows(p), (std::vector<std::string>{"MAR", "A*I", "LUA"}));
         EXPECT_EQ(ClueLines(p), (std::vector<std::string>{"H A1 Oceano", "H A3 Satélite"_cp.data(),
                                                           "V A1 Ruim", "V C1 Daria risada"}));
         EXPECT_EQ(p.Title, "Praia");
         EXPECT_EQ(p.Author, "Ana");
         EXPECT_EQ(p.MadeOn, "2020-01-02");
         EXPECT_EQ(p.Theme, "Mar");
       }},
      {"21 x 21",
       "grande.xd",
       "Title: Grande\n\n\n" +
           [] {
             std::string grid;
             for (int row = 0; row < 21; ++row) grid += std::string(21, 'A') + "\n";
             return grid;
           }(),
       {},
       ImportNotice{"PZIMPGRA", "21 por 21"},
       nullptr},
      {"a rebus of a control character",
       "r.xd",
       "Rebus: 1=\x01\n\n\nMAR\nA#I\n1UA\n",
       {{"PZIMPCAR", ""},
        {"", "HORIZONTAL A 1"},
        {"", "HORIZONTAL A 3"},
        {"", "VERTICAL A 1"},
        {"", "VERTICAL C 1"}},
       std::nullopt,
       [](const TPuzzle& p) { EXPECT_EQ(p.Solution.Row(3), "?UA"); }},
      {"a clue cut on a blank",
       "longa.xd",
       "\n\nMAR\nA#I\nLUA\n\n\nA1. " + std::string(998, 'o') + " ceano ~ MAR\nA3. Lua\n\nD1. Ruim\nD2. Ria\n",
       {},
       std::nullopt,
       [](const TPuzzle& p) {
         // The clue is 998 o's, a blank and ceano, 1004 characters; cut to 999 it ends on the
         // blank, which is then dropped.
         EXPECT_EQ(p.Across.At(1, 1), std::string(998, 'o')) << "a saved file keeps no blank at the end";
       }},
      {"no grid", "vazio.xd", "Title: Nada\n", {}, ImportNotice{"PZIMPFMT", ""}, nullptr},
  });
}

// ---- .jpz ----

uint32_t Crc32(std::string_view bytes) {
  // Bitwise CRC-32 as zip archives store it: reflected polynomial 0xEDB88320, register preset to
  // all ones and inverted at the end. 0 - (crc & 1) is all ones only when the low bit is set, so
  // the polynomial is XORed in only then.
  uint32_t crc = 0xFFFFFFFF;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// Writes the low bytes of value, least significant first.
std::string Little(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

// A zip archive holding one file, stored without compression.
std::string Zipped(const std::string& name, const std::string& content) {
  auto size = static_cast<uint32_t>(content.size());
  auto nameSize = static_cast<uint32_t>(name.size());
  // The local header and the central entry share these fields: method 0, both sizes equal to the
  // content's, its CRC and the name length. The end record counts one entry and places the central
  // directory at offset local.size(), right after the local part.
  std::string fields = Little(20, 2) + Little(0, 2) + Little(0, 2) + Little(0, 2) + Little(0x21, 2) +
                       Little(Crc32(content), 4) + Little(size, 4) + Little(size, 4) + Little(nameSize, 2) +
                       Little(0, 2);
  std::string local = "PK\x03\x04" + fields + name + content;
  std::string central = "PK\x01\x02" + Little(20, 2) + fields + Little(0, 2) + Little(0, 2) + Little(0, 2) +
                        Little(0, 4) + Little(0, 4) + name;
  std::string end = "PK\x05\x06" + Little(0, 2) + Little(0, 2) + Little(1, 2) + Little(1, 2) +
                    Little(static_cast<uint32_t>(central.size()), 4) +
                    Little(static_cast<uint32_t>(local.size()), 4) + Little(0, 2);
  return local + central + end;
}

// A 3 by 3 grid with one block; words are given by cell ranges or cell lists, and clues point to
// them by id. The clue titles carry markup, and one clue holds a numeric entity and an i tag,
// which come back as é and nothing.
const std::string kSeaJpz = R"(<?xml version="1.0" encoding="UTF-8"?>
<crossword-compiler-applet xmlns="http://crossword.info/xml/crossword-compiler">
<rectangular-puzzle xmlns="http://crossword.info/xml/rectangular-puzzle">
<metadata><title>Praia</title><creator>Ana</creator><copyright>2020</copyright><description>Mar</description></metadata>
<crossword>
<grid width="3" height="3">
<cell x="1" y="1" solution="M" number="1"/><cell x="2" y="1" solution="A"/><cell x="3" y="1" solution="R" number="2"/>
<cell x="1" y="2" solution="A"/><cell x="2" y="2" type="block"/><cell x="3" y="2" solution="I"/>
<cell x="1" y="3" solution="L" number="3"/><cell x="2" y="3" solution="U"/><cell x="3" y="3" solution="A"/>
</grid>
<word id="1" x="1-3" y="1"/><word id="2" x="1-3" y="3"/><word id="3" x="1" y="1-3"/>
<word id="4"><cells x="3" y="1"/><cells x="3" y="2"/><cells x="3" y="3"/></word>
<clues ordering="normal"><title><b>Across</b></title>
<clue word="1" number="1">Oceano</clue><clue word="2" number="3">Sat&#233;lite <i>da</i> Terra</clue></clues>
<clues ordering="normal"><title><b>Down</b></title>
<clue word="3" number="1">Ruim</clue><clue word="4" number="2">Daria risada</clue></clues>
</crossword></rectangular-puzzle></crossword-compiler-applet>
)";

TEST(ImportJpz, PlainAndZippedAlike) {
  // Plain and zipped files must give the very same puzzle.
  auto check = [](const TPuzzle& p) {
    EXPECT_EQ(Rows(p), (std::vector<std::string>{"MAR", "A*I", "LUA"}));
    EXPECT_EQ(ClueLines(p), (std::vector<std::string>{"H A1 Oceano", "H A3 Satélite da Terra"_cp.data(),
                                                      "V A1 Ruim", "V C1 Daria risada"}));
    EXPECT_EQ(p.Title, "Praia");
    EXPECT_EQ(p.Author, "Ana");
    EXPECT_EQ(p.MadeOn, "2020");
    EXPECT_EQ(p.Theme, "Mar");
  };
  // Removing the last 30 bytes takes away the 22-byte end record and 8 bytes of the central entry.
  std::string zipped = Zipped("praia.xml", kSeaJpz);
  std::string large = kSeaJpz;
  // The 20 characters width="3" height="3" become 21 by 21, which is refused though the cells
  // still cover 3 by 3.
  large.replace(large.find("width=\"3\" height=\"3\""), 20, "width=\"21\" height=\"21\"");
  RunCases({
      {"plain XML", "praia.jpz", kSeaJpz, {}, std::nullopt, check},
      {"zipped", "praia.jpz", zipped, {}, std::nullopt, check},
      {"a damaged archive",
       "praia.jpz",
       zipped.substr(0, zipped.size() - 30),
       {},
       ImportNotice{"PZIMPFMT", ""},
       nullptr},
      {"21 x 21", "grande.jpz", Zipped("g.xml", large), {}, ImportNotice{"PZIMPGRA", "21 por 21"}, nullptr},
      {"broken XML", "praia.jpz", "<crossword><grid", {}, ImportNotice{"PZIMPFMT", ""}, nullptr},
  });
}

// ---- .ipuz written ----

const fs::path kGamesRoot = fs::path(QUADRILO_SOURCE_DIR) / "data" / "kirvas" / "cruzadas";

// Every .pzl under the data folder is read, written as .ipuz and read back, and its grid, width,
// clues, title, author, date and theme must match; read counts the files so that an empty folder
// fails.
TEST(ExportIpuz, EveryShippedPuzzleComesBackAlike) {
  int read = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kGamesRoot)) {
    if (entry.path().extension() != ".pzl") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // Each file must parse without an error key before it is taken into a puzzle.
    PuzzleText text = ParsePuzzle(bytes.str());
    ASSERT_EQ(text.errorKey, "");
    TPuzzle original;
    TakePuzzleText(text, original);
    TPuzzle again;
    ImportReading reading = ParseImportFile("x.ipuz", FormatIpuz(original), again);
    ASSERT_FALSE(reading.refusal);
    EXPECT_EQ(Rows(again), Rows(original));
    EXPECT_EQ(again.Width, original.Width);
    EXPECT_EQ(ClueLines(again), ClueLines(original));
    EXPECT_EQ(again.Title, original.Title);
    EXPECT_EQ(again.Author, original.Author);
    EXPECT_EQ(again.MadeOn, original.MadeOn);
    EXPECT_EQ(again.Theme, original.Theme);
    ++read;
  }
  EXPECT_GT(read, 0) << "the shipped puzzles are missing";
}

// Writes a 3 by 3 puzzle and looks for fixed fragments, then checks numbering and escaping with
// spaces and newlines stripped, so layout does not matter.
TEST(ExportIpuz, TheGridNumberingAndLocale) {
  PuzzleText text = ParsePuzzle(
      "T\r\nTema\r\nA\r\n1/2/2020\r\n\r\nMAR\r\nA*I\r\nLUA\r\n\r\nH A1 Oceano\r\nV C1 Ria\r\nV A1 "
      "<b>&amp;</b>\r\n");
  TPuzzle puzzle;
  TakePuzzleText(text, puzzle);
  std::string ipuz = FormatIpuz(puzzle);
  for (std::string_view part :
       {R"("locale": "pt_BR")", R"("width": 3)", R"("Oceano")", R"("#")", R"("date": "1/2/2020")"}) {
    EXPECT_NE(ipuz.find(part), std::string::npos) << part;
  }
  // A1 is 1, C1 is 2, A3 is 3.
  std::string compact;
  for (char c : ipuz) {
    if (c != ' ' && c != '\n') compact += c;
  }
  EXPECT_NE(compact.find(R"("puzzle":[[1,0,2],[0,"#",0],[3,0,0]])"), std::string::npos) << compact;
  // Down clues are listed by number though Ria came first in the text; the typed <b>&amp;</b> is
  // escaped once more, & becoming &amp;, so reading it back yields the text as typed.
  EXPECT_NE(compact.find(R"("Down":[[1,"&lt;b&gt;&amp;amp;&lt;/b&gt;"],[2,"Ria"]])"), std::string::npos)
      << compact;
  TPuzzle again;
  ASSERT_FALSE(ParseIpuz(ipuz, again).refusal);
  EXPECT_EQ(again.Down.At(1, 1), "<b>&amp;</b>") << "markup typed in a clue comes back as typed";
}

}  // namespace
