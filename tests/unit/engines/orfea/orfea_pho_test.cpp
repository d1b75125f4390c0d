// The orfea-pho tool run as a user runs it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "fuzz/orfea_rules.h"
#include "orfea_rule_files.h"
#include "tool_run.h"

namespace {

using PhoRun = ToolRun;

class OrfeaPhoTest : public OrfeaFilesTest {
 protected:
  void SetUp() override {
    OrfeaFilesTest::SetUp();
    orfea_fixture::WriteRules(directory_.string());
  }

  // Runs the tool with the shell words given and `input` on its standard input.
  PhoRun Pho(const std::string& arguments, const std::string& input = "") const {
    std::string in = Write("in.txt", input);
    return RunTool(std::string(ORFEA_PHO_BINARY) + " " + arguments + " < '" + in + "'", (directory_ / "err.txt").string());
  }
  std::string Rules() const { return "--rules '" + directory_.string() + "' "; }
};

TEST_F(OrfeaPhoTest, TextInEitherEncodingComesOutInTheSame) {
  PhoRun utf8 = Pho(Rules() + "'Não, casa.'");
  EXPECT_EQ(utf8.exitCode, 0) << utf8.err;
  EXPECT_NE(utf8.out.find(";Não\n"), std::string::npos) << utf8.out;
  EXPECT_NE(utf8.out.find("\nk 80 "), std::string::npos) << utf8.out;

  Write("text.txt", "N\xE3o");
  PhoRun cp1252 = Pho(Rules() + "--file '" + (directory_ / "text.txt").string() + "'");
  EXPECT_EQ(cp1252.exitCode, 0);
  EXPECT_NE(cp1252.out.find(";N\xE3o\n"), std::string::npos);

  // Plain ASCII is UTF-8 too: the words the number reader makes come out in it.
  PhoRun digits = Pho(Rules() + "3");
  EXPECT_NE(digits.out.find(";três\n"), std::string::npos) << digits.out;

  PhoRun fromInput = Pho(Rules(), "casa");
  EXPECT_EQ(fromInput.exitCode, 0);
  EXPECT_NE(fromInput.out.find(";casa\n"), std::string::npos);
  // Words end with empty lines that the synthesizer is never given.
  EXPECT_EQ(fromInput.out.find("\n\n"), std::string::npos);
}

TEST_F(OrfeaPhoTest, SpeedAndPitchAreTheConfiguredLevels) {
  // Speed 3: durations at 0.6; pitch 11: twice the base frequency (HERTZ=120, 105 percent).
  PhoRun run = Pho(Rules() + "--speed 3 --pitch 11 casa");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("\nk 60 50 252\n"), std::string::npos) << run.out;
  // A speed above 10 is taken as 0, as when the engine starts.
  run = Pho(Rules() + "--speed 12 casa");
  EXPECT_NE(run.out.find("\nk 80 50 126\n"), std::string::npos) << run.out;
}

TEST_F(OrfeaPhoTest, FaultsOfTheRuleFilesAreReportedAndRefused) {
  PhoRun missing = Pho("--rules '" + (directory_ / "nowhere").string() + "' casa");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err, "Erro na base de dados de português\n");
  EXPECT_EQ(missing.out, "");

  Write("portug.pro", "[DURA\xC7\xC3O]\na=1\n[CHAVES]\nde\n[PROS\xD3" "DIA]\n");
  PhoRun prosody = Pho(Rules() + "casa");
  EXPECT_EQ(prosody.exitCode, 1);
  EXPECT_EQ(prosody.err, "Configuração da prosódia: chave errada: de\nErro no arquivo de prosódia\n");

  PhoRun help = Pho("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: orfea-pho"), std::string::npos);
  EXPECT_EQ(Pho("--speed fast casa").exitCode, 2);
}

}  // namespace
