// sonira-say speaking with Orfea, run as a user runs it, mostly on the stand-in synthesizer
// library (800 samples for every phoneme line it is given).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engines/orfea/front_end.h"
#include "engines/orfea/prosody.h"
#include "fuzz/orfea_rules.h"
#include "orfea_rule_files.h"
#include "tool_run.h"

namespace {

uint32_t Le(const std::vector<uint8_t>& bytes, std::size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

class OrfeaSayTest : public OrfeaFilesTest {
 protected:
  void SetUp() override {
    OrfeaFilesTest::SetUp();
    std::filesystem::create_directories(directory_ / "root/kirvas/orfeatts");
    std::filesystem::create_directories(directory_ / "no-rules/kirvas/orfeatts");
    std::filesystem::create_directories(directory_ / "sys");
    std::filesystem::create_directories(directory_ / "start");
    orfea_fixture::WriteRules((directory_ / "root/kirvas/orfeatts").string());
    // The stand-in takes any database; the tool opens only one it finds.
    Write("root/kirvas/orfeatts/br4", "voice");
    Write("no-rules/kirvas/orfeatts/br4", "voice");
  }

  // Runs the tool from the folder "start" with the data folder "root" and the system
  // folder "sys".
  ToolRun Say(const std::string& arguments, const std::string& root = "root") const {
    return RunTool("cd '" + (directory_ / "start").string() + "' && SONIRA_ROOT='" + (directory_ / root).string() +
                       "' SONIRA_SYSDIR='" + (directory_ / "sys").string() + "' " + SONIRA_SAY_BINARY +
                       " --engine=orfea " + arguments,
                   (directory_ / "err.txt").string());
  }

  std::string Wav() const { return (directory_ / "start/out.wav").string(); }

  // The lines the synthesizer is given for the text as the first one a program speaks:
  // every one but the empty lines that end words, the last line excepted.
  std::size_t LinesGiven(std::string_view text) const {
    orfea::ResetProsody();
    EXPECT_EQ(orfea::loadRuleFiles((directory_ / "root/kirvas/orfeatts").string(), "portug"), "");
    const std::vector<std::string> lines = orfea::textToPhonemeLines(text, 0.8, 1.0);
    std::size_t given = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) given += !lines[i].empty() || i + 1 == lines.size();
    return given;
  }
};

TEST_F(OrfeaSayTest, TheWaveFileHoldsEverySampleWithItsSizesInTheHeader) {
  Write("sys/SONIRA.INI", "[ORFEATTS]\nBIBLIOTECA=" + std::string(MBROLA_STANDIN) + "\n");
  struct Case {
    const char* name;
    std::string arguments;
    std::string text;
  };
  const Case cases[] = {
      {"library of the system folder's settings", "", "casa"},
      {"several words", "", "A casa, o gato."},
      {"speed and pitch", "--speed 3 --pitch 5", "casa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Wav());
    ToolRun run = Say(c.arguments + " -w out.wav '" + c.text + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::ifstream in(Wav(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(Le(bytes, 4, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(Le(bytes, 22, 2), 1u);
    EXPECT_EQ(Le(bytes, 24, 4), 16000u);
    EXPECT_EQ(Le(bytes, 34, 2), 16u);
    EXPECT_EQ(Le(bytes, 40, 4), bytes.size() - 44);
    // The samples are the stand-in's: nothing lost, nothing added.
    EXPECT_EQ(bytes.size() - 44, 2 * 800 * LinesGiven(c.text));
  }
}

TEST_F(OrfeaSayTest, ALibraryOnTheCommandLineWinsOverTheSettings) {
  Write("sys/SONIRA.INI", "[ORFEATTS]\nBIBLIOTECA=/nowhere/libmissing.so\n");
  ToolRun run = Say("--library '" + std::string(MBROLA_STANDIN) + "' -w out.wav casa");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(Wav()));
}

TEST_F(OrfeaSayTest, AFailureSaysWhyAndLeavesNoWaveFile) {
  struct Case {
    const char* name;
    std::string arguments;
    std::string root;
    std::string reason;
  };
  const std::string standin = "--library '" + std::string(MBROLA_STANDIN) + "' ";
  const Case cases[] = {
      {"missing library", "--library /nowhere/libmissing.so", "root", "library not found: /nowhere/libmissing.so"},
      {"incomplete library", "--library '" + std::string(MBROLA_STANDIN_INCOMPLETE) + "'", "root",
       "library incomplete"},
      {"no rule files", standin, "no-rules", "Erro na base de dados de portugu\xC3\xAAs"},
      // A voice database that is not there is refused.
      {"missing database", "--library '" + std::string(SONIRA_MBROLA_LIBRARY) + "' --database /nowhere/br4", "root",
       "database refused: /nowhere/br4"},
      {"folder of the wave file missing", standin + "-w missing/out.wav", "root", "cannot write missing/out.wav"},
      // The engine takes Windows-1252 paths: the file would be written under another name.
      {"a file name Windows-1252 cannot hold", standin + "-w '\xE6\x97\xA5.wav'", "root", "cannot write \xE6\x97\xA5.wav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolRun run = Say(c.arguments + (c.arguments.find("-w ") == std::string::npos ? " -w out.wav" : "") + " casa",
                     c.root);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(Wav()));
  }
}

TEST_F(OrfeaSayTest, OnlyTheSystemFolderNamesTheLibrary) {
  // A SONIRA.INI where the tool was started never chooses code to run: our synthesizer,
  // found beside the tool as beside the program, is used and finds no voice database here.
  Write("start/SONIRA.INI", "[ORFEATTS]\nBIBLIOTECA=" + std::string(MBROLA_STANDIN) + "\n");
  ToolRun run = Say("-w out.wav casa");
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.err.find("database refused: br4"), std::string::npos) << run.err;
}

TEST_F(OrfeaSayTest, SpeedAndPitchAreTheConfiguredLevels) {
  // Speed 3: durations at 0.6; pitch 11: twice the base frequency (HERTZ=120, 105 percent).
  ToolRun run = Say("--phonetic --speed 3 --pitch 11 casa");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\nk 60 50 252\n"), std::string::npos) << run.out;
  // A speed above 10 is taken as 0, as when the engine starts.
  run = Say("--phonetic --speed 12 casa");
  EXPECT_NE(run.out.find("\nk 80 50 126\n"), std::string::npos) << run.out;
}

}  // namespace
