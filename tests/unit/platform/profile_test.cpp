/*
 * Checks ReadProfileValue, which looks up one key in one section of an INI-style settings file. It
 * is run against a table of format cases, unreadable places, repeated lookups and random bytes.
 * Each case writes its bytes to SONIRA.INI in a temporary folder and asks for a section and key;
 * nullopt means the key counts as absent. The repeat test uses ProfileFilesRead, a count of actual
 * file reads, to show that lookups reuse what was read until the file changes.
 */
#include "platform/files/profile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/system/codepage.h"
#include "tests/test_folder.h"

namespace {

using platform::operator""_cp;

class ProfileTest : public ::testing::Test {
 protected:
  std::string WriteProfile(const std::string& bytes) {
    std::string path = (directory_ / "SONIRA.INI").string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  TestFolder temporary_;
  std::filesystem::path directory_ = temporary_.path();
};

struct LookupCase {
  const char* description;
  std::string content;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

TEST_F(ProfileTest, FindsValuesByTheFileFormatRules) {
  // Names match regardless of case and of blanks around them. Quotes around a whole value are
  // removed, but a lone quote stays. The first matching key wins, and only the first section with
  // a given name is searched. Values are cut to 254 characters. UTF-8 text is converted to program
  // text, while a lone \xE3 byte, which is not UTF-8, is kept as it is.
  const LookupCase cases[] = {
      {"plain value", "[VIDEO]\nFONTE=Courier\n", "VIDEO", "FONTE", "Courier"},
      {"names ignore case", "[Video]\nfonte=Courier\n", "VIDEO", "FoNtE", "Courier"},
      {"blanks around names and values", "  [ VIDEO ]  \n  FONTE  =  Lucida Console \t\n", "VIDEO", "FONTE",
       "Lucida Console"},
      {"quoted value", "[A]\nK=\"  dentro  \"\n", "A", "K", "  dentro  "},
      {"lone quote kept", "[A]\nK=\"aberta\n", "A", "K", "\"aberta"},
      {"CR LF line ends", "[A]\r\nK=um\r\nL=dois\r\n", "A", "L", "dois"},
      {"last line without line end", "[A]\nK=fim", "A", "K", "fim"},
      {"byte-order mark before first section", "\xEF\xBB\xBF[A]\nK=v\n", "A", "K", "v"},
      {"equals sign inside value", "[A]\nK=a=b\n", "A", "K", "a=b"},
      {"empty value is present", "[A]\nK=\n", "A", "K", ""},
      {"comment is not a key", "[A]\n;K=comentado\n", "A", "K", std::nullopt},
      {"junk lines skipped", "[A]\nlixo\n[sem fim\nK=v\n", "A", "K", "v"},
      {"first key wins", "[A]\nK=primeiro\nK=segundo\n", "A", "K", "primeiro"},
      {"only the first section of a name is searched", "[A]\nX=1\n[B]\n[A]\nK=v\n", "A", "K", std::nullopt},
      {"key of another section", "[A]\nK=a\n[B]\nK=b\n", "B", "K", "b"},
      {"key before any section", "K=solto\n[A]\n", "A", "K", std::nullopt},
      {"missing section", "[A]\nK=v\n", "B", "K", std::nullopt},
      {"missing key", "[A]\nK=v\n", "A", "L", std::nullopt},
      {"empty name never matches", "[A]\n=v\n", "A", "", std::nullopt},
      {"long value cut", "[A]\nK=" + std::string(300, 'x') + "\n", "A", "K", std::string(254, 'x')},
      {"UTF-8 file converted", "[A]\nK=versão\n", "A", "K", std::string("versão"_cp)},
      {"Windows-1252 file taken as bytes", "[A]\nK=vers\xE3o\n", "A", "K", "vers\xE3o"},
      {"UTF-8 with byte-order mark converted", "\xEF\xBB\xBF[A]\nK=ação\n", "A", "K", std::string("ação"_cp)},
      {"garbage before a good section", std::string("\x00\xFF\x01[\n=\x80\n", 8) + "[A]\nK=v\n", "A", "K",
       "v"},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.description);
    EXPECT_EQ(platform::ReadProfileValue(WriteProfile(c.content), c.section, c.key), c.expected);
  }
}

TEST_F(ProfileTest, UnreadablePlacesGiveNothing) {
  // A missing file, a directory and an empty path all give no value rather than an error.
  EXPECT_EQ(platform::ReadProfileValue((directory_ / "missing.ini").string(), "A", "K"), std::nullopt);
  EXPECT_EQ(platform::ReadProfileValue(directory_.string(), "A", "K"), std::nullopt);
  EXPECT_EQ(platform::ReadProfileValue("", "A", "K"), std::nullopt);
}

// Every setting is looked up in the profile: a large one must not be read again for each.
TEST_F(ProfileTest, AFileIsReadAgainOnlyOnceItChanged) {
  std::string path =
      WriteProfile("[TRADUTOR]\nVELOCIDADE=3\n" + std::string(1 << 20, ';') + "\n[VIDEO]\nCORFUNDO=1\n");
  // Past the tick in which it was written, so that its stamp can be trusted.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  // The counter is compared as a difference, because earlier tests may already have read files.
  std::size_t before = platform::ProfileFilesRead();
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(platform::ReadProfileValue(path, "TRADUTOR", "VELOCIDADE"), "3");
    EXPECT_EQ(platform::ReadProfileValue(path, "video", "corfundo"), "1");
  }
  // Forty lookups across two sections must cost exactly one read.
  EXPECT_EQ(platform::ProfileFilesRead() - before, 1u);

  // The same size, written within the same clock tick as it is read: never taken for the old one.
  std::ofstream(path, std::ios::binary | std::ios::in) << "[TRADUTOR]\nVELOCIDADE=5\n";
  EXPECT_EQ(platform::ReadProfileValue(path, "TRADUTOR", "VELOCIDADE"), "5");
  // A second rewrite at once shows the change is caught again for back-to-back rewrites.
  std::ofstream(path, std::ios::binary | std::ios::in) << "[TRADUTOR]\nVELOCIDADE=4\n";
  EXPECT_EQ(platform::ReadProfileValue(path, "TRADUTOR", "VELOCIDADE"), "4");

  std::filesystem::remove(path);
  // Once the file is gone, the values read earlier must not be returned.
  EXPECT_EQ(platform::ReadProfileValue(path, "TRADUTOR", "VELOCIDADE"), std::nullopt);
}

TEST_F(ProfileTest, BinaryGarbageIsSurvived) {
  std::string garbage;
  // A fixed seed makes the linear congruential generator give the same 200,000 bytes on every run;
  // each byte is bits 16 to 23 of the state.
  unsigned state = 12345;
  for (int i = 0; i < 200000; ++i) {
    state = state * 1103515245u + 12345u;
    garbage += static_cast<char>(state >> 16);
  }
  // Long runs of '[' and '=' strain section and key scanning; the lookup must still end and find
  // nothing.
  garbage += std::string(100000, '[') + std::string(100000, '=');
  std::string path = WriteProfile(garbage);
  EXPECT_EQ(platform::ReadProfileValue(path, "SONIRA", "PGMSONIRA"), std::nullopt);
}

}  // namespace
