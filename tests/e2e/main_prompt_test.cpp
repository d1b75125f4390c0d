/*
 * Drives the program end to end through SessionSandbox and checks the main prompt from the dumped
 * screen rows, the sound log and the exit code. Each test scripts keys, runs the program once and
 * compares what was shown and heard. The runs cover the greeting and the goodbye, recordings heard
 * in place of the voice, the sound folder read from the configuration, each choice and stray key,
 * F8, a key script that runs out, Ctrl+Break and command-line mistakes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "session.h"

namespace {

using ::testing::ElementsAre;

// The sound log keeps the prompt's trailing space, while the screen row compared in the first test
// has none.
constexpr const char* kPrompt = "Opção: Jogar, Criar, Importar ou Editar? ";

TEST(MainPrompt, EscapeSaysGoodbyeOnTheLastRow) {
  SessionSandbox sandbox;
  SessionResult result = sandbox.Run("<Esc>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  // The ASSERT stops the test if the dump has the wrong length, so the checks of rows 0 to 25
  // below only run on a full 26-row screen.
  ASSERT_EQ(result.screen.size(), 26u);
  EXPECT_EQ(Row(result, 0), "Quadrilo  v.1.0");
  EXPECT_EQ(Row(result, 1), "PALAVRAS CRUZADAS - versão 1.0");
  EXPECT_EQ(Row(result, 3), "Opção: Jogar, Criar, Importar ou Editar?");
  EXPECT_EQ(Row(result, 25), "Fim das palavras cruzadas");
  EXPECT_THAT(result.soundLog,
              ElementsAre("speak PALAVRAS CRUZADAS - versão ", "speak 1.0", std::string("speak ") + kPrompt,
                          "speak Fim das palavras cruzadas"));
}

TEST(MainPrompt, RecordedMessagesWinOverTheVoice) {
  SessionSandbox sandbox;
  // One recording ends in .wav and the other in .WAV; the log names both in upper case with no
  // extension, so the lookup does not depend on case.
  sandbox.WriteDataFile("kirvas/som/quadrilo/PZFIM.wav", SilentWave(100));
  sandbox.WriteDataFile("kirvas/som/quadrilo/pzjogcri.WAV", SilentWave(100));
  SessionResult result = sandbox.Run("<Esc>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_THAT(result.soundLog,
              ElementsAre("speak PALAVRAS CRUZADAS - versão ", "speak 1.0", "sound PZJOGCRI", "sound PZFIM"));
}

TEST(MainPrompt, TheSoundFolderComesFromTheConfiguration) {
  SessionSandbox sandbox;
  // The configured path names a drive and folder, yet the recording is written under the sandbox
  // root's vozes folder, and the test expects it to be found there.
  sandbox.WriteSystemConfig("[QUADRILO]\r\nDIRQUADRILO=d:\\vozes\\\r\n");
  sandbox.WriteDataFile("vozes/PZFIM.wav", SilentWave(100));
  SessionResult result = sandbox.Run("<Esc>");
  EXPECT_EQ(result.soundLog.back(), "sound PZFIM");
}

TEST(MainPrompt, EveryChoiceAndOtherKeysBringThePromptBack) {
  SessionSandbox sandbox;
  // Prompts: one at start, then one after each of the four Enters and one after x, so 1 + 4 + 1 =
  // 6.
  SessionResult result = sandbox.Run("j <Enter> e <Enter> I <Enter> t <Enter> x <Esc>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_EQ(Row(result, 25), "Fim das palavras cruzadas");
  int prompts = 0;
  int folderQuestions = 0;
  int givenUp = 0;
  for (const std::string& line : result.soundLog) {
    // Each comparison adds 1 when true and 0 when false.
    prompts += line == std::string("speak ") + kPrompt;
    folderQuestions += line == "speak Escolha uma pasta de jogos";
    givenUp += line == "speak Desistiu...";
  }
  EXPECT_EQ(prompts, 6);
  // Playing, editing and both imports ask for a games folder; without any, Enter gives up.
  EXPECT_EQ(folderQuestions, 4);
  EXPECT_EQ(givenUp, 4);
  // The letters typed are spoken as they are echoed.
  EXPECT_NE(std::find(result.soundLog.begin(), result.soundLog.end(), "letter 106"), result.soundLog.end());
}

TEST(MainPrompt, F8SaysTheTimeAndKeepsWaiting) {
  SessionSandbox sandbox;
  SessionResult result = sandbox.Run("<F8> <Esc>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  // The time comes from the fixed start time that Run passes, cut to hours and minutes.
  EXPECT_THAT(result.soundLog,
              ElementsAre("speak PALAVRAS CRUZADAS - versão ", "speak 1.0", std::string("speak ") + kPrompt,
                          "time 09:26", "speak Fim das palavras cruzadas"));
}

TEST(MainPrompt, AUsedUpScriptEndsWithCodeThreeAndStillDumps) {
  SessionSandbox sandbox;
  // The script holds only a comment, so the keys run out at the prompt; the test expects exit code
  // 3 and the screen still dumped.
  SessionResult result = sandbox.Run("# nothing but a comment\n");
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Row(result, 0), "Quadrilo  v.1.0");
  EXPECT_EQ(Row(result, 3), "Opção: Jogar, Criar, Importar ou Editar?");
}

TEST(MainPrompt, CtrlBreakEndsAtOnceWithCode255) {
  SessionSandbox sandbox;
  // Ctrl+Break ends the run before Esc is read, so the goodbye row stays empty.
  SessionResult result = sandbox.Run("<C-Break> <Esc>");
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_EQ(Row(result, 25), "");
}

TEST(CommandLine, MistakesAreReportedWithoutStarting) {
  SessionSandbox sandbox;
  struct Case {
    std::string script;
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {"<Esc>", {"--console=curses"}, "unknown console"},
      {"<Esc>", {"--bogus"}, "unknown option"},
      {"<Nope>", {}, "unknown key"},
      {"<Esc>", {"--start-time", "yesterday"}, "--start-time"},
  };
  // All cases share one sandbox; each must fail with exit code 2, and its message must appear on
  // standard error.
  for (const Case& c : cases) {
    SessionResult result = sandbox.Run(c.script, c.arguments);
    EXPECT_EQ(result.exitCode, 2) << c.message;
    EXPECT_NE(result.errorOutput.find(c.message), std::string::npos) << result.errorOutput;
  }
}

}  // namespace
