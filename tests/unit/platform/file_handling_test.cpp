// Reading files from outside, saving over old ones, and what started programs inherit.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/files/directory_search.h"
#include "platform/files/file_reading.h"
#include "platform/files/file_saving.h"
#include "platform/system/launcher.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FileHandlingTest : public ::testing::Test {
 protected:
  static void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TestFolder temporary_;
  fs::path directory_ = temporary_.path();
};

// Nothing that is not a regular file of a sensible size is read: a pipe would wait for a writer
// for ever, /dev/zero never ends, and a folder fails its reads.
TEST_F(FileHandlingTest, OnlyRegularFilesWithinTheLimitAreRead) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    std::optional<std::string> contents;
    platform::ReadProblem problem = platform::ReadProblem::Unreadable;  // when there are none
  };
  const Case cases[] = {
      {"a file", [](const fs::path& p) { WriteFile(p, "abc"); }, "abc"},
      {"an empty file", [](const fs::path& p) { WriteFile(p, ""); }, ""},
      {"exactly the limit", [](const fs::path& p) { WriteFile(p, std::string(100, 'x')); },
       std::string(100, 'x')},
      {"a link to a file",
       [this](const fs::path& p) {
         WriteFile(directory_ / "target", "abc");
         fs::create_symlink(directory_ / "target", p);
       },
       "abc"},
      {"missing", [](const fs::path&) {}, std::nullopt, platform::ReadProblem::Missing},
      {"over the limit", [](const fs::path& p) { WriteFile(p, std::string(101, 'x')); }, std::nullopt,
       platform::ReadProblem::TooLarge},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, std::nullopt,
       platform::ReadProblem::Folder},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, std::nullopt,
       platform::ReadProblem::NotAFile},
      {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, std::nullopt,
       platform::ReadProblem::NotAFile},
      {"a broken link", [this](const fs::path& p) { fs::create_symlink(directory_ / "nothing", p); },
       std::nullopt, platform::ReadProblem::Missing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::path path = directory_ / "file";
    fs::remove_all(path);
    fs::remove(directory_ / "target");
    c.make(path);
    EXPECT_EQ(platform::ReadRegularFile(path.string(), 100), c.contents);
    if (!c.contents) {
      EXPECT_EQ(platform::WhyNotRead(path.string(), 100), c.problem);
    }
    std::FILE* stream = platform::OpenRegularStream(path.string(), 100);
    EXPECT_EQ(stream != nullptr, c.contents.has_value());
    if (stream != nullptr) std::fclose(stream);
  }
  EXPECT_EQ(platform::ReadRegularFile("", 100), std::nullopt);
}

// A key script may come through a pipe from the shell; a folder is a mistake on the command line.
TEST_F(FileHandlingTest, FilesNamedOnTheCommandLineMayBePipes) {
  const fs::path pipe = directory_ / "keys";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&pipe] { std::ofstream(pipe) << "<Esc>"; });
  EXPECT_EQ(platform::ReadCommandLineFile(pipe.string(), 100), "<Esc>");
  writer.join();
  WriteFile(directory_ / "script", "abc");
  EXPECT_EQ(platform::ReadCommandLineFile((directory_ / "script").string(), 100), "abc");
  EXPECT_EQ(platform::ReadCommandLineFile((directory_ / "script").string(), 2), std::nullopt);
  EXPECT_EQ(platform::ReadCommandLineFile(directory_.string(), 100), std::nullopt);
  EXPECT_EQ(platform::ReadCommandLineFile((directory_ / "missing").string(), 100), std::nullopt);
}

