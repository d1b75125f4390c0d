// The Orfea engine and its driver against a stand-in synthesizer library that logs every
// call and answers scripted samples.
#include "engines/orfea/orfea_engine.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <numeric>

#include "console_fixture.h"
#include "engines/orfea/letter_rules.h"
#include "engines/orfea/orfea_driver.h"
#include "engines/orfea/prosody.h"
#include "engines/orfea/front_end.h"
#include "fuzz/orfea_rules.h"
#include "listening_device.h"
#include "platform/system/codepage.h"
#include "runtime/config/config.h"
#include "runtime/wave/wave_output.h"

namespace {

using ::testing::Contains;
using ::testing::Each;
using ::testing::EndsWith;
using ::testing::Le;
using ::testing::Not;
using ::testing::SizeIs;
using ::testing::StartsWith;
using wavetest::Bytes;

// Audio goes to blocks_ through the listening device. The rule files and a small database file br4
// are written under the root's kirvas/orfeatts folder. The test also opens the library named by
// MBROLA_STANDIN itself, so its script and log functions can be reached through dlsym. Every test
// starts with 800 samples a line and none at the flush.
class OrfeaEngineTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    SetAudioDevice(std::make_unique<ListeningDevice>(&blocks_));
    orfea::ResetAbbreviations();
    orfea::ResetLetterRules();
    orfea::ResetProsody();
    rules_ = directory_ / "root/kirvas/orfeatts";
    std::filesystem::create_directories(rules_);
    orfea_fixture::WriteRules(rules_.string());
    // The stand-in takes any database; the engine opens only one it finds.
    std::ofstream(rules_ / "br4") << "voice";
    // Held open by the test, the stand-in keeps its log while the engine frees it.
    standin_ = dlopen(MBROLA_STANDIN, RTLD_NOW);
    // A fatal failure here ends SetUp and gtest skips the test body. TearDown still checks
    // standin_ for null.
    ASSERT_NE(standin_, nullptr);
    Script(800, 0);
    engine_.setLibrary(MBROLA_STANDIN);
  }

  void TearDown() override {
    // The engine is closed before the rule tables are reset and before the test's own handle to
    // the library is dropped.
    engine_.close();
    orfea::ResetAbbreviations();
    orfea::ResetLetterRules();
    orfea::ResetProsody();
    if (standin_ != nullptr) dlclose(standin_);
    ConsoleTest::TearDown();
  }

  // Samples are 16-bit, so a line of 800 samples yields 1600 bytes and a line of 1000 yields 2000.
  // failingLine gives the start of a line whose write fails, as "k " does below. An initResult of
  // -1 makes the voice be refused.
  void Script(int samplesPerLine, int samplesOnFlush, int initResult = 0, const char* failingLine = "") {
    auto script = reinterpret_cast<void (*)(int, int, int, const char*)>(dlsym(standin_, "standin_script"));
    script(samplesPerLine, samplesOnFlush, initResult, failingLine);
  }

  // Copies every logged entry, in order, through standin_log_size and standin_log_entry.
  std::vector<std::string> Log() const {
    auto size = reinterpret_cast<int (*)()>(dlsym(standin_, "standin_log_size"));
    auto entry = reinterpret_cast<const char* (*)(int)>(dlsym(standin_, "standin_log_entry"));
    std::vector<std::string> log;
    for (int i = 0; i < size(); ++i) log.emplace_back(entry(i));
    return log;
  }

  // The log from the first call after opening.
  std::vector<std::string> SpeakingLog() const {
    std::vector<std::string> log = Log();
    auto start = std::find(log.begin(), log.end(), "noerror 1");
    return start == log.end() ? log : std::vector<std::string>(start + 1, log.end());
  }

  bool Open() { return engine_.open("br4", orfea::ruleFilePaths(rules_.string(), "portug")); }

  // Lets the wave output play everything queued.
  void Drain() {
    while (WaveBusy()) Pause(50);
  }

  // Counts every logged write, empty lines included. The byte totals below are taken as this count
  // times one line's scripted samples.
  std::size_t WrittenLines() const {
    std::vector<std::string> log = Log();
    return std::count_if(log.begin(), log.end(), [](const std::string& entry) { return entry.starts_with("write "); });
  }

  std::vector<Bytes> blocks_;
  std::filesystem::path rules_;
  void* standin_ = nullptr;
  orfea::OrfeaEngine engine_;
};

