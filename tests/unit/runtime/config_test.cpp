/*
 * Tests configuration reading against a temporary folder holding a system folder and a startup
 * folder, each of which can be given its own SONIRA.INI. ConfigRead reads the system file when one
 * exists and the startup file otherwise, and it expands the program-folder marker '@'. ProfileRead
 * reads only the system file and expands nothing. The number and yes/no helpers are checked on
 * their own, without files.
 */
#include "runtime/config/config.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/system/codepage.h"
#include "platform/files/paths.h"
#include "scoped_env.h"
#include "tests/test_folder.h"

namespace {

namespace fs = std::filesystem;

class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(directory_ / "sys");
    fs::create_directory(directory_ / "start");
    rootEnv_.emplace("SONIRA_ROOT", (directory_ / "root").string());
    systemEnv_.emplace("SONIRA_SYSDIR", (directory_ / "sys").string());
    startup_ = platform::Utf8ToCp1252((directory_ / "start").string());
    // ResetConfig also sets the startup directory back to the current one, so it must run before
    // SetStartupDirectory.
    ResetConfig();
    SetStartupDirectory(startup_);
  }
  void TearDown() override {
    ResetConfig();
    // The variables are undone in the reverse of the order they were set.
    systemEnv_.reset();
    rootEnv_.reset();
  }

  void WriteSystemFile(const std::string& content, const char* name = "SONIRA.INI") {
    std::ofstream(directory_ / "sys" / name, std::ios::binary) << content;
  }
  void WriteStartupFile(const std::string& content, const char* name = "SONIRA.INI") {
    std::ofstream(directory_ / "start" / name, std::ios::binary) << content;
  }

  TestFolder temporary_;
  // Initialized after temporary_, which is declared first, so its path is ready to copy.
  fs::path directory_ = temporary_.path();
  std::string startup_;
  std::optional<ScopedEnv> rootEnv_;
  std::optional<ScopedEnv> systemEnv_;
};

TEST_F(ConfigTest, SystemFileWinsOverStartupFile) {
  WriteSystemFile("[TRADUTOR]\nVELOCIDADE=4\n");
  WriteStartupFile("[TRADUTOR]\nVELOCIDADE=2\nSAPI=S\n");
  EXPECT_EQ(ConfigRead("TRADUTOR", "VELOCIDADE"), "4");
  // The startup file is not read at all while a system file exists, so its SAPI line gives
  // nothing.
  EXPECT_EQ(ConfigRead("TRADUTOR", "SAPI"), "");
}

TEST_F(ConfigTest, StartupFileServesConfigReadButNotPlainReads) {
  WriteStartupFile("[TRADUTOR]\nVELOCIDADE=2\nDIRLETRAS=d:\\letras\\\n");
  EXPECT_EQ(ConfigRead("TRADUTOR", "VELOCIDADE"), "2");
  // ProfileRead sees only the system file, and with none it gives the default.
  EXPECT_EQ(ProfileRead("TRADUTOR", "DIRLETRAS", "c:\\kirvas\\som\\letras\\"), "c:\\kirvas\\som\\letras\\");
}

TEST_F(ConfigTest, FileNamesMatchWithoutRegardToCase) {
  WriteStartupFile("[A]\nK=inicio\n", "Sonira.Ini");
  EXPECT_EQ(ConfigRead("A", "K"), "inicio");
  WriteSystemFile("[A]\nK=sistema\n", "sonira.ini");
  EXPECT_EQ(ConfigRead("A", "K"), "sistema");
  EXPECT_EQ(ProfileRead("A", "K", "padrao"), "sistema");
}

TEST_F(ConfigTest, MissingFilesGiveEmptyValuesAndDefaults) {
  EXPECT_EQ(ConfigRead("QUADRILO", "DIRQUADRILO"), "");
  EXPECT_EQ(ProfileRead("VIDEO", "FONTE", "Lucida Console"), "Lucida Console");
}

TEST_F(ConfigTest, PlainReadsAreNotExpanded) {
  WriteSystemFile("[SONIRA]\nPGMSONIRA=c:\\kirvas\n[TRADUTOR]\nDIRLETRAS=@\\letras\n");
  EXPECT_EQ(ProfileRead("TRADUTOR", "DIRLETRAS", ""), "@\\letras");
  EXPECT_EQ(ProfileRead("TRADUTOR", "AUSENTE", "padrao"), "padrao");
}

TEST_F(ConfigTest, EmptySectionMeansTheSuiteSection) {
  WriteSystemFile("[SONIRA]\nPGMSONIRA=c:\\kirvas\n");
  EXPECT_EQ(ConfigRead("", "PGMSONIRA"), "c:\\kirvas");
}

