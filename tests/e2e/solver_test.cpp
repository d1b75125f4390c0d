// The solver's aids beyond answering and the diagnosis: play without accents, the clock's
// pause, saying the last thing again, the key help and the word finder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "puzzles.h"
#include "session.h"

namespace {

using ::testing::Contains;
using ::testing::Not;

constexpr const char* kBreadPath = "kirvas/cruzadas/testes/pao.pzl";
// One word, "PÃO" in Windows-1252.
const std::string kBread =
    "Pao\r\nTeste\r\nAna\r\n1/2/2020\r\n\r\n"
    "P\xC3O\r\n"
    "***\r\n"
    "***\r\n"
    "\r\n"
    "H A1 Alimento\r\n";

const std::string kChooseBread = "j <Enter> pao.pzl <Enter>";

const std::string kChooseSea = "j <Enter> mar.pzl <Enter>";

class SolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox_.WriteDataFile(kBreadPath, kBread);
    sandbox_.WriteDataFile("kirvas/cruzadas/testes/mar.pzl", kSeaPuzzle);
  }
  SessionSandbox sandbox_;
};

TEST_F(SolverTest, WithoutAccentsALetterTypedPlainTakesTheSolutionsAccent) {
  const std::string keys = kChooseBread + " n <Right> a <C-k> <Esc> h <Enter> p <Right> o <Enter>";
  SessionResult strict = sandbox_.Run(keys);
  EXPECT_EQ(strict.exitCode, 3) << strict.errorOutput;
  EXPECT_TRUE(HeardInOrder(strict, {"letter 65", "speak Errada"}));
  EXPECT_THAT(strict.soundLog, Not(Contains("sound chimes")));

  sandbox_.WriteSystemConfig("[QUADRILO]\r\nSEMACENTOS=S\r\n");
  SessionResult free = sandbox_.Run(keys);
  EXPECT_EQ(free.exitCode, 3) << free.errorOutput;
  // The typed "a" is the solution's "Ã" (byte 195), on the board and in the answer.
  EXPECT_TRUE(HeardInOrder(free, {"letter 195", "speak Certa"}));
  EXPECT_TRUE(
      HeardInOrder(free, {"letter 79", "sound chimes", "sound tada", "speak Parabéns, você ganhou o jogo!"}));
  EXPECT_EQ(Row(free, 4).substr(0, 9), " 1 P Ã O");
}

TEST_F(SolverTest, TheClockPausesByItsKeyAndWhileAQuestionWaits) {
  // 10 s played, 60 s paused by R, 5 s; then 60 s at a question, which holds the clock too
  // (from the key that asks to the answer, whose letter is said before the clock goes on).
  SessionResult result = sandbox_.Run(kChooseSea +
                                      " <+10000> r <+60000> r <+5000> t <+1000> <Esc> <+60000> n "
                                      "<+1000> t n <C-t> <Esc> t");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"letter 114", "speak Relógio parado"}));
  EXPECT_TRUE(HeardInOrder(result, {"letter 114", "speak Relógio andando"}));
  EXPECT_TRUE(HeardInOrder(result, {"letter 116", "speak Tempo de jogo: ", "duration 15 segundos"}));
  EXPECT_TRUE(HeardInOrder(result, {"letter 116", "speak Tempo de jogo: ", "duration 16 segundos"}));
  // Paused in the walk, it stays paused at the prompt.
  EXPECT_TRUE(HeardInOrder(result, {"speak Relógio parado", "click", "speak Qual opção? ", "letter 116",
                                    "speak Tempo de jogo: ", "duration 17 segundos"}));
}

TEST_F(SolverTest, CtrlRSaysTheLastThingAgain) {
  SessionResult result =
      sandbox_.Run(kChooseSea +
                   " <C-r> t <C-r> n <C-k> <C-r> <Right> <C-r> <C-Up> <C-r> <Esc> h <Enter> "
                   "<C-p> <C-r> <Esc> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  // Nothing said yet: a beep.
  EXPECT_TRUE(HeardInOrder(result, {"speak Qual opção? ", "beep", "speak Qual opção? "}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Tempo de jogo: ", "duration 0 segundos", "speak Qual opção? ",
                                    "speak Tempo de jogo: ", "duration 0 segundos"}));
  // A check, said again; then the cell reached; then a word read, again from its cell.
  EXPECT_TRUE(HeardInOrder(result, {"speak Vazia", "click", "speak Vazia", "click", "click", "click"}));
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Vertical", "speak Fêmea do urso", "click", "speak 3 caracteres", "beep", "click",
               "speak Vertical", "speak Fêmea do urso", "click", "speak 3 caracteres", "beep"}));
  EXPECT_TRUE(HeardInOrder(result, {"pattern vazio, vazio, vazio", "pattern vazio, vazio, vazio"}));
}