// A save killed half-way leaves its temporary file; the next save into the folder removes it,
// and no listing ever shows one.
TEST_F(FileHandlingTest, LeftoversOfInterruptedSavesAreRemovedAndNeverListed) {
  WriteFile(directory_ / ".qdl-a1B2c3", "half a puzzle");
  WriteFile(directory_ / ".qdl-short", "not ours");
  WriteFile(directory_ / ".qdl-a1B2c3.pzl", "not ours");
  WriteFile(directory_ / "mar.pzl", "old");
  auto listed = platform::SearchDirectory(directory_.string(), "*", platform::kArchiveAttribute);
  ASSERT_TRUE(listed);
  std::vector<std::string> names;
  for (const auto& entry : *listed) names.push_back(entry.name);
  EXPECT_THAT(names, ::testing::Not(::testing::Contains(".qdl-a1B2c3")));

  // A save going on in another program holds a lock on its file: that one stays.
  int busy = open((directory_ / ".qdl-Zz9Zz9").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(flock(busy, LOCK_EX), 0);

  ASSERT_EQ(platform::SaveFileContents((directory_ / "mar.pzl").string(), "new"),
            platform::SaveResult::Saved);
  EXPECT_EQ(ReadFile(directory_ / "mar.pzl"), "new");
  EXPECT_THAT(Names(), ElementsAre(".qdl-Zz9Zz9", ".qdl-a1B2c3.pzl", ".qdl-short", "mar.pzl"));
  close(busy);
}

// The temporary name is short, so a name as long as the file system allows can be saved.
TEST_F(FileHandlingTest, TheLongestNameCanBeSaved) {
  const std::string name = std::string(251, 'n') + ".pzl";
  ASSERT_EQ(platform::SaveFileContents((directory_ / name).string(), "puzzle"), platform::SaveResult::Saved);
  EXPECT_EQ(ReadFile(directory_ / name), "puzzle");
  EXPECT_THAT(Names(), ElementsAre(name));
}

// Two programs saving the same game into one folder: each takes the other's fresh temporary
// file for a leftover of a save cut short only if it could be removed before the save locked it.
TEST_F(FileHandlingTest, TwoProgramsSavingOneGameNeverFailEachOther) {
  constexpr int kSaves = 200;
  const fs::path game = directory_ / "mar.JOG";
  const std::string contents[] = {std::string(64 << 10, 'a'), std::string(48 << 10, 'b')};
  pid_t savers[2];
  for (int i = 0; i < 2; ++i) {
    savers[i] = fork();
    ASSERT_GE(savers[i], 0);
    if (savers[i] == 0) {
      int failures = 0;
      for (int n = 0; n < kSaves; ++n) {
        if (platform::SaveFileContents(game.string(), contents[i]) != platform::SaveResult::Saved) ++failures;
      }
      _exit(failures == 0 ? 0 : 1);
    }
  }
  for (pid_t saver : savers) {
    int status = 0;
    ASSERT_EQ(waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save reported a failure";
  }
  EXPECT_THAT(Names(), ElementsAre("mar.JOG"));
  EXPECT_THAT(ReadFile(game), ::testing::AnyOf(contents[0], contents[1]));
}

// A program started for the user inherits no file of ours, whether or not we opened it
// close-on-exec: only its standard input, output and error.
TEST_F(FileHandlingTest, StartedProgramsInheritNoOpenFile) {
  int inheritable = open((directory_ / "log").c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(inheritable, 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const fs::path listing = directory_ / "fds";
  // ls lists its own descriptors: what the shell got from us, and the folder it is reading.
  ASSERT_TRUE(platform::LaunchProgram(
      "/bin/sh", {"-c", "ls -l /proc/self/fd > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"", "sh", listing.string()}));
  for (int i = 0; i < 500 && !fs::exists(listing); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  close(inheritable);
  close(fds[0]);
  close(fds[1]);
  std::istringstream lines(ReadFile(listing));
  std::vector<std::string> open;
  for (std::string line; std::getline(lines, line);) {
    std::size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) continue;
    std::string target = line.substr(arrow + 4);
    if (target.starts_with("/proc/") && target.ends_with("/fd")) continue;
    std::size_t number = line.rfind(' ', arrow - 1);
    open.push_back(line.substr(number + 1, arrow - number - 1));
  }
  EXPECT_THAT(open, ElementsAre("0", "1", "2"));
}

}  // namespace
