/*
 * Checks that ManualLines turns the manual's markdown into the lines to be spoken, and that the
 * shipped manual converts to the program's code page with nothing lost.
 */
#include "app/help/manual.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/codepage.h"

namespace {

TEST(Manual, MarkdownMarksAreLeftOutOfTheLinesHeard) {
  // Headings lose their # marks, a list item and its indented continuation join into one line,
  // backticks go, blank and whitespace-only lines drop out, a # inside text stays, and a plain
  // line running on to the next is joined with a blank.
  const std::vector<std::string> lines = ManualLines(
      "# Quadrilo: manual\n\n## 1. Começar\r\n- J: jogar,\n  depois H.\n  - `c?s?` ou `acas`\n\n   \nTexto # "
      "com\nsinal\n");
  // The expected lines are in the code page, so the ç of the input becomes the single byte written
  // here as a hex escape.
  const std::vector<std::string> expected = {"Quadrilo: manual",
                                             "1. Come\xE7"
                                             "ar",
                                             "J: jogar, depois H.", "c?s? ou acas", "Texto # com sinal"};
  EXPECT_EQ(lines, expected);
}

// Every line of the shipped manual can be said: nothing is lost on the way to Windows-1252.
TEST(Manual, TheShippedManualIsWholeInTheProgramsCodePage) {
  std::ifstream file(std::string(QUADRILO_SOURCE_DIR) + "/docs/manual.md", std::ios::binary);
  ASSERT_TRUE(file) << "docs/manual.md is missing";
  std::ostringstream text;
  text << file.rdbuf();
  EXPECT_TRUE(platform::Utf8ToCp1252Exact(text.str()).has_value());
  const std::vector<std::string> lines = ManualLines(text.str());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Quadrilo: manual de uso");
}

}  // namespace
