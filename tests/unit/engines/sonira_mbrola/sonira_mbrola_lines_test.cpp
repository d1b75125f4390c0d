#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engines/sonira_mbrola/phoneme_lines.h"

namespace sonira_mbrola {
namespace {

TEST(SoniraMbrolaLinesTest, LinesAreReadAsPhonemesFlushesOrNothing) {
  const struct {
    const char* line;
    LineKind kind;
    Phoneme phoneme;
  } cases[] = {
      {"a 100", LineKind::kPhoneme, {"a", 100, {}}},
      {"nh\t80.5   20 110\t80 90", LineKind::kPhoneme, {"nh", 80.5, {{20, 110}, {80, 90}}}},
      {"e 60 80 90 20 110", LineKind::kPhoneme, {"e", 60, {{20, 110}, {80, 90}}}},
      {"_ 50 ; a pause 70 100", LineKind::kPhoneme, {"_", 50, {}}},
      {"o 40 50 100;80 200", LineKind::kPhoneme, {"o", 40, {{50, 100}}}},
      {"a 0", LineKind::kPhoneme, {"a", 0, {}}},
      {"a 1e3", LineKind::kPhoneme, {"a", 1000, {}}},
      // Clamped: at most 10 s, positions within the phoneme, pitch within 30-1000 Hz.
      {"a 20000", LineKind::kPhoneme, {"a", 10000, {}}},
      {"a 100 150 2000 0 5", LineKind::kPhoneme, {"a", 100, {{0, 30}, {100, 1000}}}},
      {"#", LineKind::kFlush, {}},
      {" \t# ; the end", LineKind::kFlush, {}},
      {"", LineKind::kNothing, {}},
      {"   \t ", LineKind::kNothing, {}},
      {"; only a comment", LineKind::kNothing, {}},
  };
  for (const auto& c : cases) {
    const PhonemeLine line = ReadPhonemeLine(c.line);
    EXPECT_EQ(line.kind, c.kind) << c.line << ": " << line.error;
    EXPECT_EQ(line.phoneme, c.phoneme) << c.line;
  }
}

TEST(SoniraMbrolaLinesTest, BadLinesAreRefusedWithAReason) {
  const char* cases[] = {
      "a",        // no duration
      "a ; 100",  // the duration is in the comment
      "a x",      // not a number
      "a 100x",   // not wholly a number
      "a 0x10",   // nor written in hexadecimal
      "a -5",     // negative
      "a nan",    // not finite
      "a inf",
      "a 1e300",       // far beyond any phoneme
      "a 100 50",      // a position without its pitch
      "a 100 50 abc",  // bad pitch points
      "a 100 -1 100",
      "a 100 50 -100",
      "a 100 50 1e9",
      "abcd 100",  // a name longer than the database's
  };
  for (const char* text : cases) {
    const PhonemeLine line = ReadPhonemeLine(text);
    EXPECT_EQ(line.kind, LineKind::kBad) << text;
    EXPECT_FALSE(line.error.empty()) << text;
  }
  std::string many = "a 100";
  for (std::size_t i = 0; i <= kMostPitchPoints; ++i) many += " 50 100";
  EXPECT_EQ(ReadPhonemeLine(many).kind, LineKind::kBad);
}

TEST(SoniraMbrolaLinesTest, AnyLineEndSeparatesLinesAndTheLastNeedsNone) {
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a 10\r\nb 20\n#\rc 30", {"a 10", "", "b 20", "#", "c 30"}},
      {"a 10\r\n", {"a 10", ""}},
      {"\n\n", {"", ""}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    ForEachLine(c.text, [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

}  // namespace
}  // namespace sonira_mbrola