TEST_F(ConfigTest, ProgramFolderMarkerExpands) {
  struct Case {
    const char* description;
    std::optional<std::string> programFolder;  // nothing: no PGMSONIRA line
    std::string value;
    std::string expected;
  };
  const std::string start = startup_;
  // A leading '@' always expands, and one elsewhere expands only before a backslash, so "@@\x"
  // expands both and "nome@dominio" neither. A missing, empty or '@'-led PGMSONIRA gives the
  // startup directory instead, and the folder's own text is never expanded.
  const Case cases[] = {
      {"leading marker with separator", "c:\\kirvas", "@\\som\\voz", "c:\\kirvas\\som\\voz"},
      {"no separator is added", "c:\\kirvas", "@minha", "c:\\kirvasminha"},
      {"marker inside the value", "c:\\kirvas", "x;@\\som", "x;c:\\kirvas\\som"},
      {"leading marker and one inside", "c:\\kirvas", "@\\a;@\\b", "c:\\kirvas\\a;c:\\kirvas\\b"},
      {"doubled marker", "c:\\kirvas", "@@\\x", "c:\\kirvasc:\\kirvas\\x"},
      {"at sign without separator stays", "c:\\kirvas", "nome@dominio", "nome@dominio"},
      {"trailing at sign stays", "c:\\kirvas", "x@", "x@"},
      {"folder missing", std::nullopt, "@\\som", start + "\\som"},
      {"folder empty", "", "@\\som", start + "\\som"},
      {"folder itself marked", "@x", "@\\som", start + "\\som"},
      {"folder holding a marker is not expanded again", "c:\\a@\\b", "@\\som", "c:\\a@\\b\\som"},
      {"native folder", "/opt/sonira", "@\\som", "/opt/sonira\\som"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    std::string content = "[QUADRILO]\nDIRQUADRILO=" + c.value + "\n";
    // PGMSONIRA is written in a [SONIRA] section only when the case has one.
    if (c.programFolder) content += "[SONIRA]\nPGMSONIRA=" + *c.programFolder + "\n";
    WriteSystemFile(content);
    EXPECT_EQ(ConfigRead("QUADRILO", "DIRQUADRILO"), c.expected);
  }
}

TEST_F(ConfigTest, StartupDirectoryDefaultsToTheCurrentDirectory) {
  EXPECT_EQ(StartupDirectory(), startup_);
  ResetConfig();
  EXPECT_EQ(StartupDirectory(), platform::CurrentDirectory());
}

TEST(ConfigNumbers, ConfigIntegerTakesTheLeadingNumber) {
  struct Case {
    const char* value;
    int expected;
  };
  // Leading blanks are skipped, a sign is taken, "$" or "0x" starts hexadecimal, and reading stops
  // at the first other character, so "-$10" is -16. No digits give 0, and out-of-range values
  // clamp, so "$FFFFFFFFFF" is INT_MAX.
  const Case cases[] = {
      {"", 0},
      {"abc", 0},
      {"12", 12},
      {"007", 7},
      {"  12", 12},
      {"\t3", 3},
      {"+7", 7},
      {"-5", -5},
      {"-", 0},
      {"12abc", 12},
      {"12 34", 12},
      {"$1F", 31},
      {"0x1f", 31},
      {"0X10", 16},
      {"-$10", -16},
      {"$", 0},
      {"0x", 0},
      {"$G", 0},
      {"2147483647", INT_MAX},
      {"2147483648", INT_MAX},
      {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN},
      {"-99999999999999999999", INT_MIN},
      {"$FFFFFFFFFF", INT_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ConfigInteger(c.value), c.expected);
  }
}

TEST(ConfigNumbers, CleanIntegerAcceptsOnlyWholeDecimalNumbers) {
  struct Case {
    const char* value;
    std::optional<int> expected;
  };
  // The whole string must be one decimal number in int range: hexadecimal, blanks and trailing
  // letters fail, and INT_MIN fits while 2147483648 does not.
  const Case cases[] = {
      {"250", 250},
      {"-3", -3},
      {"+4", 4},
      {"0", 0},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"25x", std::nullopt},
      {"12 ", std::nullopt},
      {"-", std::nullopt},
      {"$10", std::nullopt},
      {"0x10", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483648", INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(CleanInteger(c.value), c.expected);
  }
}

TEST(ConfigNumbers, YesAndNoFollowTheFirstLetter) {
  struct Case {
    const char* value;
    bool yes;
    bool notNo;
  };
  // ConfigYes holds only for a first letter S or s. ConfigNotNo fails only for an empty value or a
  // first letter N or n, so " S", with a blank first, is neither yes nor no.
  const Case cases[] = {
      {"", false, false},  {"S", true, true},    {"sim", true, true},
      {"SIM", true, true}, {"N", false, false},  {"nao", false, false},
      {"1", false, true},  {"yes", false, true}, {" S", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ConfigYes(c.value), c.yes);
    EXPECT_EQ(ConfigNotNo(c.value), c.notNo);
  }
}

}  // namespace
