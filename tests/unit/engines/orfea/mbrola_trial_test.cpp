// The synthesizer library is tried by the helper program before the engine opens it: what
// cannot be a library is refused before anything runs, and what fails the trial is never
// opened in the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engines/orfea/mbrola_binding.h"

namespace {

class MbrolaTrialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("mbrola-trial-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(directory_);
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Whether the file is mapped in this process (asking the loader would open a pipe).
  static bool Mapped(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
      if (line.ends_with(" " + path)) return true;
    }
    return false;
  }

  std::filesystem::path directory_;
};

TEST_F(MbrolaTrialTest, OnlyALibraryThatPassesItsTrialIsOpened) {
  std::filesystem::path library;
  const std::filesystem::path database = directory_ / "voice";
  std::ofstream(database) << "voice";
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string database;
    bool opens;
  };
  const Case cases[] = {
      {"the stand-in", [&] { std::filesystem::copy_file(MBROLA_STANDIN, library); }, "", true},
      {"the stand-in with a database", [&] { std::filesystem::copy_file(MBROLA_STANDIN, library); }, database,
       true},
      {"an incomplete library", [&] { std::filesystem::copy_file(MBROLA_STANDIN_INCOMPLETE, library); }, "",
       false},
      // Our synthesizer opens only a real voice.
      {"a database the library refuses", [&] { std::filesystem::copy_file(SONIRA_MBROLA_LIBRARY, library); },
       database, false},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(library.c_str(), 0600), 0); }, "", false},
      {"a device", [&] { std::filesystem::create_symlink("/dev/zero", library); }, "", false},
      {"a folder", [&] { std::filesystem::create_directory(library); }, "", false},
      {"a sparse file over the limit",
       [&] {
         std::filesystem::copy_file(MBROLA_STANDIN, library);
         std::filesystem::resize_file(library, platform::kLargestLibrary + 1);
       },
       "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A name of its own: the loader would take a library already loaded under the same name.
    library = directory_ / ("lib" + std::to_string(&c - cases) + ".so");
    c.make();
    orfea::MbrolaBinding mbrola;
    EXPECT_EQ(mbrola.load(library.string(), c.database), c.opens);
    EXPECT_EQ(Mapped(library.string()), c.opens);
    mbrola.unload();
  }
}

}  // namespace
