/*
 * Checks platform::SharedLibrary and MayOpenLibrary against a library built at the path given by
 * MBROLA_STANDIN. After Find asks for init_MBR, complete() must be true exactly for names that
 * should open. Paths that are not regular files within kLargestLibrary bytes must be refused, both
 * by MayOpenLibrary and by the constructor.
 */
#include "platform/system/shared_library.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/test_folder.h"

namespace {

using InitFunction = int (*)(char*);

// The tests' stand-in libraries are built beside the test program.
TEST(SharedLibraryTest, ABareNameIsFoundBesideTheProgramAPathWhereItPoints) {
  // The bare file name must be found beside the test program, and the full path where it points.
  // An unknown bare name and a relative path to a missing file must not open.
  const std::string besideUs = std::filesystem::path(MBROLA_STANDIN).filename().string();
  const struct {
    std::string name;
    bool opens;
  } cases[] = {
      {besideUs, true},
      {MBROLA_STANDIN, true},
      {"libnothing-of-ours.so", false},
      {"./" + besideUs + ".missing", false},
  };
  for (const auto& c : cases) {
    platform::SharedLibrary library(c.name);
    InitFunction init = nullptr;
    library.Find(init, "init_MBR");
    EXPECT_EQ(library.complete(), c.opens) << c.name;
    library.Close();
  }
}

// The loader would wait on a pipe for ever and map whatever a device or a huge file gives.
TEST(SharedLibraryTest, OnlyARegularFileOfALibrarysSizeIsOpened) {
  const TestFolder testFolder;
  const std::filesystem::path& folder = testFolder.path();
  const std::filesystem::path pipe = folder / "libpipe.so";
  // A named pipe is a path the loader would block on when opened.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::filesystem::path huge = folder / "libhuge.so";
  std::filesystem::copy_file(MBROLA_STANDIN, huge);
  // One byte over kLargestLibrary is enough for the file to be refused.
  std::filesystem::resize_file(huge, platform::kLargestLibrary + 1);
  // /dev/zero and the folder itself are refused as well, since neither is a regular file.
  for (const std::filesystem::path& path : {pipe, huge, std::filesystem::path("/dev/zero"), folder}) {
    EXPECT_FALSE(platform::MayOpenLibrary(path.string())) << path;
    platform::SharedLibrary library(path.string());
    EXPECT_FALSE(library.complete()) << path;
  }
}

}  // namespace
