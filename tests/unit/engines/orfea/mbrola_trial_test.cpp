// The synthesizer library is tried by the helper program before the engine opens it: what
// fails the trial is never opened in the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engines/orfea/mbrola_binding.h"
#include "tests/test_folder.h"

namespace {

class MbrolaTrialTest : public ::testing::Test {
 protected:
  // Whether the file is mapped in this process (asking the loader would open a pipe).
  static bool Mapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
      if (line.ends_with(" " + path)) return true;
    }
    return false;
  }

  TestFolder folder_;
  std::filesystem::path directory_ = folder_.path();
};

TEST_F(MbrolaTrialTest, OnlyALibraryThatPassesItsTrialIsOpened) {
  const std::string database = (directory_ / "voice").string();
  std::ofstream(database) << "voice";
  struct Case {
    const char* name;
    std::string library;
    std::string database;
    bool opens;
  };
  const Case cases[] = {
      {"the stand-in", MBROLA_STANDIN, "", true},
      {"the stand-in with a database", MBROLA_STANDIN, database, true},
      {"an incomplete library", MBROLA_STANDIN_INCOMPLETE, "", false},
      // Our synthesizer opens only a real voice.
      {"a database the library refuses", SONIRA_MBROLA_LIBRARY, database, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy of its own: the loader would take a library already loaded under the same name.
    const std::string library = (directory_ / ("lib" + std::to_string(&c - cases) + ".so")).string();
    std::filesystem::copy_file(c.library, library);
    orfea::MbrolaBinding mbrola;
    EXPECT_EQ(mbrola.load(library, c.database), c.opens);
    EXPECT_EQ(Mapped(library), c.opens);
    mbrola.unload();
  }
}

}  // namespace
