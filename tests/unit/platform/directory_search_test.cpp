/*
 * Tests the DOS-style directory listing: wildcard matching, attribute filtering, 8.3 short-name
 * generation and packing of times, first as pure functions and then through SearchDirectory on a
 * real temporary folder. SearchDirectory returns an empty optional when the folder cannot be read.
 * Otherwise it returns a list of DirectoryEntry whose names are converted to Windows-1252 and
 * ordered by byte. Each entry carries a short name computed over the whole folder, attributes, a
 * size clamped to 32 bits and a packed time.
 */
#include "platform/files/directory_search.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/codepage.h"
#include "tests/test_folder.h"

namespace {

using platform::operator""_cp;
namespace fs = std::filesystem;

// A tm_isdst of -1 lets mktime decide whether daylight saving applies, so the result is the given
// wall-clock moment in the local zone.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  when.tm_isdst = -1;
  return std::mktime(&when);
}

std::vector<std::string> NamesOf(const std::vector<platform::DirectoryEntry>& entries) {
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& entry : entries) names.push_back(entry.name);
  return names;
}

TEST(WildcardTest, DosRulesWithoutRegardToCase) {
  struct Case {
    std::string name;
    std::string pattern;
    bool matches;
  };
  // "*.*" also matches names with no dot or a leading dot, while "*." matches only names without a
  // dot. '?' stands for exactly one character. Letters compare without regard to case, accented
  // Windows-1252 letters included, yet 'Á' does not match a plain 'a'.
  const std::vector<Case> cases = {
      {"abc", "*.*", true},
      {"abc.txt", "*.*", true},
      {".profile", "*.*", true},
      {"ABC.TXT", "abc*.*", true},
      {"abc", "ab*.*", true},
      {"abd", "abc*.*", false},
      {"xabc", "abc*.*", false},
      {"x.pzl", "*.pzl*", true},
      {"x.PZLbak", "*.pzl*", true},
      {"x.pz", "*.pzl*", false},
      {"pzl", "*.pzl*", false},
      {"abc", "abc.*", true},
      {"abc.d", "abc.*", true},
      {"abc", "*.", true},
      {"a.bc", "*.", false},
      {"a.b", "?.?", true},
      {"ab.b", "?.?", false},
      {"a.b", "?.??", false},
      {"abc.def.ghi", "*.ghi", true},
      {"abc.def.ghi", "*.def", false},
      {"readme", "r*d*e", true},
      {"readme", "r*x*e", false},
      {std::string("Água.pzl"_cp), std::string("á*.*"_cp), true},
      {std::string("ÇÃO"_cp), std::string("ção*"_cp), true},
      {std::string("Água"_cp), "a*.*", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " against " + c.pattern);
    EXPECT_EQ(platform::MatchesWildcard(c.name, c.pattern), c.matches);
  }
}

TEST(AttributeMaskTest, EveryBitOrAnyPlainEntryForTheArchiveMask) {
  struct Case {
    uint8_t attributes;
    uint8_t mask;
    bool passes;
  };
  // Mask 0 passes everything. A mask of exactly 0x20 passes any entry without 0x10 or 0x08 set,
  // whether or not 0x20 itself is set. Any other mask needs all of its bits present, so 0x01 fails
  // the mask 0x21.
  const std::vector<Case> cases = {
      {0x20, 0x20, true},  {0x21, 0x20, true}, {0x00, 0x20, true},  {0x01, 0x20, true},  {0x10, 0x20, false},
      {0x08, 0x20, false}, {0x10, 0x10, true}, {0x20, 0x10, false}, {0x10, 0x11, false}, {0x11, 0x11, true},
      {0x10, 0x00, true},  {0x20, 0x00, true}, {0x01, 0x21, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int{c.attributes} << " with mask " << int{c.mask});
    EXPECT_EQ(platform::AttributesPass(c.attributes, c.mask), c.passes);
  }
}

