// The command-line forms that convert files without the screen.
#include "app/main/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Import needs both --import and --into, in either order and in either the separate or the = form;
// --export-ipuz takes the next two arguments as puzzle and output, and a missing or empty one is
// refused.
TEST(ProgramOptions, ImportIntoAFolderAndExportToIpuz) {
  struct Case {
    std::vector<std::string> arguments;
    bool valid;
    std::string importSource, importInto, exportPuzzle, exportIpuz;
  };
  const std::vector<Case> cases = {
      {{"--import", "a.puz", "--into", "pasta"}, true, "a.puz", "pasta", "", ""},
      {{"--into=pasta", "--import=cruzadas"}, true, "cruzadas", "pasta", "", ""},
      {{"--import", "a.puz"}, false, "", "", "", ""},
      {{"--into", "pasta"}, false, "", "", "", ""},
      {{"--export-ipuz", "a.pzl", "a.ipuz"}, true, "", "", "a.pzl", "a.ipuz"},
      {{"--export-ipuz", "a.pzl"}, false, "", "", "", ""},
      {{"--export-ipuz", "", "a.ipuz"}, false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    ParsedOptions parsed = ParseProgramOptions(c.arguments);
    SCOPED_TRACE(c.arguments.front());
    EXPECT_EQ(parsed.error.empty(), c.valid) << parsed.error;
    // Fields are compared only when the arguments were accepted; for rejected ones only the error
    // matters.
    if (!c.valid) continue;
    EXPECT_EQ(parsed.options.importSource, c.importSource);
    EXPECT_EQ(parsed.options.importInto, c.importInto);
    EXPECT_EQ(parsed.options.exportPuzzle, c.exportPuzzle);
    EXPECT_EQ(parsed.options.exportIpuz, c.exportIpuz);
  }
}

}  // namespace