TEST_F(OrfeaEngineTest, BlankTextReachesNothingAndSucceeds) {
  ASSERT_TRUE(Open());
  std::size_t before = Log().size();
  // Blank text still returns true, and the library log does not grow.
  EXPECT_TRUE(engine_.speak(" \t  "));
  EXPECT_EQ(Log().size(), before);
  EXPECT_TRUE(blocks_.empty());
}

TEST_F(OrfeaEngineTest, LinesGoOutWithLineEndsAfterAResetAndAreFlushedAfterTheLast) {
  ASSERT_TRUE(Open());
  engine_.setFactors(0.8, 1.0);
  EXPECT_TRUE(engine_.speak("casa"));
  std::vector<std::string> log = SpeakingLog();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "reset");
  EXPECT_EQ(log.back(), "flush");
  EXPECT_THAT(log, Contains("write k 80 50 126\r\n"));
  // Between the reset and the flush, every entry ends in CR LF. The i+2 bound leaves out the entry
  // just before the flush, the one empty write the synthesizer is given.
  for (std::size_t i = 1; i + 1 < log.size(); ++i) {
    EXPECT_THAT(log[i], EndsWith("\r\n"));
    // Words end with empty lines the synthesizer is not given, but for the last one.
    if (i + 2 < log.size()) {
      EXPECT_NE(log[i], "write \r\n");
    }
  }
}

TEST_F(OrfeaEngineTest, AShortTailIsPaddedWithSilence) {
  // No samples per line and 50 at the flush give 100 bytes. They arrive as one 256-byte block
  // whose bytes from 100 on are zero.
  Script(0, 50);
  ASSERT_TRUE(Open());
  EXPECT_TRUE(engine_.speak("casa"));
  Drain();
  ASSERT_THAT(blocks_, SizeIs(1));
  ASSERT_THAT(blocks_[0], SizeIs(256));
  EXPECT_NE(blocks_[0][0] | blocks_[0][1], 0);
  EXPECT_TRUE(std::all_of(blocks_[0].begin() + 100, blocks_[0].end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(OrfeaEngineTest, SamplesArePlayedInBlocksOfHalfASecondToOneSecondUnchanged) {
  // 6000 bytes a line, then two reads of 32000 and 8000 bytes at the flush.
  Script(3000, 20000);
  ASSERT_TRUE(Open());
  // These are set so that the byte total below can show the samples were played without them.
  Wave().speedUp = true;
  Wave().shorten = true;
  EXPECT_TRUE(engine_.speak("casa casa casa casa. Casa de casa."));
  // The playback modifiers come back as they were.
  EXPECT_TRUE(Wave().speedUp);
  EXPECT_TRUE(Wave().shorten);
  Wave().speedUp = false;
  Wave().shorten = false;
  Drain();
  std::vector<std::size_t> sizes;
  for (const Bytes& block : blocks_) sizes.push_back(block.size());
  EXPECT_THAT(sizes, Each(Le(32000u)));
  EXPECT_THAT(sizes, Contains(32000u));
  // 12000 bytes is two lines of 6000.
  EXPECT_THAT(sizes, Contains(12000u));
  // Neither sped up nor shortened: every sample arrives as it was made.
  std::size_t nonEmpty = WrittenLines();
  // The total is lines × 6000, plus the 40000 bytes of the 20000 samples given at the flush.
  EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), std::size_t{0}), nonEmpty * 6000 + 40000);
}

TEST_F(OrfeaEngineTest, ASynthesizerErrorResetsItAndTheRestIsSpoken) {
  // Every write of a line starting with "k " fails. speak returns false but goes on with the rest.
  Script(800, 0, 0, "k ");
  ASSERT_TRUE(Open());
  EXPECT_FALSE(engine_.speak("casa casa"));
  std::vector<std::string> log = SpeakingLog();
  auto failed = std::find_if(log.begin(), log.end(), [](const std::string& e) { return e.starts_with("write k "); });
  ASSERT_NE(failed, log.end());
  ASSERT_NE(failed + 1, log.end());
  // A reset follows the failed write at once, and the text still ends in a flush that yields
  // audio.
  EXPECT_EQ(*(failed + 1), "reset");
  EXPECT_EQ(log.back(), "flush");
  Drain();
  EXPECT_FALSE(blocks_.empty());
}

