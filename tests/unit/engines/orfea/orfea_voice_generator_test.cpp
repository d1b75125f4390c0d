// The generator of Orfea's voice: the levels where units meet, the pair list it writes with
// the database, and the files in the data folder it may and may not replace.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engines/orfea/prosody.h"
#include "engines/sonira_mbrola/diphone_database.h"
#include "tests/test_folder.h"
#include "tools/orfea/voice/voice_generator.h"
#include "tools/recordings/manifest.h"

namespace {

namespace fs = std::filesystem;
using namespace orfea_voice;
using recordings::Signal;

// --- Levels ----------------------------------------------------------------------------

// A unit whose left part is a tone at `left` amplitude and right part at `right`.
Unit ToneUnit(const std::string& a, const std::string& b, double left, double right) {
  // Builds 3200 samples of a 200 Hz sine at kRate with the boundary at sample 1600, at amplitude
  // `left` before it and `right` from it on. Each edge therefore has a known level before Level
  // runs.
  Unit unit;
  unit.pair = {a, b};
  unit.boundary = 1600;
  for (std::size_t i = 0; i < 3200; ++i) {
    const double amplitude = i < unit.boundary ? left : right;
    unit.samples.push_back(amplitude *
                           std::sin(2.0 * 3.14159265358979 * 200.0 * static_cast<double>(i) / kRate));
  }
  return unit;
}

// Amplitude ratio in decibels; a ratio of 1.122 is about 1 dB.
double Decibels(double ratio) { return 20.0 * std::log10(ratio); }

TEST(OrfeaVoiceLevels, APhonemeIsEquallyLoudAtEveryEdgeItHas) {
  std::vector<Unit> units = {
      ToneUnit("a", "m", 0.30, 0.05), ToneUnit("m", "a", 0.10, 0.20), ToneUnit("m", "i", 0.02, 0.10),
      ToneUnit("i", "m", 0.15, 0.08), ToneUnit("a", "i", 0.25, 0.05), ToneUnit("i", "a", 0.12, 0.40),
      ToneUnit("a", "_", 0.30, 0.0),  ToneUnit("_", "a", 0.0, 0.20),  ToneUnit("p", "a", 0.01, 0.35),
      ToneUnit("a", "p", 0.22, 0.0),
  };
  // Level changes the units in place, and every check below reads the leveled samples.
  Level(units);
  std::map<std::string, std::vector<double>> edges;
  double peak = 0.0;
  for (const Unit& unit : units) {
    for (bool left : {true, false}) {
      const std::string& phoneme = left ? unit.pair.left : unit.pair.right;
      // "_" and "p" are left out here because pauses and stops are checked on their own below.
      if (phoneme != "_" && phoneme != "p") edges[phoneme].push_back(EdgeRms(unit, left));
    }
    peak = std::max(peak, recordings::Peak(unit.samples));
  }
  for (const auto& [phoneme, levels] : edges) {
    const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
    // Within 1 dB means a phoneme's loudest edge is less than about 1.122 times its quietest.
    EXPECT_LT(Decibels(*high / *low), 1.0) << phoneme;
  }
  EXPECT_LE(peak, 0.95);
  EXPECT_GT(peak, 0.1);
  // A pause stays silent, and the burst of a stop takes the gain of the vowel after it.
  EXPECT_EQ(EdgeRms(units[7], true), 0.0);
  // The left edge of p-a over its right edge still equals 0.01 / 0.35, about 0.029, to within
  // 0.001.
  EXPECT_NEAR(EdgeRms(units[8], true) / EdgeRms(units[8], false), 0.01 / 0.35, 1e-3);
}

TEST(OrfeaVoiceLevels, TheGainMovesSmoothlyBetweenTheEdges) {
  // Every other unit has m four times as loud as the first one does.
  std::vector<Unit> units = {ToneUnit("a", "m", 0.2, 0.2), ToneUnit("m", "a", 0.8, 0.2),
                             ToneUnit("m", "i", 0.8, 0.2), ToneUnit("a", "a", 0.2, 0.2)};
  Level(units);
  const Signal& samples = units[0].samples;
  // Unit 0 starts with equal edges; after leveling its m edge is four times its a edge. The gain
  // must therefore change inside the unit, from the one a takes to the one m takes.
  EXPECT_NEAR(EdgeRms(units[0], false) / EdgeRms(units[0], true), 4.0, 0.01);
  // No sample-to-sample change larger than the loudest part of the sine makes by itself.
  double largest = 0.0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  // A sine of amplitude A changes by at most A * 2π * 200 / kRate from one sample to the next. A
  // sudden step in gain would exceed that bound, and 5 percent above it is allowed.
  const double slope = 2.0 * 3.14159265358979 * 200.0 / kRate;  // largest step of a unit sine
  EXPECT_LT(largest, slope * recordings::Peak(samples) * 1.05);
}

// --- Checksums -------------------------------------------------------------------------

TEST(OrfeaVoiceChecksums, Sha256AsSha256sumWritesIt) {
  struct Case {
    std::string_view text;
    std::string_view sum;
  };
  // The empty input, three bytes, and 56 bytes. The last, with the padding's 1 byte and 8-byte
  // length (65 in all), no longer fits one 64-byte block.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(c.text.data()), c.text.size())), c.sum)
        << c.text;
  }
}

// --- The files in the data folder -------------------------------------------------------

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteText(const fs::path& file, std::string_view text) {
  // Folders are made first, so paths deep inside a fresh root can be written.
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The pairs a pair list names, comments left out.
std::set<std::string> ListedPairs(const std::string& text) {
  std::set<std::string> pairs;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // The result is a set, so order and repeated lines do not count.
    if (!line.empty() && line[0] != ';') pairs.insert(line);
  }
  return pairs;
}

class OrfeaVoiceFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test is skipped, with the reason given, when recordings::Voice::Open fails. The folder is
    // made only afterwards, so a skipped test makes none.
    if (std::string problem; !recordings::Voice::Open(problem)) GTEST_SKIP() << problem;
    folder_.emplace();
    root_ = folder_->path();
  }
  // TheDatabaseHoldsTheUnitsThePairListNames loads the pair list into the engine's shared state,
  // which must not reach other tests.
  void TearDown() override { orfea::clearDefinitions(); }

  RunReport Generate(std::vector<std::string_view> names) {
    RunOptions options;
    options.root = root_;
    for (std::string_view name : names) options.pairs.push_back(*ParsePair(name));
    return orfea_voice::Run(options);
  }

  fs::path Database() const { return root_ / kDatabasePath; }
  fs::path Definitions() const { return root_ / kDefinitionsPath; }

  std::optional<TestFolder> folder_;
  fs::path root_;
};

TEST_F(OrfeaVoiceFilesTest, TheDatabaseHoldsTheUnitsThePairListNames) {
  const RunReport report = Generate({"_-a", "a-k", "k-a", "a-_", "_-_"});
  ASSERT_TRUE(report.problem.empty()) << report.problem;
  EXPECT_TRUE(report.written);
  // One unit per pair asked for, and unspoken stays empty.
  EXPECT_EQ(report.units, 5);
  EXPECT_TRUE(report.unspoken.empty());

  std::string error;
  const std::optional<sonira_mbrola::Database> database = sonira_mbrola::LoadDatabase(Database(), error);
  ASSERT_TRUE(database) << error;
  EXPECT_EQ(database->sampleRate, 16000u);
  EXPECT_NEAR(database->basePitch, report.basePitch, 0.5);
  std::set<std::string> held;
  for (const sonira_mbrola::Diphone& unit : database->units) held.insert(unit.left + "-" + unit.right);
  EXPECT_EQ(held, (std::set<std::string>{"_-a", "a-k", "k-a", "a-_", "_-_"}));
  EXPECT_EQ(ListedPairs(ReadText(Definitions())), held);

  // The engine reads the list as the pairs it may join.
  ASSERT_TRUE(orfea::loadDefinitions(Definitions().string()));
  // The engine's copy is upper-cased and sorted.
  EXPECT_EQ(orfea::Prosody().diphones, (std::vector<std::string>{"A-K", "A-_", "K-A", "_-A", "_-_"}));
}

TEST_F(OrfeaVoiceFilesTest, ASecondRunDoesNothingAndTheUsersDatabaseIsKept) {
  ASSERT_TRUE(Generate({"_-a", "a-_"}).written);
  // Asking for the same pairs a second time writes nothing.
  EXPECT_TRUE(Generate({"_-a", "a-_"}).upToDate);

  const std::string list = ReadText(Definitions());
  // A database the generator did not write stands for the user's own. A run that asks for a new
  // pair must leave both it and its list as they are.
  WriteText(Database(), "the user's own voice");
  const RunReport kept = Generate({"_-a", "a-_", "a-a"});
  EXPECT_TRUE(kept.keptUsersDatabase);
  EXPECT_FALSE(kept.written);
  EXPECT_EQ(ReadText(Database()), "the user's own voice");
  EXPECT_EQ(ReadText(Definitions()), list) << "the list belongs to the user's database";
}

TEST_F(OrfeaVoiceFilesTest, APairListCopiedInEarlierIsReplacedOneTheUserChangedIsKept) {
  // "abc" and its SHA-256, as the data folder's copier records what it copied.
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  // A record for another file, which must survive every case.
  const std::string other = "0000000000000000000000000000000000000000000000000000000000000000 kirvas/x.pro";
  struct Case {
    std::string_view name;
    std::string_view onDisk;
    std::string shippedRecord;
    bool replaced;
  };
  // The list on disk is replaced only when a record in the shipped-files list names it with the
  // sum of its present bytes. "abd" no longer matches that sum, and without a record the file
  // counts as the user's.
  const Case cases[] = {
      {"copied and unchanged", "abc", abc + " kirvas/orfeatts/portug.dfn", true},
      {"copied, then changed by the user", "abd", abc + " kirvas/orfeatts/portug.dfn", false},
      {"never copied: the user's own", "abc", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty root.
    fs::remove_all(root_);
    WriteText(Definitions(), c.onDisk);
    WriteText(root_ / kShippedName, other + "\n" + (c.shippedRecord.empty() ? "" : c.shippedRecord + "\n"));

    const RunReport report = Generate({"_-a", "a-_"});
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_TRUE(fs::exists(Database()));
    EXPECT_EQ(report.keptUsersDefinitions, !c.replaced);
    if (c.replaced) {
      EXPECT_EQ(ListedPairs(ReadText(Definitions())), (std::set<std::string>{"_-a", "a-_"}));
      EXPECT_EQ(ReadText(root_ / kShippedName), other + "\n") << "the copier no longer owns it";
      // Now the generator's own: a later run with other pairs replaces it again.
      Generate({"_-a", "a-_", "a-a"});
      EXPECT_EQ(ListedPairs(ReadText(Definitions())), (std::set<std::string>{"_-a", "a-_", "a-a"}));
    } else {
      EXPECT_EQ(ReadText(Definitions()), c.onDisk);
      EXPECT_EQ(ReadText(root_ / kShippedName),
                other + "\n" + (c.shippedRecord.empty() ? "" : c.shippedRecord + "\n"));
    }
  }
}

}  // namespace
