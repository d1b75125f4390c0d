// The diphone synthesizer against a voice database written by each test: every unit's
// samples hold one value of its own, so what reaches the audio device can be read back
// as the names of the units it was made of.
#include "engines/diphone/synthesizer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "console_fixture.h"
#include "listening_device.h"
#include "runtime/wave/wave_output.h"
#include "wave_files.h"

namespace {

using Names = std::vector<std::string>;
using wavetest::Bytes;

struct Unit {
  std::string name;
  uint16_t length;
};

// Every unit the tests use; each gets the sample value of its place in this list.
const std::vector<Unit> kUnits = {
    {"$A", 1000},     {"$ACIRC", 1000}, {"$ATIL", 1000}, {"$AW", 1000},  {"$AWCIRC", 1000}, {"$B", 10},
    {"$BA", 300},     {"$BACIRC", 600}, {"$BADA", 600},  {"$CA", 1000},  {"$D", 10},        {"$DA", 1000},
    {"$DACIRC", 600}, {"$DJA", 1000},   {"$I", 1000},    {"$KSA", 1000}, {"$MA", 1000},     {"$NN", 1000},
    {"$P", 1000},     {"$R", 1000},     {"$RA", 1000},   {"$RR", 1000},  {"$S", 1000},      {"$T", 1000},
    {"$TCHA", 1000},  {"$VA", 3956},    {"$XA", 65535},  {"$ZA", 30000},
};

struct LetterSound {
  std::string name;
  uint8_t value;
  Bytes file;
};

// Outside the noise burst's values (88-167), so both are told apart. Every sound played
// alone is at least 256 samples long: the wave output pads shorter blocks with silence.
constexpr uint8_t kCommaValue = 200;
constexpr uint8_t kLetterBValue = 201;

const std::vector<LetterSound>& LetterSounds() {
  using wavetest::Chunk;
  static const std::vector<LetterSound> sounds = {
      {"_44", kCommaValue, wavetest::WaveFile(1, 11025, 8, Bytes(300, kCommaValue))},
      {"_98", kLetterBValue,
       wavetest::Riff({Chunk("fmt ", wavetest::FormatBody(1, 11025, 8)), Chunk("LIST", Bytes(6, 'x')),
                       Chunk("data", Bytes(280, kLetterBValue))})},
      {"_46", 0, wavetest::WaveFile(1, 11025, 8, {})},
  };
  return sounds;
}

Bytes IndexRecord(uint8_t nameLength, std::string_view name, uint16_t length, uint32_t offset) {
  Bytes record(15, 0);
  record[0] = nameLength;
  std::copy(name.begin(), name.end(), record.begin() + 1);
  record[9] = static_cast<uint8_t>(length);
  record[10] = static_cast<uint8_t>(length >> 8);
  for (int i = 0; i < 4; ++i) record[11 + i] = static_cast<uint8_t>(offset >> (8 * i));
  return record;
}

class SynthesizerTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ResetWaveOutput();
    SetAudioDevice(std::make_unique<ListeningDevice>(&blocks_));
    ResetDiphoneSynthesizer();
    diphones_ = directory_ / "root/kirvas/som/difones";
    letters_ = directory_ / "root/kirvas/som/letras";
    InstallVoice();
    for (const LetterSound& sound : LetterSounds()) {
      if (sound.value != 0) names_[sound.value] = sound.name;
    }
    for (std::size_t i = 0; i < kUnits.size(); ++i) names_[ValueOf(i)] = kUnits[i].name;
  }

  void TearDown() override {
    DiphoneClose();
    ResetDiphoneSynthesizer();
    ResetWaveOutput();
    ConsoleTest::TearDown();
  }

  // The voice database, a minimal rules file, an empty dictionary and the letter sounds,
  // where the configuration's defaults point.
  void InstallVoice() {
    std::filesystem::create_directories(diphones_);
    std::filesystem::create_directories(letters_);
    WriteVoice(diphones_, "DIFONES2");
    WriteFile(diphones_ / "regras.rgr", "(A)=a\n");
    WriteFile(diphones_ / "portug.exc", "");
    for (const LetterSound& sound : LetterSounds()) WriteFile(letters_ / (sound.name + ".wav"), sound.file);
  }

  static uint8_t ValueOf(std::size_t unit) { return static_cast<uint8_t>(unit + 1); }

  static void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static void WriteFile(const std::filesystem::path& path, const std::string& text) {
    WriteFile(path, Bytes(text.begin(), text.end()));
  }

  static void WriteVoice(const std::filesystem::path& folder, const std::string& base) {
    Bytes index;
    Bytes data;
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
      const Unit& unit = kUnits[i];
      Bytes record = IndexRecord(static_cast<uint8_t>(unit.name.size()), unit.name, unit.length,
                                 static_cast<uint32_t>(data.size()));
      index.insert(index.end(), record.begin(), record.end());
      data.insert(data.end(), unit.length, ValueOf(i));
    }
    WriteFile(folder / (base + ".IND"), index);
    WriteFile(folder / (base + ".DIF"), data);
  }

  void Start() {
    ASSERT_EQ(DiphoneStart(), kDiphoneReady);
    DiphoneSetTiming(0, 0, 100);
    blocks_.clear();
  }

  // Every sample played, in order.
  Bytes Played() const {
    Bytes samples;
    for (const Bytes& block : blocks_) {
      samples.insert(samples.end(), block.begin(), block.end());
      // The wave output ends each block on the middle level; the test's units are
      // constant, so the sample before tells what it was.
      if (block.size() >= 2) samples.back() = block[block.size() - 2];
    }
    return samples;
  }

  // What was played, as runs of "name:samples". A unit cut short fades towards the middle
  // level: the fade counts with its run.
  Names Heard() const {
    Names heard;
    Bytes samples = Played();
    // A fade is two or more samples in a row, each nearer the middle than the one before; a
    // single step is the start of the next unit.
    auto closer = [&samples](std::size_t at) {
      return at < samples.size() && samples[at] != 128 && (samples[at] < 128) == (samples[at - 1] < 128) &&
             std::abs(int{samples[at]} - 128) < std::abs(int{samples[at - 1]} - 128);
    };
    for (std::size_t at = 0; at < samples.size();) {
      std::size_t end = at;
      while (end < samples.size() && samples[end] == samples[at]) ++end;
      std::size_t fade = 0;
      while (samples[at] != 128 && closer(end + fade)) ++fade;
      if (fade >= 2) {
        end += fade;
        // The block's last sample repeats the one before it (see Played).
        if (end < samples.size() && samples[end] == samples[end - 1] &&
            (end + 1 == samples.size() || samples[end + 1] != samples[end])) {
          ++end;
        }
      }
      uint8_t value = samples[at];
      std::string name = value == 128 ? "silence" : names_.count(value) ? names_.at(value) : "noise";
      heard.push_back(name + ":" + std::to_string(end - at));
      at = end;
    }
    return heard;
  }

  std::vector<std::size_t> BlockSizes() const {
    std::vector<std::size_t> sizes;
    for (const Bytes& block : blocks_) sizes.push_back(block.size());
    return sizes;
  }

  // The units looked up for a text, a missing one marked with "?".
  static Names Units(std::string_view text, bool punctuationAsSounds = false) {
    Names units;
    DiphoneListUnits(text, punctuationAsSounds, [&units](std::string_view unit, bool found) {
      units.push_back(std::string(unit) + (found ? "" : "?"));
    });
    return units;
  }

  std::filesystem::path diphones_;
  std::filesystem::path letters_;
  std::vector<Bytes> blocks_;
  std::map<uint8_t, std::string> names_;
};