TEST_F(OrfeaEngineTest, AFailedReadResetsTheSynthesizerAndTheNextLinesAreSpoken) {
  ASSERT_TRUE(Open());
  // From here the library fails its reads, as set through standin_fail_reads.
  reinterpret_cast<void (*)(int)>(dlsym(standin_, "standin_fail_reads"))(1);
  EXPECT_FALSE(engine_.speak("casa casa"));
  std::vector<std::string> log = SpeakingLog();
  auto fault = std::find(log.begin(), log.end(), "read fault");
  ASSERT_NE(fault, log.end());
  ASSERT_NE(fault + 1, log.end());
  EXPECT_EQ(*(fault + 1), "reset");
  Drain();
  // Each line of 800 samples is 1600 bytes.
  std::size_t played = 0;
  for (const Bytes& block : blocks_) played += block.size();
  // The first line's samples were dropped by the reset; every later line's arrive.
  EXPECT_EQ(played, (WrittenLines() - 1) * 1600);
}

TEST_F(OrfeaEngineTest, FileModeWritesAWaveFileWhoseHeaderCloseCompletes) {
  std::string path = (directory_ / "speech.wav").string();
  // The output file is set before Open, so opening creates the file and writes its header, and a
  // write failure there refuses the voice.
  engine_.setOutputFile(path);
  Script(1000, 0);
  ASSERT_TRUE(Open());
  EXPECT_TRUE(engine_.speak("casa"));
  // Nothing is queued on the wave output in file mode, so the engine is idle as soon as speak
  // returns.
  EXPECT_FALSE(engine_.isBusy());
  EXPECT_TRUE(blocks_.empty());
  engine_.close();
  std::ifstream in(path, std::ios::binary);
  Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 44u);
  auto u32 = [&](std::size_t at) {
    return static_cast<uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | file[at + 3] << 24);
  };
  // The header is 44 bytes, and each line's 1000 samples add 2000 bytes. Offset 4 holds file size
  // minus 8, offset 40 the data size (file size minus 44), and offset 24 the 16000 sample rate;
  // close completes these fields.
  EXPECT_EQ(file.size() - 44, WrittenLines() * 2000);
  EXPECT_EQ(u32(4), file.size() - 8);
  EXPECT_EQ(u32(40), file.size() - 44);
  EXPECT_EQ(u32(24), 16000u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
}

TEST_F(OrfeaEngineTest, AnOutputFileThatCannotBeWrittenRefusesTheVoice) {
  struct Case {
    std::string path;
    std::string reason;
  };
  // A file that cannot be created gives no reason; one whose header cannot be written does.
  for (const Case& c : {Case{(directory_ / "no-folder" / "speech.wav").string(), ""},
                        Case{"/dev/full", "Arquivo de sa\xED" "da n\xE3o pode ser criado"}}) {
    // /dev/full opens but refuses every write, so only the header write fails and a reason is set.
    SCOPED_TRACE(c.path);
    engine_.setOutputFile(c.path);
    EXPECT_FALSE(Open());
    EXPECT_EQ(engine_.lastError(), c.reason);
    engine_.close();
  }
}

TEST_F(OrfeaEngineTest, LibrariesThatCannotServeAreRefused) {
  struct Case {
    const char* library;
    int initResult;
  };
  // A library that lacks a needed function, one that does not load, and one whose init is scripted
  // to -1 are all refused with an empty lastError.
  for (const Case& c : {Case{MBROLA_STANDIN_INCOMPLETE, 0}, Case{"libno-such-mbrola.so", 0}, Case{MBROLA_STANDIN, -1}}) {
    SCOPED_TRACE(c.library);
    Script(800, 0, c.initResult);
    engine_.setLibrary(c.library);
    EXPECT_FALSE(Open());
    EXPECT_EQ(engine_.lastError(), "");
    // Refused, the library is not used again.
    EXPECT_FALSE(engine_.speak("casa"));
  }
  // The incomplete library is refused for its missing appendf0_Phone alone.
  void* incomplete = dlopen(MBROLA_STANDIN_INCOMPLETE, RTLD_NOW);
  ASSERT_NE(incomplete, nullptr);
  EXPECT_EQ(dlsym(incomplete, "appendf0_Phone"), nullptr);
  // setParser_MBR is present, so the missing appendf0_Phone is what refuses that library.
  EXPECT_NE(dlsym(incomplete, "setParser_MBR"), nullptr);
  dlclose(incomplete);
}

TEST_F(OrfeaEngineTest, AnUnreadableRuleFileRefusesTheVoiceWithItsReason) {
  struct Case {
    const char* file;
    std::string reason;
  };
  // Each case writes all five files again and then removes one. .nrl and .exc share one reason,
  // and .pro and .dfn share another.
  for (const Case& c : {Case{"portug.nrl", "Erro na base de dados de portugu\xEAs"},
                        Case{"portug.exc", "Erro na base de dados de portugu\xEAs"},
                        Case{"portug.abr", "Erro no arquivo de abreviaturas"},
                        Case{"portug.pro", "Erro no arquivo de pros\xF3" "dia"},
                        Case{"portug.dfn", "Erro no arquivo de pros\xF3" "dia"}}) {
    SCOPED_TRACE(c.file);
    orfea_fixture::WriteRules(rules_.string());
    std::filesystem::remove(rules_ / c.file);
    EXPECT_FALSE(Open());
    EXPECT_EQ(engine_.lastError(), c.reason);
    engine_.close();
  }
}

