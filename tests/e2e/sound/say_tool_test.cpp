// sonira-say speaks a text exactly as the program does, with the voice and timing of each
// speed level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "session.h"

namespace {

constexpr const char* kPrompt = "Opção: Jogar, Criar, Importar ou Editar? ";

// The prepared built-in voice, and the shipped settings at speed level `level`.
void UsePreparedVoice(SessionSandbox& sandbox, int level) {
  const std::filesystem::path voice = PreparedDataRoot() + "/kirvas/som/difones";
  for (const char* name :
       {"DIFONES2.IND", "DIFONES2.DIF", "DIFONES3.IND", "DIFONES3.DIF", "regras.rgr", "portug.exc"}) {
    std::ifstream in(voice / name, std::ios::binary);
    ASSERT_TRUE(in) << (voice / name) << ": prepare the data folder first";
    sandbox.WriteDataFile(std::string("kirvas/som/difones/") + name,
                          {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
  }
  std::ifstream shipped(std::string(QUADRILO_SOURCE_DIR) + "/data/SONIRA.INI", std::ios::binary);
  const std::string settings{std::istreambuf_iterator<char>(shipped), std::istreambuf_iterator<char>()};
  sandbox.WriteSystemConfig(std::regex_replace(settings, std::regex("\nVELOCIDADE=[0-9]"),
                                               "\nVELOCIDADE=" + std::to_string(level)));
}

// The samples sonira-say writes for the prompt, with the sandbox's folders.
std::string SaidByTheTool(const SessionSandbox& sandbox, const std::string& arguments) {
  const std::string& folder = sandbox.directory();
  const std::string command = "SONIRA_ROOT='" + folder + "/root' SONIRA_SYSDIR='" + folder + "/system' '" +
                              SONIRA_SAY_BINARY + "' " + arguments + " -w '" + folder + "/said.wav' '" +
                              kPrompt + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return DataChunk(folder + "/said.wav");
}

TEST(SayTool, SpeaksThePromptAsTheProgramDoesAtEachSpeedLevel) {
  // The prompt is the only text the built-in voice says when the greeting and the farewell
  // are recorded empty and no number recordings exist.
  std::string heardAtLevel[6];
  for (int level : {1, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    SessionSandbox sandbox;
    UsePreparedVoice(sandbox, level);
    heardAtLevel[level] = HeardAudio(sandbox, "<Esc>", {"PZINIC", "PZFIM"}, nullptr);
    ASSERT_GT(heardAtLevel[level].size(), 22050u) << "a second of speech at least";
    EXPECT_TRUE(SaidByTheTool(sandbox, "") == heardAtLevel[level]) << "the configured level";
    // The level asked on the command line wins over the configured one.
    UsePreparedVoice(sandbox, level == 1 ? 3 : 1);
    EXPECT_TRUE(SaidByTheTool(sandbox, "--level " + std::to_string(level)) == heardAtLevel[level])
        << "--level";
  }
  EXPECT_NE(heardAtLevel[1].size(), heardAtLevel[3].size()) << "each level has its own voice and timing";
}

}  // namespace