TEST_F(SynthesizerTest, UnitsAreFoundByHalvingTheSortedIndex) {
  Start();
  struct Case {
    const char* text;
    Names units;
  };
  const Case cases[] = {
      {"a", {"$A"}},           // first
      {"zA", {"$ZA"}},         // last
      {"djA", {"$DJA"}},       // middle
      {"0", {"$0?"}},          // before the first
      {"zz", {"$ZZ?"}},        // after the last
      {"E", {"$E?"}},          // between two
      {"b", {"$B"}},           // a prefix of other names
      {"bAD", {"$BAD?"}},      // between a name and a longer one it begins
      {"badaS", {"$BADAS?"}},  // longer than the name it begins with
      {"Ba", {"$BA"}},         // names are looked up in upper case
  };
  for (const Case& c : cases) EXPECT_EQ(Units(c.text), c.units) << c.text;
}

TEST_F(SynthesizerTest, UnstressedUnitsAreCutDownToTheFloor) {
  Start();
  struct Case {
    int cut;
    int floor;
    const char* text;
    Names heard;
  };
  const Case cases[] = {
      {400, 0, "da", {"$DA:600"}},
      {400, 0, "ba", {}},
      {400, 350, "ba", {"$BA:300"}},
      {400, 700, "da", {"$DA:700"}},
      {400, 0, "dA", {"$DA:1000"}},
      {400, 0, "bA da", {"$BA:300", "$DA:600"}},  // cut again after the stressed syllable
      {400, 0, "a", {"$A:1000"}},                 // two-character names are never cut
      {400, 0, "i~", {"$I:900", "$NN:540"}},      // the nasal ending is cut as well
      {400, 0, "I~", {"$I:900", "$NN:540"}},      // even after a stressed vowel
      {-100, 0, "da", {"$DA:1000"}},              // never longer than the unit
  };
  for (const Case& c : cases) {
    blocks_.clear();
    DiphoneSetTiming(c.cut, c.floor, 100);
    DiphoneSpeak(c.text, false);
    EXPECT_EQ(Heard(), c.heard) << c.text << " cut " << c.cut << " floor " << c.floor;
  }
}