TEST_F(SolverTest, F1ListsTheCommandsAndCtrlF1TellsWhatAKeyDoes) {
  SessionResult result =
      sandbox_.Run(kChooseSea + " <F1> <+300> x <Enter> <C-F1> h n <C-F1> <C-k> <C-F1> <F2>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak H, V: legendas horizontais, verticais"}));
  // The x cut the list short: the rest is written, not said.
  EXPECT_THAT(result.soundLog, Not(Contains("speak Setas ou F9: menu; F8: hora; ESC: interrompe")));
  EXPECT_TRUE(HeardInOrder(result, {"speak Aperte a tecla que quer conhecer",
                                    "speak H, V: legendas horizontais, verticais", "speak Qual opção? "}));
  EXPECT_THAT(result.soundLog, Not(Contains("speak Horizontais, selecione com as setas")));
  EXPECT_TRUE(HeardInOrder(result, {"speak Aperte a tecla que quer conhecer",
                                    "speak Control K, W: confere a letra, a palavra", "click"}));
  EXPECT_THAT(result.soundLog, Not(Contains("speak Vazia")));
  EXPECT_TRUE(
      HeardInOrder(result, {"speak Aperte a tecla que quer conhecer", "speak Esta tecla não faz nada aqui"}));
}

TEST_F(SolverTest, TheHelpListIsWrittenWholeInThePanel) {
  SessionResult result = sandbox_.Run(kChooseSea + " <F1> <+300> x");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_EQ(Panel(result, 3), "H, V: legendas horizontais, verticais");
  EXPECT_EQ(Panel(result, 14), "Setas ou F9: menu; F8: hora; ESC: interrompe");
  EXPECT_EQ(Panel(result, 15), "Aperte enter...");
}

TEST_F(SolverTest, TheWordFinderAnswersPatternsAndAnagramsWithTheirAccents) {
  SessionResult result = sandbox_.Run(kChooseSea +
                                      " p p?o <Enter> <Down> <Esc> p a\xC3\xA3pt <Enter> <Esc> n <C-f> "
                                      "zzzz <Enter> <C-f> <Enter> <Esc> <Esc> p <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Digite um padrão com ? nas letras que faltam, ou as letras de um anagrama"}));
  // Names and words alike, the accents kept: Pio, Pão, pio, pro, pró, pão.
  EXPECT_TRUE(HeardInOrder(result, {"speak Palavras encontradas: ", "speak 6", "speak Pio", "speak Pão"}));
  // "aãpt" takes the letters of apta, pata, tapa and tapá.
  EXPECT_TRUE(HeardInOrder(result, {"speak Palavras encontradas: ", "speak 4", "speak apta"}));
  // From the walk the word's pattern is offered: typing replaces it, Enter takes it.
  const std::string prompt =
      "speak Digite um padrão com ? nas letras que faltam, ou as letras de um anagrama";
  // Typing over the offer is marked by two clicks.
  EXPECT_TRUE(HeardInOrder(result, {prompt, "spell ???", "click", "click", "letter 122"}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Nenhuma palavra encontrada"}));
  EXPECT_TRUE(HeardInOrder(result, {prompt, "spell ???", "speak Palavras encontradas: "}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Desistiu...", "speak Qual opção? "}));
}

TEST_F(SolverTest, TheWordFinderIsReachedFromTheGridEditorWithoutChangingThePuzzle) {
  SessionResult result = sandbox_.Run("e <Enter> mar.pzl <Enter> <C-f> s?l <Enter> <Esc> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  // The horizontal word at the cursor is offered, its unfilled cell as "?".
  EXPECT_TRUE(HeardInOrder(
      result,
      {"speak Digite um padrão com ? nas letras que faltam, ou as letras de um anagrama", "spell SOL?",
       "click", "click", "letter 115", "letter 63", "letter 108", "speak Palavras encontradas: "}));
  // Nothing changed: Esc leaves the editor without asking.
  EXPECT_THAT(result.soundLog, Not(Contains("speak Você não salvou seu trabalho.")));
  EXPECT_EQ(result.soundLog.back(), "speak Opção: Jogar, Criar, Importar ou Editar? ");
}

TEST_F(SolverTest, MReadsTheManualLineByLine) {
  SessionResult missing = sandbox_.Run(kChooseSea + " m");
  EXPECT_EQ(missing.exitCode, 3) << missing.errorOutput;
  EXPECT_TRUE(HeardInOrder(missing, {"letter 109", "speak Manual não foi achado: ",
                                     "speak c:\\kirvas\\quadrilo\\manual.md", "speak Qual opção? "}));

  sandbox_.WriteDataFile("kirvas/quadrilo/manual.md", "# Quadrilo: manual de uso\n\n- J: jogar\n");
  SessionResult result = sandbox_.Run(kChooseSea + " m <Down> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(
      HeardInOrder(result, {"letter 109", "speak Manual: leia com as setas, ESC volta",
                            "speak Quadrilo: manual de uso", "speak J: jogar", "speak Qual opção? "}));
}

}  // namespace