TEST(ShortNameTest, EightDotThreeFormsUniqueInTheFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> longNames;
    std::vector<std::string> shortNames;
  };
  // Nine documents take DOCUME~1 to ~9. The tenth needs a two-digit tail, so its base drops to
  // five letters to stay within eight characters: DOCUM~10.
  std::vector<std::string> tenDocuments;
  std::vector<std::string> tenShortNames;
  for (int i = 0; i < 10; ++i) {
    tenDocuments.push_back("documento " + std::to_string(i) + ".txt");
    tenShortNames.push_back(i < 9 ? "DOCUME~" + std::to_string(i + 1) + ".TXT" : "DOCUM~10.TXT");
  }
  // Results follow input order, but tails are numbered in the byte order of the long names. A real
  // name equal to a candidate short name, ignoring case, forces the next number: "README.TXT"
  // keeps its name and "readme.txt" gets README~1.TXT.
  const std::vector<Case> cases = {
      {"an 8.3 name is raised", {"readme.txt"}, {"README.TXT"}},
      {"a name without extension", {"Makefile"}, {"MAKEFILE"}},
      {"letter case alone does not make names distinct",
       {"readme.txt", "README.TXT"},
       {"README~1.TXT", "README.TXT"}},
      {"a long base is cut to six", {"Palavras Cruzadas.pzl"}, {"PALAVR~1.PZL"}},
      {"numbers count up in byte order",
       {"palavras2.pzl", "palavras1.pzl"},
       {"PALAVR~2.PZL", "PALAVR~1.PZL"}},
      {"accents become plain letters", {std::string("Água.pzl"_cp)}, {"AGUA~1.PZL"}},
      {"a long extension is cut to three", {"index.html"}, {"INDEX~1.HTM"}},
      {"leading dots are dropped", {".bashrc"}, {"BASHRC~1"}},
      {"characters an 8.3 name cannot hold", {"a+b;c.t[t"}, {"A_B_C~1.T_T"}},
      {"inner dots are dropped", {"a.b.c"}, {"AB~1.C"}},
      {"a final dot", {"abc."}, {"ABC~1"}},
      {"nothing left of the base", {"..."}, {"_~1"}},
      {"letters without a plain form", {std::string("Ærø.txt"_cp)}, {"_RO~1.TXT"}},
      {"a real name takes precedence over a generated one",
       {"x y.txt", "XY~1.TXT"},
       {"XY~2.TXT", "XY~1.TXT"}},
      {"the tenth name gives up a base letter", tenDocuments, tenShortNames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::MakeShortNames(c.longNames), c.shortNames);
  }
}

TEST(PackDosTimeTest, DateHighTimeLowClampedToTheDosRange) {
  struct Case {
    const char* what;
    std::time_t when;
    uint32_t packed;
  };
  // In the first case, year 2024-1980=44 goes to bit 9, month 3 to bit 5 and day 15 to the low
  // bits; hour 13 goes to bit 11 and minute 45 to bit 5, and seconds are halved, so 31/2=15.
  // 1980-01-01 packs as day 1 plus 1<<5, giving 0x21 in the high half. The last day is
  // 127<<9|12<<5|31 = 0xFF9F and 23<<11|59<<5|29 = 0xBF7D. Moments outside this range clamp to
  // these two values.
  const std::vector<Case> cases = {
      {"an ordinary moment", LocalTime(2024, 3, 15, 13, 45, 31),
       (44u << 9 | 3u << 5 | 15u) << 16 | (13u << 11 | 45u << 5 | 15u)},
      {"the first moment", LocalTime(1980, 1, 1, 0, 0, 0), 0x00210000},
      {"before 1980", LocalTime(1975, 6, 1, 12, 0, 0), 0x00210000},
      {"the last day", LocalTime(2107, 12, 31, 23, 59, 59), 0xFF9FBF7D},
      {"after 2107", LocalTime(2150, 1, 1, 0, 0, 0), 0xFF9FBF7D},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::PackDosTime(c.when), c.packed);
  }
}

class DirectorySearchTest : public ::testing::Test {
 protected:
  // Adds the owner permissions back to the folder, ignoring any error, so a test that narrows them
  // does not carry that into cleanup.
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
  }

  // `name` is UTF-8, as it is on disk.
  fs::path MakeFile(const std::string& name, std::size_t size = 1) {
    fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    return path;
  }

  std::vector<platform::DirectoryEntry> Search(std::string_view pattern, uint8_t mask) {
    auto found = platform::SearchDirectory(folder_.string(), pattern, mask);
    // A failed search is recorded as a test failure here and turned into an empty list, so callers
    // get a vector either way.
    EXPECT_TRUE(found.has_value());
    return found.value_or(std::vector<platform::DirectoryEntry>{});
  }

  TestFolder temporary_;
  // This member is declared after temporary_, so it is initialized from a folder that already
  // exists.
  fs::path folder_ = temporary_.path();
};