TEST_F(OrfeaEngineTest, TheDatabaseIsLookedUpInTheDataFolderNeverInTheCurrentOne) {
  // The current folder holds a voice of every name; only the data folder's or a rooted path count.
  const std::filesystem::path current = directory_ / "current";
  std::filesystem::create_directories(current);
  // Both names exist in the current folder, but only br4 also lies in rules_.
  for (const char* name : {"br4", "voz"}) std::ofstream(current / name) << "voice";
  const std::filesystem::path before = std::filesystem::current_path();
  // The working folder is restored at the end. Only non-fatal EXPECTs run in between, so the
  // restore is reached.
  std::filesystem::current_path(current);
  struct Case {
    std::string database;
    std::string opened;  // empty: refused before the library is opened
  };
  // Traced: "br4" and "" both open rules_/br4. "voz" exists only in the current folder and is
  // refused before init, but a rooted path to it opens. The drive path c:\kirvas\orfeatts\br4 maps
  // onto rules_, which lies under SONIRA_ROOT.
  const Case cases[] = {
      {"br4", (rules_ / "br4").string()},
      {"", (rules_ / "br4").string()},
      {"voz", ""},
      {(current / "voz").string(), (current / "voz").string()},
      {"c:\\kirvas\\orfeatts\\br4", (rules_ / "br4").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database);
    Script(800, 0);
    EXPECT_EQ(engine_.open(c.database, orfea::ruleFilePaths(rules_.string(), "portug")), !c.opened.empty());
    if (c.opened.empty()) {
      EXPECT_THAT(Log(), Not(Contains(StartsWith("init "))));
    } else {
      EXPECT_THAT(Log(), Contains("init " + c.opened));
    }
    engine_.close();
  }
  std::filesystem::current_path(before);
}

