/*
 * Checks the mapping of the program's drive-letter, backslash paths onto the native file system,
 * and where the data and system directories come from. The fixture makes a root folder inside a
 * temporary folder and points SONIRA_ROOT at it. It saves the working directory so tests that
 * change it are undone in TearDown. Cases cover drive letters, separators and relative paths,
 * matching each existing path component regardless of case, existence checks through the mapped
 * name, and the current directory returned as program text.
 */
#include "platform/files/paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/system/codepage.h"
#include "scoped_env.h"
#include "tests/test_folder.h"

namespace {

using platform::operator""_cp;
namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = (directory_ / "root").string();
    fs::create_directory(root_);
    previousDirectory_ = fs::current_path();
    rootEnv_.emplace("SONIRA_ROOT", root_.c_str());
  }
  void TearDown() override {
    // The working directory is put back before anything else, since several tests change it.
    fs::current_path(previousDirectory_);
    rootEnv_.reset();
  }

  void MakeFile(const fs::path& path) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
  }

  TestFolder temporary_;
  // directory_ is initialised from temporary_, so temporary_ must stay declared before it.
  fs::path directory_ = temporary_.path();
  std::string root_;
  fs::path previousDirectory_;
  std::optional<ScopedEnv> rootEnv_;
};

TEST_F(PathsTest, DirectoriesComeFromTheEnvironmentOrHome) {
  ScopedEnv home("HOME", "/home/ana");
  {
    // The doubled trailing slash is dropped from the root. An empty SONIRA_ROOT, like an unset
    // SONIRA_SYSDIR, falls back to a folder under HOME.
    ScopedEnv root("SONIRA_ROOT", "/srv/sonira//");
    ScopedEnv system("SONIRA_SYSDIR", "/etc/sonira");
    EXPECT_EQ(platform::DataRoot(), "/srv/sonira");
    EXPECT_EQ(platform::SystemDirectory(), "/etc/sonira");
  }
  {
    ScopedEnv root("SONIRA_ROOT", "");
    ScopedEnv system("SONIRA_SYSDIR", nullptr);
    EXPECT_EQ(platform::DataRoot(), "/home/ana/.local/share/sonira");
    EXPECT_EQ(platform::SystemDirectory(), "/home/ana/.config/sonira");
  }
}

// Without HOME, the system directory comes from the current user's entry in the account database.
TEST_F(PathsTest, MissingHomeFallsBackToTheAccount) {
  ScopedEnv home("HOME", nullptr);
  ScopedEnv system("SONIRA_SYSDIR", nullptr);
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(platform::SystemDirectory(), std::string(account->pw_dir) + "/.config/sonira");
}

TEST_F(PathsTest, ProgramPathsMapOntoTheFileSystem) {
  fs::current_path(directory_);
  std::string here = fs::current_path().string();
  struct Case {
    std::string programPath;
    std::string expected;
  };
  // Any drive letter, with or without a separator after it, maps to the root, and so does a
  // leading backslash. A native absolute path is kept with its backslashes turned into slashes.
  // Runs of mixed separators collapse to one, a trailing separator is kept, a relative path is
  // taken from the current directory, and empty text maps to empty text. An accented name given as
  // program text through _cp comes out as its UTF-8 name.
  const Case cases[] = {
      {"c:\\kirvas\\som", root_ + "/kirvas/som"},
      {"C:/x", root_ + "/x"},
      {"z:\\a\\", root_ + "/a/"},
      {"c:kirvas", root_ + "/kirvas"},
      {"\\windows\\media\\tada.wav", root_ + "/windows/media/tada.wav"},
      {"/opt/sonira\\som", "/opt/sonira/som"},
      {"c:\\\\kirvas\\/\\som", root_ + "/kirvas/som"},
      {"jogos\\a.pzl", here + "/jogos/a.pzl"},
      {std::string("c:\\ação\\ô.wav"_cp), root_ + "/ação/ô.wav"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.programPath);
    EXPECT_EQ(platform::NativePath(c.programPath), c.expected);
  }
}