// A unit cut short ends on the middle level: at a crossing of its wave when one is near the cut,
// else faded, so the join to the next unit is no larger a step than the wave's own.
TEST_F(SynthesizerTest, AUnitCutShortEndsWithoutAClick) {
  constexpr double kPi = 3.14159265358979;
  Bytes sine(1000);
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] =
        static_cast<uint8_t>(128 + std::lround(100 * std::sin(2 * kPi * static_cast<double>(i) / 90.0)));
  Bytes steady(1000, 228);
  Bytes index;
  for (const Bytes& record : {IndexRecord(3, "$DA", 1000, 0), IndexRecord(3, "$TA", 1000, 1000)})
    index.insert(index.end(), record.begin(), record.end());
  Bytes data = sine;
  data.insert(data.end(), steady.begin(), steady.end());
  WriteFile(diphones_ / "DIFONES2.IND", index);
  WriteFile(diphones_ / "DIFONES2.DIF", data);
  Start();
  // The largest step between neighbouring samples of the sine.
  const int waveStep = static_cast<int>(std::lround(100 * 2 * kPi / 90.0)) + 1;
  struct Case {
    const char* text;
    int cut;
  };
  // 1000 - 378 = 622 samples end near the sine's trough, where it does not cross for 40 samples;
  // the steady unit never crosses and is faded.
  const Case cases[] = {{"da", 378}, {"da", 400}, {"da", 955}, {"ta", 400}, {"ta", 900}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " cut " + std::to_string(c.cut));
    blocks_.clear();
    DiphoneSetTiming(c.cut, 0, 100);
    DiphoneSpeak(c.text, false);
    Bytes samples = Played();
    ASSERT_FALSE(samples.empty());
    // The wave output pads the block with silence after the unit: that is the join.
    std::size_t last = samples.size() - 1;
    while (last > 0 && samples[last] == 128) --last;
    EXPECT_LE(std::abs(int{samples[last]} - 128), waveStep);
    for (std::size_t i = last - 40; i <= last; ++i) {
      EXPECT_LE(std::abs(int{samples[i]} - int{samples[i - 1]}), waveStep) << "sample " << i;
    }
    EXPECT_GE(static_cast<int>(last) + 1, 1000 - c.cut - 64)
        << "a unit is shortened by no more than a period";
  }
}

TEST_F(SynthesizerTest, MissingUnitsAreMadeOfSmallerOnes) {
  Start();
  struct Case {
    const char* text;
    Names heard;
  };
  const Case cases[] = {
      {"pa", {"$P:900", "$A:1000"}},
      {"a^", {"$ACIRC:1000"}},
      {"pa^", {"$P:900", "$ACIRC:1000"}},
      {"a~", {"$ATIL:1000"}},
      {"pa~", {"$P:810", "$ACIRC:900", "$NN:900"}},
      {"i~", {"$I:900", "$NN:900"}},
      {"rra", {"$RR:900", "$A:1000"}},
      {"_.", {}},  // a letter sound without samples plays nothing
  };
  for (const Case& c : cases) {
    blocks_.clear();
    DiphoneSpeak(c.text, true);
    EXPECT_EQ(Heard(), c.heard) << c.text;
  }
}

TEST_F(SynthesizerTest, AMissingShortUnitIsANoiseBurst) {
  Start();
  DiphoneSpeak("k", false);
  Bytes samples = Played();
  ASSERT_EQ(samples.size(), 300u);
  for (uint8_t sample : samples) {
    EXPECT_GE(sample, 88);
    EXPECT_LE(sample, 167);
  }
}