TEST_F(DirectorySearchTest, ListsOnlyNamesTheProgramCanOpen) {
  MakeFile("b.pzl");
  MakeFile("A.PZL");
  MakeFile(".escondido.pzl");
  MakeFile("\xC3\x81gua.pzl");   // Água
  MakeFile("\xE6\x97\xA5.pzl");  // a CJK character: no Windows-1252 form
  MakeFile("latin1-\xE1.pzl");   // not UTF-8 at all
  MakeFile("barra\\invertida.pzl");
  MakeFile("c:drive.pzl");
  MakeFile("linha\nnova.pzl");
  MakeFile("notas.txt");
  fs::create_directory(folder_ / "pasta.pzl");
  fs::create_symlink(folder_ / "b.pzl", folder_ / "ligado.pzl");
  fs::create_symlink(folder_ / "sumiu", folder_ / "quebrado.pzl");
  ASSERT_EQ(mkfifo((folder_ / "cano.pzl").c_str(), 0600), 0);

  // Kept, in byte order: the hidden name, the plain files and a link to a file. Left out: names
  // that are not UTF-8 or have no Windows-1252 form, names with a backslash, colon or newline, the
  // broken link, the pipe, and the folder, which the archive mask excludes.
  EXPECT_EQ(NamesOf(Search("*.pzl*", platform::kArchiveAttribute)),
            (std::vector<std::string>{".escondido.pzl", "A.PZL", "b.pzl", "ligado.pzl",
                                      std::string("Água.pzl"_cp)}));
  EXPECT_EQ(NamesOf(Search("*.*", platform::kFolderAttribute)), (std::vector<std::string>{"pasta.pzl"}));
  // With mask 0 the folder appears beside the files, still in byte order.
  EXPECT_EQ(NamesOf(Search("*.*", 0)),
            (std::vector<std::string>{".escondido.pzl", "A.PZL", "b.pzl", "ligado.pzl", "notas.txt",
                                      "pasta.pzl", std::string("Água.pzl"_cp)}));
}

TEST_F(DirectorySearchTest, EntriesCarryAttributesSizeTimeAndShortName) {
  MakeFile("Palavras Cruzadas.pzl", 1234);
  fs::path readOnly = MakeFile("fixo.txt", 3);
  fs::permissions(readOnly, fs::perms::owner_write, fs::perm_options::remove);
  fs::create_directory(folder_ / "Jogos Antigos");
  std::time_t when = LocalTime(2024, 3, 15, 13, 45, 31);
  // Access and modification times are both set to the same moment, so whichever one the listing
  // packs is known.
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder_ / "fixo.txt").c_str(), times, 0), 0);

  std::vector<platform::DirectoryEntry> entries = Search("*.*", 0);
  // Byte order puts "Jogos Antigos" and "Palavras Cruzadas.pzl" ahead of the lowercase "fixo.txt".
  ASSERT_EQ(entries.size(), 3u);
  const platform::DirectoryEntry& folder = entries[0];
  EXPECT_EQ(folder.name, "Jogos Antigos");
  // The space is dropped from the base before the base is cut to six characters.
  EXPECT_EQ(folder.shortName, "JOGOSA~1");
  EXPECT_EQ(folder.attributes, platform::kFolderAttribute);
  EXPECT_EQ(folder.size, 0u);
  const platform::DirectoryEntry& puzzle = entries[1];
  EXPECT_EQ(puzzle.shortName, "PALAVR~1.PZL");
  EXPECT_EQ(puzzle.attributes, platform::kArchiveAttribute);
  EXPECT_EQ(puzzle.size, 1234u);
  const platform::DirectoryEntry& fixed = entries[2];
  EXPECT_EQ(fixed.shortName, "FIXO.TXT");
  // Removing owner write adds the read-only bit beside the archive bit.
  EXPECT_EQ(fixed.attributes, platform::kArchiveAttribute | platform::kReadOnlyAttribute);
  EXPECT_EQ(fixed.time, platform::PackDosTime(when));
}

TEST_F(DirectorySearchTest, ShortNamesDoNotDependOnThePattern) {
  MakeFile("palavras cruzadas 1.pzl");
  MakeFile("palavras cruzadas 2.pzl");
  // Only the second file matches the pattern, yet it keeps ~2 because short names are numbered
  // over the whole folder.
  std::vector<platform::DirectoryEntry> second = Search("*2*", 0);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].shortName, "PALAVR~2.PZL");
}

TEST_F(DirectorySearchTest, SizesBeyondThirtyTwoBitsStayLargest) {
  fs::path huge = MakeFile("enorme.bin", 0);
  std::error_code error;
  // 5ull << 30 is 5 GiB, beyond 32 bits. The test is skipped when the file system cannot make the
  // sparse file.
  fs::resize_file(huge, 5ull << 30, error);
  if (error) GTEST_SKIP() << "no sparse files here: " << error.message();
  std::vector<platform::DirectoryEntry> entries = Search("*.*", 0);
  ASSERT_EQ(entries.size(), 1u);
  // The size clamps to the largest 32-bit value instead of wrapping.
  EXPECT_EQ(entries[0].size, 0xFFFFFFFFu);
}

TEST_F(DirectorySearchTest, AFolderThatCannotBeReadGivesNothing) {
  fs::path file = MakeFile("arquivo.txt");
  // A missing folder and a path naming a plain file both give an empty optional, while a readable
  // folder with no match gives an empty list.
  EXPECT_FALSE(platform::SearchDirectory((folder_ / "nao-existe").string(), "*.*", 0).has_value());
  EXPECT_FALSE(platform::SearchDirectory(file.string(), "*.*", 0).has_value());
  EXPECT_TRUE(Search("*.pzl", 0).empty());
}

}  // namespace
