#include "platform/system/shared_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using InitFunction = int (*)(char*);

// The tests' stand-in libraries are built beside the test program.
TEST(SharedLibraryTest, ABareNameIsFoundBesideTheProgramAPathWhereItPoints) {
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

}  // namespace