TEST_F(SynthesizerTest, WordsAreSplitIntoChunks) {
  Start();
  struct Case {
    const char* text;
    Names units;
  };
  const Case cases[] = {
      {"tra", {"$T", "$RA"}},
      {"djA", {"$DJA"}},
      {"tcha", {"$TCHA"}},
      {"ksa", {"$KSA"}},
      {"carr", {"$CA", "$RR"}},
      {"mar", {"$MA", "$R"}},
      {"bas", {"$BA", "$S"}},
      {"as", {"$A", "$S"}},
      {"_s", {"_115?"}},
      {"baw", {"$BA", "$AW"}},
      {"a^w", {"$AWCIRC"}},
      {"ba^w", {"$BACIRC", "$AWCIRC"}},
      {"ba~w", {"$BACIRC", "$AWTIL?", "$AWCIRC", "$NN"}},
      {"~w", {"$WTIL?", "$WCIRC?", "$NN"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Units(c.text), c.units) << c.text;
}

TEST_F(SynthesizerTest, ShorteningFactorsOfTheSplit) {
  Start();
  struct Case {
    const char* text;
    Names heard;
  };
  const Case cases[] = {
      {"baw", {"$BA:180", "$AW:1000"}},
      {"ba^w", {"$BACIRC:360", "$AWCIRC:1000"}},
      {"as", {"$A:700", "$S:1000"}},
  };
  for (const Case& c : cases) {
    blocks_.clear();
    DiphoneSpeak(c.text, false);
    EXPECT_EQ(Heard(), c.heard) << c.text;
  }
}

TEST_F(SynthesizerTest, TokensEndAtBlanksBracketsAndLateSlashes) {
  Start();
  struct Case {
    int gap;
    const char* text;
    Names heard;
  };
  const Case cases[] = {
      {100, "[ba^da^ba^/da]", {"$BACIRC:600", "$DACIRC:600", "$BACIRC:600", "silence:100", "$DA:1000"}},
      {100, "[ba^da^ba/da]", {"$BACIRC:600", "$DACIRC:600", "$BADA:600"}},
      {100, "[ba^/da]", {"$BACIRC:600", "$DA:1000"}},
      {100, "[ba][da]", {"$BA:300", "silence:100", "$DA:1000"}},
      {250, "[ba][da]", {"$BA:300", "silence:200", "$DA:1000"}},
      {100, "ba da", {"$BA:300", "$DA:1000"}},
      {100, "[da]", {"$DA:1000"}},
  };
  for (const Case& c : cases) {
    blocks_.clear();
    DiphoneSetTiming(0, 0, c.gap);
    DiphoneSpeak(c.text, false);
    EXPECT_EQ(Heard(), c.heard) << c.text;
  }
}

TEST_F(SynthesizerTest, TokensHoldFortyCharactersAndLiteralSpecialSounds) {
  Start();
  auto repeated = [](const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
  };
  auto alternating = [](int pairs) {
    Names units;
    for (int i = 0; i < pairs; ++i) units.insert(units.end(), {"$B", "$D"});
    units.push_back("$BA");
    return units;
  };
  struct Case {
    std::string text;
    Names units;
  };
  const Case cases[] = {
      {repeated("bd", 14) + "ba", alternating(14)},
      {repeated("bd", 19) + "ba" + "ddddd", alternating(19)},
      {"_ ", {"_32?"}},
      {"_]", {"_93?"}},
      {"a|", {"_84?"}},
      {"[a b]", {"$A", "$B"}},
      {"_", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Units(c.text), c.units) << c.text;
}

TEST_F(SynthesizerTest, PunctuationIsSilenceUnlessAskedForItsSound) {
  Start();
  struct Case {
    const char* text;
    bool punctuationAsSounds;
    Names heard;
  };
  const Case cases[] = {
      {"_,", false, {"silence:4000"}}, {"_.", false, {"silence:8000"}},     {"_:", false, {"silence:8000"}},
      {"_;", false, {"silence:6000"}}, {"[ /_,]", false, {"silence:4000"}}, {"_,", true, {"_44:300"}},
      {"_b", false, {"_98:280"}},
  };
  for (const Case& c : cases) {
    blocks_.clear();
    DiphoneSpeak(c.text, c.punctuationAsSounds);
    EXPECT_EQ(Heard(), c.heard) << c.text << " " << c.punctuationAsSounds;
  }
}

TEST_F(SynthesizerTest, AFullBufferIsPlayedBeforeItOverflows) {
  Start();
  auto repeated = [](const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
  };
  struct Case {
    std::string text;
    std::vector<std::size_t> blocks;
    Names heard;
  };
  const Case cases[] = {
      {"zA zA zA", {60000, 30000}, {"$ZA:90000"}},
      {"zA zA vA", {60000, 3956}, {"$ZA:60000", "$VA:3956"}},  // a buffer filled to the end plays first
      {"xA", {63956}, {"$XA:63956"}},                          // a unit longer than the buffer is cut
      {repeated("da ", 100), {63000, 37000}, {"$DA:100000"}},
  };
  for (const Case& c : cases) {
    blocks_.clear();
    DiphoneSpeak(c.text, false);
    EXPECT_EQ(BlockSizes(), c.blocks) << c.text;
    EXPECT_EQ(Heard(), c.heard) << c.text;
  }
}

TEST_F(SynthesizerTest, ListingUnitsPlaysNothing) {
  Start();
  EXPECT_EQ(Units("[pa]/_,"), (Names{"$PA?", "$P", "$A"}));
  EXPECT_EQ(Units("_,", true), (Names{"_44"}));
  EXPECT_TRUE(blocks_.empty());
}

TEST_F(SynthesizerTest, IndexRecordsOutsideTheDataAreMissingUnits) {
  Bytes index;
  for (const Bytes& record : {IndexRecord(2, "$A", 1000, 0), IndexRecord(3, "$BA", 500, 1501),
                              IndexRecord(3, "$DA", 1000, 1000), IndexRecord(8, "$MAMAMAM", 10, 1995)}) {
    index.insert(index.end(), record.begin(), record.end());
  }
  index.insert(index.end(), 7, 'x');  // part of a record
  Bytes data(2000, ValueOf(0));
  std::fill(data.begin() + 1000, data.end(), ValueOf(11));
  WriteFile(diphones_ / "DIFONES2.IND", index);
  WriteFile(diphones_ / "DIFONES2.DIF", data);
  Start();

  EXPECT_EQ(Units("ba"), (Names{"$BA?", "$B?", "$A"}));
  EXPECT_EQ(Units("mamamaM"), (Names{"$MAMAMAM?"})) << "it runs past the end of the data";
  EXPECT_EQ(Units("da"), (Names{"$DA"}));
  DiphoneSpeak("dA", false);
  EXPECT_EQ(Heard(), (Names{"$DA:1000"})) << "a unit ending with the data file is read";
}

TEST_F(SynthesizerTest, StartReportsWhatIsMissing) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int code;
  };
  const Case cases[] = {
      {"everything there", [] {}, kDiphoneReady},
      {"folders ending in a backslash",
       [this] {
         WriteConfig(
             "[TRADUTOR]\ndirLetras=c:\\kirvas\\som\\letras\\\nDIRDIFONES=c:\\kirvas\\som\\difones\\\n");
       },
       kDiphoneReady},
      {"another voice",
       [this] {
         WriteVoice(diphones_, "OUTRA");
         SetDiphoneVoice("OUTRA");
       },
       kDiphoneReady},
      {"a voice name cut to eight characters",
       [this] {
         WriteVoice(diphones_, "OUTRAVOZ");
         SetDiphoneVoice("OUTRAVOZES");
       },
       kDiphoneReady},
      {"a voice that is not there", [] { SetDiphoneVoice("NENHUMA"); }, kDiphoneVoiceMissing},
      {"a diphone folder without the index",
       [this] {
         fs::create_directories(directory_ / "root/vazio");
         WriteConfig("[TRADUTOR]\nDIRDIFONES=c:\\vazio\n");
       },
       kDiphoneVoiceMissing},
      {"no diphone folder", [this] { WriteConfig("[TRADUTOR]\nDIRDIFONES=c:\\nada\n"); },
       kDiphoneVoiceMissing},
      {"no letters folder", [this] { WriteConfig("[TRADUTOR]\ndirLetras=c:\\nada\n"); },
       kDiphoneVoiceMissing},
      {"no data file", [this] { fs::remove(diphones_ / "DIFONES2.DIF"); }, kDiphoneVoiceMissing},
      {"no rules", [this] { fs::remove(diphones_ / "regras.rgr"); }, kDiphoneRulesMissing},
      {"no exceptions", [this] { fs::remove(diphones_ / "portug.exc"); }, kDiphoneRulesMissing},
      // A damaged database is refused at the start rather than heard as noise or silence.
      {"an empty index", [this] { WriteFile(diphones_ / "DIFONES2.IND", Bytes{}); }, kDiphoneVoiceMissing},
      {"an index of random bytes",
       [this] {
         Bytes random(15 * 40);
         for (std::size_t i = 0; i < random.size(); ++i)
           random[i] = static_cast<uint8_t>((i * 7919 + 13) % 251);
         WriteFile(diphones_ / "DIFONES2.IND", random);
       },
       kDiphoneVoiceMissing},
      {"an index out of order",
       [this] {
         Bytes index = IndexRecord(3, "$DA", 10, 0);
         Bytes first = IndexRecord(2, "$A", 10, 0);
         index.insert(index.end(), first.begin(), first.end());
         WriteFile(diphones_ / "DIFONES2.IND", index);
       },
       kDiphoneVoiceMissing},
      {"a name longer than eight characters",
       [this] { WriteFile(diphones_ / "DIFONES2.IND", IndexRecord(9, "$MAMAMAMA", 10, 0)); },
       kDiphoneVoiceMissing},
      {"an empty data file", [this] { WriteFile(diphones_ / "DIFONES2.DIF", Bytes{}); },
       kDiphoneVoiceMissing},
      // Reading these fails or never ends: each is a missing file, never an exception or a hang.
      {"a folder as the index",
       [this] {
         fs::remove(diphones_ / "DIFONES2.IND");
         fs::create_directory(diphones_ / "DIFONES2.IND");
       },
       kDiphoneVoiceMissing},
      {"a folder as the data file",
       [this] {
         fs::remove(diphones_ / "DIFONES2.DIF");
         fs::create_directory(diphones_ / "DIFONES2.DIF");
       },
       kDiphoneVoiceMissing},
      {"an endless index",
       [this] {
         fs::remove(diphones_ / "DIFONES2.IND");
         fs::create_symlink("/dev/zero", diphones_ / "DIFONES2.IND");
       },
       kDiphoneVoiceMissing},
      {"a pipe as the rules",
       [this] {
         fs::remove(diphones_ / "regras.rgr");
         ASSERT_EQ(mkfifo((diphones_ / "regras.rgr").c_str(), 0600), 0);
       },
       kDiphoneRulesMissing},
      {"endless exceptions",
       [this] {
         fs::remove(diphones_ / "portug.exc");
         fs::create_symlink("/dev/zero", diphones_ / "portug.exc");
       },
       kDiphoneRulesMissing},
  };
  for (const Case& c : cases) {
    DiphoneClose();
    SetDiphoneVoice("");
    WriteConfig("");
    for (const char* name : {"DIFONES2.IND", "DIFONES2.DIF", "regras.rgr", "portug.exc"})
      fs::remove_all(diphones_ / name);
    InstallVoice();
    c.prepare();
    blocks_.clear();
    EXPECT_EQ(DiphoneStart(), c.code) << c.what;
    DiphoneSetTiming(0, 0, 100);
    DiphoneSpeak("da", false);
    EXPECT_EQ(Heard(), c.code == kDiphoneReady ? Names{"$DA:1000"} : Names{}) << c.what;
  }
}

TEST_F(SynthesizerTest, AClosedVoiceIsSilentUntilStartedAgain) {
  Start();
  DiphoneClose();
  DiphoneSpeak("da", false);
  EXPECT_TRUE(blocks_.empty());
  EXPECT_EQ(DiphoneStart(), kDiphoneReady);
  DiphoneSpeak("dA", false);
  EXPECT_EQ(Heard(), (Names{"$DA:1000"}));
}

TEST(DiphoneVoice, NamesAreCutToEightCharactersAndEmptyMeansTheDefault) {
  ResetDiphoneSynthesizer();
  EXPECT_EQ(DiphoneVoice(), "DIFONES2");
  SetDiphoneVoice("VOZNOVA12");
  EXPECT_EQ(DiphoneVoice(), "VOZNOVA1");
  SetDiphoneVoice("");
  EXPECT_EQ(DiphoneVoice(), "DIFONES2");
  ResetDiphoneSynthesizer();
}

}  // namespace
