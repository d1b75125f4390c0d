// A trial run ends well only when its program exits with status 0 within its limits; one
// that crashes, hangs or reaches beyond them fails, and nothing of ours leaks into it.
#include "platform/system/trial_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/test_folder.h"

namespace {

TEST(TrialRunTest, OnlyAProgramThatEndsWellWithinItsLimitsSucceeds) {
  const TestFolder testFolder;
  const std::filesystem::path& folder = testFolder.path();
  // A file of ours the program must not inherit, open without close-on-exec.
  const int ours = open((folder / "ours").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(ours, 0);
  const std::string oursOpen = "[ -e /proc/self/fd/" + std::to_string(ours) + " ]";
  struct Case {
    const char* name;
    std::string script;
    bool succeeds;
  };
  const Case cases[] = {
      {"ends well", "exit 0", true},
      {"fails", "exit 3", false},
      {"crashes", "kill -SEGV $$", false},
      {"hangs", "sleep 30", false},
      {"spins", "while :; do :; done", false},
      {"writes a file", "echo x > '" + (folder / "written").string() + "'", false},
      {"finds a file of ours", oursOpen, false},
      {"its standard streams lead nowhere",
       "for n in 0 1 2; do [ \"$(readlink /proc/$$/fd/$n)\" = /dev/null ] || exit 1; done", true},
  };
  platform::TrialLimits limits;
  limits.wallMs = 500;
  limits.processorSeconds = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::TrialSucceeds("/bin/sh", {"-c", c.script}, limits), c.succeeds);
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "written") &&
               std::filesystem::file_size(folder / "written") > 0);
  EXPECT_FALSE(platform::TrialSucceeds((folder / "no-such-program").string(), {}, limits));
  close(ours);
}

}  // namespace