TEST_F(PathsTest, NamesDifferingInCaseAreFound) {
  MakeFile(fs::path(root_) / "Kirvas" / "Som" / "Quadrilo" / "PZFIM.wav");
  fs::create_directories(fs::path(root_) / "Jogos" / "AÇÃO");
  fs::create_directories(fs::path(root_) / "Ab");
  fs::create_directories(fs::path(root_) / "aB");
  fs::create_directories(fs::path(root_) / "dup" / "x");
  fs::create_directories(fs::path(root_) / "dup" / "X");
  fs::create_directories(fs::path(root_) / "×");
  fs::create_directories(fs::path(root_) / "ß");
  struct Case {
    std::string programPath;
    std::string expected;
  };
  // An existing component is found whatever its case. Once a component such as nada is not found,
  // it and everything after it keep the case given. Where dup/x and dup/X both exist, the exact
  // spelling wins, and AB resolves to Ab. × and ß are not case variants of ÷ and ÿ, so neither may
  // stand in for the other.
  const Case cases[] = {
      {"c:\\KIRVAS\\som\\quadrilo\\pzfim.WAV", root_ + "/Kirvas/Som/Quadrilo/PZFIM.wav"},
      {std::string("c:\\jogos\\ação\\novo.pzl"_cp), root_ + "/Jogos/AÇÃO/novo.pzl"},
      {"c:\\kirvas\\nada\\Som", root_ + "/Kirvas/nada/Som"},
      {"c:\\AB", root_ + "/Ab"},
      {"c:\\dup\\x", root_ + "/dup/x"},
      {"c:\\dup\\X", root_ + "/dup/X"},
      {std::string("c:\\÷"_cp), root_ + "/÷"},
      {std::string("c:\\ÿ"_cp), root_ + "/ÿ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.programPath);
    EXPECT_EQ(platform::NativePath(c.programPath), c.expected);
  }
}

TEST_F(PathsTest, RelativeNativePathsAreMatchedFromTheCurrentDirectory) {
  fs::create_directories(directory_ / "Cruzadas" / "Fáceis");
  fs::current_path(directory_);
  // A relative path is matched from the current directory and stays relative. The doubled slash
  // collapses, and the unmatched last part keeps its given case.
  EXPECT_EQ(platform::MatchNativeCase("cruzadas//FÁCEIS/nova.pzl"), "Cruzadas/Fáceis/nova.pzl");
}

TEST_F(PathsTest, ExistenceFollowsTheMappedName) {
  MakeFile(fs::path(root_) / "Som" / "Tada.wav");
  // Each check needs its own kind of entry after case matching: a file is not a directory and a
  // directory is not a file. Empty text is neither.
  EXPECT_TRUE(platform::FileExists("c:\\som\\TADA.WAV"));
  EXPECT_FALSE(platform::DirectoryExists("c:\\som\\TADA.WAV"));
  EXPECT_TRUE(platform::DirectoryExists("\\SOM"));
  EXPECT_FALSE(platform::FileExists("\\SOM"));
  EXPECT_FALSE(platform::FileExists("c:\\som\\nada.wav"));
  EXPECT_FALSE(platform::DirectoryExists("c:\\nada"));
  EXPECT_FALSE(platform::FileExists(""));
  EXPECT_FALSE(platform::DirectoryExists(""));
}

TEST_F(PathsTest, CurrentDirectoryIsProgramText) {
  fs::path accented = directory_ / "São Paulo";
  fs::create_directory(accented);
  fs::current_path(accented);
  // The folder's name is UTF-8 on disk, but CurrentDirectory returns program text, so its "ã"
  // comes back as the single byte checked below.
  EXPECT_EQ(platform::CurrentDirectory(), platform::Utf8ToCp1252(fs::current_path().string()));
  EXPECT_TRUE(platform::CurrentDirectory().ends_with("/S\xE3o Paulo"));
}

}  // namespace