TEST_F(OrfeaEngineTest, ADatabaseThatIsNoRegularFileOfAVoicesSizeIsRefusedUnread) {
  const std::filesystem::path database = rules_ / "br4";
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  // Each case makes br4 something other than a regular file of at most kLargestDatabase bytes: a
  // FIFO, a folder, a symbolic link to /dev/zero, or an empty file grown past the limit without
  // writing data.
  const Case cases[] = {
      {"a pipe", [&] { ASSERT_EQ(mkfifo(database.c_str(), 0600), 0); }},
      {"a folder", [&] { std::filesystem::create_directory(database); }},
      {"a device", [&] { std::filesystem::create_symlink("/dev/zero", database); }},
      {"a sparse file over the limit",
       [&] {
         std::ofstream(database).close();
         std::filesystem::resize_file(database, orfea::kLargestDatabase + 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all clears what the previous case left, the folder included.
    std::filesystem::remove_all(database);
    c.make();
    Script(800, 0);
    EXPECT_FALSE(Open());
    EXPECT_THAT(Log(), Not(Contains(StartsWith("init "))));
    engine_.close();
  }
}

class OrfeaDriverTest : public OrfeaEngineTest {
 protected:
  // The driver is finished before the engine fixture's teardown closes the engine and drops the
  // library.
  void TearDown() override {
    driver_.finish();
    OrfeaEngineTest::TearDown();
  }
  orfea::OrfeaDriver driver_;
};

TEST_F(OrfeaDriverTest, WithoutAFolderTheRuleFilesAreThoseBesideTheDatabase) {
  WriteConfig("[ORFEATTS]\nBIBLIOTECA=" MBROLA_STANDIN "\n");
  std::filesystem::remove(rules_ / "br4");
  // With br4 missing, the rule path has no drive. Once br4 exists beside the rules, the c: drive
  // is added.
  EXPECT_EQ(orfea::ReadOrfeaSettings().ruleFiles.rules, "\\kirvas\\orfeatts\\portug.nrl");
  std::ofstream(rules_ / "br4") << "voice";
  orfea::OrfeaSettings settings = orfea::ReadOrfeaSettings();
  EXPECT_EQ(settings.ruleFiles.rules, "c:\\kirvas\\orfeatts\\portug.nrl");
  EXPECT_EQ(settings.ruleFiles.definitions, "c:\\kirvas\\orfeatts\\portug.dfn");
  EXPECT_EQ(settings.library, MBROLA_STANDIN);
  EXPECT_EQ(settings.database, "br4");
  EXPECT_TRUE(driver_.start(0, 0, 0, ""));
}

TEST_F(OrfeaDriverTest, ARuleFolderWithoutARootIsWithinTheDataFolderNeverTheCurrentOne) {
  // The rule files lie in the current folder's kirvas/orfeatts only.
  const std::filesystem::path current = directory_ / "current";
  std::filesystem::create_directories(current / "kirvas/orfeatts");
  orfea_fixture::WriteRules((current / "kirvas/orfeatts").string());
  for (const char* extension : {".nrl", ".exc", ".abr", ".pro", ".dfn"})
    std::filesystem::remove(rules_ / (std::string("portug") + extension));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(current);
  // DIR has no drive, so the rule path becomes \kirvas\orfeatts\portug.nrl rather than a path in
  // the current folder. start fails because those rules were removed from rules_.
  WriteConfig("[ORFEATTS]\nBIBLIOTECA=" MBROLA_STANDIN "\nDIR=kirvas\\orfeatts\n");
  EXPECT_EQ(orfea::ReadOrfeaSettings().ruleFiles.rules, "\\kirvas\\orfeatts\\portug.nrl");
  EXPECT_FALSE(driver_.start(0, 0, 0, ""));
  std::filesystem::current_path(before);
}

TEST_F(OrfeaDriverTest, OnlyTheSystemFolderSettingsNameTheLibrary) {
  // Without a system SONIRA.INI the start-up folder's file is read, but never for the library.
  std::filesystem::path startup = directory_ / "start";
  std::filesystem::create_directories(startup);
  std::ofstream(startup / "SONIRA.INI") << "[ORFEATTS]\nBIBLIOTECA=" MBROLA_STANDIN "\nBASE=outro\n";
  SetStartupDirectory(platform::Utf8ToCp1252(startup.string()));
  std::filesystem::remove(rules_ / "br4");
  orfea::OrfeaSettings settings = orfea::ReadOrfeaSettings();
  // The start-up file's BIBLIOTECA is ignored and the default library name stays. Its BASE=outro
  // does name the rule files.
  EXPECT_EQ(settings.library, "libsonira-mbrola.so");
  EXPECT_EQ(settings.ruleFiles.rules, "\\kirvas\\orfeatts\\outro.nrl");
  ResetConfig();
}

TEST_F(OrfeaDriverTest, SpeedAndPitchBecomeTheFactorsWhetherTheVoiceOpensOrNot) {
  struct Case {
    int speed, pitch;
    double duration, pitchFactor;
  };
  WriteConfig("[ORFEATTS]\nBIBLIOTECA=libno-such-mbrola.so\n");
  // The library named here does not load, so every start fails, yet the factors are still set.
  // Speeds 0, 3 and -3 give durations 0.8, 0.6 and 1.0. Pitches 0, 11 and -11 give 1.0, 2.0 and
  // 0.0.
  for (const Case& c : {Case{0, 0, 0.8, 1.0}, Case{3, 11, 0.6, 2.0}, Case{-3, -11, 1.0, 0.0}}) {
    EXPECT_FALSE(driver_.start(0, c.speed, c.pitch, ""));
    EXPECT_DOUBLE_EQ(driver_.engine().durationFactor(), c.duration);
    EXPECT_DOUBLE_EQ(driver_.engine().pitchFactor(), c.pitchFactor);
  }
}

TEST_F(OrfeaDriverTest, AWaitingKeySilencesTheVoiceAndEveryCallWakesTheWait) {
  WriteConfig("[ORFEATTS]\nBIBLIOTECA=" MBROLA_STANDIN "\nDIR=" + rules_.string() + "\n");
  ASSERT_TRUE(driver_.start(0, 0, 0, ""));
  driver_.speak("casa casa casa");
  EXPECT_TRUE(driver_.isBusy(false));
  Type({platform::KeyName::Character, 'a'});
  // With a key waiting, the busy question silences the voice and answers false.
  EXPECT_FALSE(driver_.isBusy(false));
  bool woken = false;
  platform::Message message;
  // Empties the queue, looking for a User message carrying kEngineWakeMessage among what the
  // driver posted.
  while (platform::TakeMessage(message)) {
    woken |= message.kind == platform::MessageKind::User && message.code == kEngineWakeMessage;
  }
  EXPECT_TRUE(woken);
  EXPECT_FALSE(WaveBusy());
  EXPECT_TRUE(KeyWaiting());
}

}  // namespace
