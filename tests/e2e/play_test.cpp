// Playing a puzzle from the main prompt: choosing it, answering, the diagnosis and the win,
// the play clock, saving and resuming, clearing, giving up and interrupting.
//
// The clock runs on the session's virtual time, where the voice takes time to speak. Keys
// written "<+5000> k" arrive 5 s after the one before whatever the program is saying, so
// the time played up to a key is the sum of the gaps since the puzzle's name was entered.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzles.h"
#include "session.h"

namespace {

constexpr const char* kPuzzlePath = "kirvas/cruzadas/testes/mar.pzl";
constexpr const char* kSavedPath = "kirvas/cruzadas/testes/mar.JOG";

const std::string kChoosePuzzle = "j <Enter> mar.pzl <Enter>";

// Each key arriving `gapMs` after the one before.
std::string Paced(const std::vector<std::string>& keys, int gapMs = 5000) {
  std::string script;
  for (const std::string& key : keys) script += " <+" + std::to_string(gapMs) + "> " + key;
  return script;
}

std::vector<std::string> PlayTime(const std::string& duration) {
  return {"speak Tempo de jogo: ", "duration " + duration};
}

class PlayTest : public ::testing::Test {
 protected:
  void SetUp() override { sandbox_.WriteDataFile(kPuzzlePath, kSeaPuzzle); }
  SessionSandbox sandbox_;
};

TEST_F(PlayTest, AWholeGameFromTheFolderMenuToTheWinThatTheLastAnswerBrings) {
  // Recordings of known length for what is heard between the last answer and the time.
  sandbox_.WriteDataFile("windows/media/chimes.wav", SilentWave(1000));
  sandbox_.WriteDataFile("kirvas/som/quadrilo/PZPARABE.wav", SilentWave(1000));
  sandbox_.WriteDataFile("windows/media/tada.wav", SilentWave(2000));
  // Two hints in the walk, one in the answer field, then every horizontal answer typed in
  // lower case: the last one completes the board and wins with no diagnosis asked.
  SessionResult result = sandbox_.Run(
      kChoosePuzzle +
      Paced({"n",       "<F6>", "<Right>", "<F6>", "<Esc>", "h",       "<Enter>", "s", "o", "l", "<Enter>",
             "<Enter>", "<F6>", "<Right>", "s",    "a",     "<Enter>", "<Enter>", "l", "a", "r", "<Enter>"}));
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Escolha uma pasta de jogos", "speak testes",
                                    "speak Número de jogos disponíveis: ", "speak 1",
                                    "speak Use as setas ou informe o nome do jogo"}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Dica para esta posição: ", "letter 83", "click",
                                    "speak Dica para esta posição: ", "letter 79"}));
  EXPECT_TRUE(HeardInOrder(result, {"speak 3 caracteres", "speak Dica para esta posição: ", "letter 65"}));
  // 22 keys 5 s apart, then the chime, the win sound and the recording: 110 s + 4 s.
  std::vector<std::string> win = {"sound chimes", "sound tada", "sound PZPARABE"};
  for (const std::string& line : PlayTime("1 minuto e 54 segundos")) win.push_back(line);
  win.insert(win.end(), {"speak Número de dicas utilizadas: ", "speak 3", "speak Aperte enter..."});
  EXPECT_THAT(result.soundLog, ::testing::Not(::testing::Contains("speak Diagnóstico do jogo")));
  EXPECT_TRUE(HeardInOrder(result, win));
  EXPECT_EQ(result.soundLog.back(), "speak Aperte enter...");

  EXPECT_EQ(Row(result, 0), "Quadrilo mar.pzl");
  EXPECT_EQ(Row(result, 4).substr(0, 12), " 1 S O L   1");
  EXPECT_EQ(Row(result, 6).substr(0, 12), " 3 L A R   3");
  // A staircase of seventeen lines, then the messages.
  for (int line = 0; line < 17; ++line) {
    EXPECT_EQ(Panel(result, 3 + line), std::string(line, ' ') + "Parabéns") << "line " << line;
  }
  EXPECT_EQ(Panel(result, 20), "");
  EXPECT_EQ(Panel(result, 21), "Parabéns, você ganhou o jogo!");
  EXPECT_EQ(Panel(result, 22), "Tempo de jogo: 1 minuto e 54 segundos");
  EXPECT_EQ(Panel(result, 23), "Número de dicas utilizadas: 3");
  EXPECT_EQ(Panel(result, 24), "Aperte enter...");
}

TEST_F(PlayTest, ASavedGameIsWrittenResumedOnChoosingAndReadBackAndAFullDiskKeepsIt) {
  const std::string saved = "fim\r\n105\r\nAna\r\n14/3/2026\r\n\r\nSOL*\r\n...*\r\n...*\r\n";
  // Saved 70 s + 7 x 5 s after the start: the clock stands still while the comment and the
  // name are asked. Then the three ways out of an interruption.
  SessionResult first =
      sandbox_.Run(kChoosePuzzle + " <+70000> h" +
                   Paced({"<Enter>", "s", "o", "l", "<Enter>", "<Esc>", "s", "f", "i", "m", "<Enter>"}) +
                   " Ana <Enter> <Esc> n <Esc> S <Esc> <Esc> S N");
  EXPECT_EQ(first.exitCode, 3) << first.errorOutput;
  EXPECT_EQ(ReadDataFile(sandbox_, kSavedPath), saved);
  EXPECT_TRUE(HeardInOrder(first, {"speak Insira um comentário nesta gravação", "letter 102", "letter 105",
                                   "letter 109", "speak Jogador, digite seu nome", "letter 65", "letter 110",
                                   "letter 97", "speak Gravando estado do jogo", "speak mar.JOG"}));
  EXPECT_TRUE(HeardInOrder(first, {"speak Quer mesmo interromper o jogo? ", "letter 110", "speak Desistiu...",
                                   "speak Qual opção? "}));
  EXPECT_TRUE(HeardInOrder(first, {"speak Quer gravar para continuar depois? ", "letter 27",
                                   "speak Desistiu...", "speak Qual opção? "}));
  EXPECT_TRUE(HeardInOrder(first, {"speak Quer gravar para continuar depois? ", "letter 78",
                                   "speak Opção: Jogar, Criar, Importar ou Editar? "}));

  // Resumed while choosing, the clock goes on from 105 s; "x" cuts the details short and is
  // dropped with them, "t" comes 0.3 s later. L after 30 s more sets the clock back.
  SessionResult second = sandbox_.Run(kChoosePuzzle + " s <+1> x <+300> t <+30000> l <+1> x <+300> t");
  EXPECT_EQ(second.exitCode, 3) << second.errorOutput;
  std::vector<std::string> details = {"speak fim",
                                      "speak Jogado por",
                                      "speak Ana",
                                      "speak Data: ",
                                      "speak 14/3/2026",
                                      "speak Tempo acumulado: ",
                                      "duration 1 minuto e 45 segundos",
                                      "speak Qual opção? ",
                                      "letter 116"};
  for (const std::string& line : PlayTime("1 minuto e 45 segundos")) details.push_back(line);
  std::vector<std::string> resumedOnChoosing = {"speak Este jogo tinha sido interrompido.",
                                                "speak Deseja continuar de onde parou? ", "letter 115"};
  resumedOnChoosing.insert(resumedOnChoosing.end(), details.begin(), details.end());
  EXPECT_TRUE(HeardInOrder(second, resumedOnChoosing));
  std::vector<std::string> readBack = {"speak Qual opção? ", "letter 108"};
  readBack.insert(readBack.end(), details.begin(), details.end());
  EXPECT_TRUE(HeardInOrder(second, readBack));
  EXPECT_EQ(Row(second, 4).substr(0, 12), " 1 S O L   1");

  SessionResult full = sandbox_.Run(kChoosePuzzle + " n s novo <Enter> Bia <Enter>", {"--disk-space", "10"});
  EXPECT_EQ(full.exitCode, 3) << full.errorOutput;
  EXPECT_TRUE(HeardInOrder(full, {"speak Gravando estado do jogo", "speak mar.JOG", "speak Erro de gravação",
                                  "speak Qual opção? "}));
  EXPECT_EQ(ReadDataFile(sandbox_, kSavedPath), saved);
}

TEST_F(PlayTest, InvalidKeysClearingGivingUpAndWalkingTheSolution) {
  SessionResult result = sandbox_.Run(kChoosePuzzle +
                                      Paced({"g", "<Down>", "<Esc>", "h", "<Enter>", "s", "o", "l", "<Enter>",
                                             "<Esc>", "<Esc>", "S", "<Esc>", "z", "x", "z", "c", "t"}) +
                                      " n <Esc> x S <Right> <Right> <Right>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"letter 103", "speak Opção inválida."}));
  // Esc in the command menu is no command either.
  EXPECT_TRUE(HeardInOrder(result, {"speak H - folhear Horizontais", "letter 32", "speak Opção inválida."}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Quer mesmo interromper o jogo? ", "letter 83",
                                    "speak Quer gravar para continuar depois? ", "letter 27",
                                    "speak Desistiu...", "speak Qual opção? "}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Atenção esta operação não pode ser desfeita",
                                    "speak Aperte C para confirmar", "letter 120", "speak Desistiu..."}));
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Aperte C para confirmar", "letter 99", "beep", "speak Tabuleiro foi limpo"}));
  // Clearing leaves the clock alone: 18 keys 5 s apart, less the 23 s that the questions
  // of the interruption and the clearing waited with the clock held.
  std::vector<std::string> time = {"letter 116"};
  for (const std::string& line : PlayTime("1 minuto e 7 segundos")) time.push_back(line);
  EXPECT_TRUE(HeardInOrder(result, time));
  // The answered word is gone.
  EXPECT_TRUE(HeardInOrder(result, {"speak Você está em ", "position A1", "click"}));
  // The solution on the board; its unfilled cell D1 is a separator.
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Ver a solução encerrará o jogo.", "speak Tem certeza que quer ver a solução?",
               "letter 83", "speak Jogo cancelado", "speak Pode ver a solução, use as setas."}));
  EXPECT_TRUE(HeardInOrder(result, {"position A1", "letter 83", "letter 79", "letter 76", "beep", "beep"}));
  EXPECT_EQ(Row(result, 4).substr(0, 12), " 1 S O L   1");
  EXPECT_EQ(Row(result, 5).substr(0, 12), " 2 A S A   2");
  EXPECT_EQ(Row(result, 6).substr(0, 12), " 3 L A R   3");
  ASSERT_GE(result.colours.size(), 4u);
  EXPECT_EQ(result.colours[3].substr(2 * 8, 4), "1010") << "D1 is drawn as a blue separator";
}

TEST_F(PlayTest, OnlySOrNAnswerWhetherToSaveOnInterrupting) {
  SessionResult result = sandbox_.Run(kChoosePuzzle + " <Esc> S <Enter> x N");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  const std::string question = "speak Quer gravar para continuar depois? ";
  EXPECT_TRUE(HeardInOrder(result, {question, "letter 13", question, "letter 120", question, "letter 78",
                                    "speak Opção: Jogar, Criar, Importar ou Editar? "}));
  EXPECT_EQ(ReadDataFile(sandbox_, kSavedPath), "");
}

TEST_F(PlayTest, TheLetterTypedInTheWalkThatCompletesTheBoardWinsAtOnce) {
  SessionResult result = sandbox_.Run(kChoosePuzzle +
                                      " h <Enter> sol <Enter> <Enter> asa <Enter> <Esc> n <PgDn> l <Right> a "
                                      "<Right> r <Enter>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"letter 65", "click", "beep", "sound chimes", "sound tada",
                                    "speak Parabéns, você ganhou o jogo!", "speak Tempo de jogo: "}));
  EXPECT_THAT(result.soundLog, ::testing::Not(::testing::Contains("speak Diagnóstico do jogo")));
  // The game is over: the main prompt is back.
  EXPECT_EQ(result.soundLog.back(), "speak Opção: Jogar, Criar, Importar ou Editar? ");
}

TEST_F(PlayTest, ADiagnosisNamesTheCluesOfTheWrongWords) {
  SessionResult result = sandbox_.Run(
      kChoosePuzzle + " d h <Enter> sol <Enter> <Enter> axa <Enter> <Enter> lar <Enter> <Esc> d");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  // Untouched, every word with a clue is wrong.
  EXPECT_TRUE(
      HeardInOrder(result, {"speak Diagnóstico do jogo", "speak Posições com erros", "speak Horizontais",
                            "position A1", "position A2", "position A3", "speak Verticais", "position A1",
                            "position B1", "position C1", "speak Qual opção? "}));
  // One wrong letter at B2: its horizontal word A2 and its vertical word B1.
  EXPECT_TRUE(HeardInOrder(result, {"speak Posições com erros", "speak Horizontais", "position A2",
                                    "speak Verticais", "position B1", "speak Qual opção? "}));
}

// A 4-letter word for the answer field; C1 lies in the middle of it.
const std::string kHouses =
    "Casas\r\nTeste\r\nAna\r\n1/2/2020\r\n\r\n"
    "CASA\r\n"
    "A*O*\r\n"
    "SOL.\r\n"
    "\r\n"
    "H A1 Moradia\r\nH A3 Astro rei\r\nV A1 Tres letras\r\nV C1 Astro\r\n";

TEST(Walk, EveryCellIsHeardAndCtrlArrowsReadTheWords) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/testes/casa.pzl", kHouses);
  SessionResult result = sandbox.Run(
      "j <Enter> casa.pzl <Enter> n <End> <Right> <Down> <Left> <Enter> <Up> <C-Left> <C-Up> <C-Right> "
      "<Esc> h <Enter> c <Enter> <Esc> n <Right> <C-Left> <Esc> h <Down> <Enter> sol <Enter> <Esc> n <Down> "
      "<Down> <C-Right> <C-Left>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Navegando, F1 ajuda", "speak Você está em ", "position A1", "click",
               // End, then Right on the last column: three beeps and the cell again.
               "click", "beep", "beep", "beep", "click",
               // Down onto a separator, Left onto an empty cell.
               "beep", "beep", "click",
               // Enter: the position, the cell, both words, the cell again.
               "position C2", "click", "speak Horizontal", "click", "speak 1 caracteres", "beep",
               "speak Vertical", "speak Astro", "click", "speak 3 caracteres", "beep", "click",
               // Ctrl+Left in the middle of an empty word: clue and length, not
               // spelled, and the cell moves to its first letter.
               "click", "speak Horizontal", "speak Moradia", "click", "speak 4 caracteres", "beep", "click",
               // Ctrl+Up reads the vertical word; Ctrl+Right goes to D1.
               "speak Vertical", "speak Tres letras", "click", "speak 3 caracteres", "beep", "click"}));
  // A partly filled word is spelled.
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Horizontal", "speak Moradia", "click", "speak 4 caracteres", "spell C...", "beep"}));
  // A full word is spoken, and Ctrl+Left leaves the cell on its first letter.
  EXPECT_TRUE(HeardInOrder(result, {"speak Horizontal", "speak Astro rei", "click", "speak 3 caracteres",
                                    "speak SOL", "beep", "letter 83"}));
  EXPECT_EQ(Row(result, 4).substr(0, 11), " 1 C . . . ");
  EXPECT_EQ(Row(result, 6).substr(0, 11), " 3 S O L   ");
}

TEST(Walk, AKeyTypedDuringAReadingCutsItAndIsActedOn) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/testes/casa.pzl", kHouses);
  // Right 0.8 s into the reading of Enter; Right 20 ms into the separator's double beep.
  SessionResult result =
      sandbox.Run("j <Enter> casa.pzl <Enter> n <Enter> <+800> <Right> <C-l> <Down> <+20> <Right> <C-l>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"position A1", "click", "speak Horizontal", "speak Moradia"}));
  EXPECT_THAT(result.soundLog, ::testing::Not(::testing::Contains("speak Vertical")));
  // One beep of the separator's two, cut by the Right that then moves on to C2.
  EXPECT_TRUE(HeardInOrder(result, {"position B1", "click", "beep", "click", "position C2"}));
}

TEST(SolverAids, CheckingRevealingPatternsCrossingsAndOpenWordsInTheWalk) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/testes/casa.pzl", kHouses);
  SessionResult result = sandbox.Run(
      "j <Enter> casa.pzl <Enter> h <Enter> cxs <Enter> <Esc> n "
      "<C-k> <Right> <C-k> <Right> <C-k> <Right> <C-k> <C-w> <C-p> <Left> <C-x> <C-v> <C-n> <Esc> a <Esc> b "
      "<Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  // Each answer is followed by the cell, which the walk says again.
  EXPECT_TRUE(HeardInOrder(
      result, {"position A1", "letter 67", "speak Certa", "letter 67", "letter 88", "speak Errada",
               "letter 88", "letter 83", "speak Certa", "letter 83", "click", "speak Vazia", "click",
               // The word: the wrong letter named by its cell, then the pattern.
               "speak Letras erradas: ", "position B1", "click", "pattern C, X, S, vazio", "click",
               // The crossing word at C1, without moving.
               "letter 83", "speak Vertical", "speak Astro", "pattern S, vazio, vazio", "letter 83",
               // Revealed, then on to the next open word, A3 across.
               "speak Palavra revelada: ", "speak CASA", "letter 83", "speak Horizontal", "speak Astro rei",
               "click", "speak 3 caracteres", "beep"}));
  EXPECT_EQ(Row(result, 4).substr(0, 11), " 1 C A S A ");
  // Lists of the words still open: A3 across; A1 and C1 down.
  EXPECT_TRUE(
      HeardInOrder(result, {"letter 97", "speak Horizontais em aberto, selecione com as setas",
                            "speak A3 Astro rei", "speak Qual opção? ", "letter 98",
                            "speak Verticais em aberto, selecione com as setas", "speak A1 Tres letras"}));
}

TEST(SolverAids, CheckingRevealingPatternsAndCrossingsInTheAnswerField) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/testes/casa.pzl", kHouses);
  SessionResult result = sandbox.Run(
      "j <Enter> casa.pzl <Enter> h <Enter> cas <Enter> <Enter> s <C-k> <Left> <C-k> <Right> x <C-w> <C-p> "
      "<C-x> "
      "<C-v> <Enter> <Esc> d");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak 3 caracteres", "letter 115", "speak Vazia", "letter 115",
                                    "speak Certa", "letter 115", "letter 120",
                                    // Wrong letters named by their place in the field.
                                    "speak Letras erradas: ", "speak 2", "pattern s, x, vazio",
                                    // C3 is crossed by the vertical word of C1.
                                    "speak Vertical", "speak Astro", "pattern S, vazio, vazio",
                                    // Revealing keeps the right letter and costs two hints.
                                    "speak Palavra revelada: ", "speak sOL"}));
  EXPECT_EQ(Row(result, 6).substr(0, 11), " 3 S O L   ");
}

TEST(AnswerField, TypingOverClearingRestoringAcceptingAndGivingUp) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/testes/casa.pzl", kHouses);
  SessionResult result = sandbox.Run(
      "j <Enter> casa.pzl <Enter> h <Enter> c a s a <Enter> <Up> <Enter> x <C-u> <C-y> <Enter> <Esc> "
      "h <Enter> q <F2> <Enter> t <Down> <Esc> h <Enter> w <Esc> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(
      result, {"speak A1 Moradia", "speak 4 caracteres", "letter 99", "letter 97", "letter 115", "letter 97",
               // Accepted: the next clue is offered.
               "speak Horizontais, selecione com as setas", "speak A3 Astro rei", "speak A1 Moradia",
               "speak 4 caracteres", "spell CASA",
               // x over C beeps twice; Ctrl+U restores with three beeps; Ctrl+Y.
               "beep", "beep", "letter 120", "beep", "beep", "beep", "sound _CPOAPA"}));
  // Ctrl+Y and Enter left the word empty: it is not spelled when it opens again. F2 and Down
  // accept like Enter.
  EXPECT_TRUE(HeardInOrder(result, {"speak A1 Moradia", "speak 4 caracteres", "letter 113",
                                    "speak Horizontais, selecione com as setas", "speak A3 Astro rei",
                                    "speak 3 caracteres", "letter 116"}));
  // Esc gives up and changes nothing.
  EXPECT_TRUE(HeardInOrder(result, {"spell Q...", "beep", "beep", "letter 119", "speak Desistiu...",
                                    "speak Horizontais, selecione com as setas", "speak A1 Moradia"}));
  EXPECT_EQ(Row(result, 4).substr(0, 11), " 1 Q . . . ");
  EXPECT_EQ(Row(result, 6).substr(0, 11), " 3 T . .   ");
}

}  // namespace

namespace {

const std::string kBlankGrid =
    "Modelo\r\nTeste\r\nAna\r\n1/2/2020\r\n\r\n"
    "...\r\n"
    ".*.\r\n"
    "...\r\n";

TEST(ChoosingAPuzzle, ModelsAndHiddenFoldersAreNoGamesAndAGridWithoutLettersIsRefused) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/modelos/grade.pzl", kBlankGrid);
  sandbox.WriteDataFile("kirvas/cruzadas/.ocultos/mar.pzl", kSeaPuzzle);
  sandbox.WriteDataFile("kirvas/cruzadas/vazios/grade.pzl", kBlankGrid);
  // The only folder offered for play is "vazios"; editing offers the models too.
  SessionResult result = sandbox.Run("j <Enter> grade.pzl <Enter> <Enter> e <Down>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Escolha uma pasta de jogos", "speak vazios", "speak Número de jogos disponíveis: "}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Erro no arquivo de jogo", "speak Aperte enter...",
                                    "speak Opção: Jogar, Criar, Importar ou Editar? "}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Escolha uma pasta de jogos", "speak modelos", "speak vazios"}));
  EXPECT_THAT(result.soundLog, ::testing::Not(::testing::Contains("speak .ocultos")));
}

TEST(ChoosingAPuzzle, GivingUpTheNameSaysSo) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(kPuzzlePath, kSeaPuzzle);
  SessionResult result = sandbox.Run("j <Enter> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Use as setas ou informe o nome do jogo", "speak Desistiu...",
                                    "speak Opção: Jogar, Criar, Importar ou Editar? "}));
  EXPECT_THAT(result.soundLog, ::testing::Not(::testing::Contains("speak Arquivo do jogo sumiu")));
}

TEST(ChoosingAPuzzle, AMissingGamesRootIsSaidAtStartUp) {
  SessionSandbox sandbox;
  sandbox.WriteSystemConfig("[QUADRILZ]\r\nDIRPASTAS=c:\\jogos\r\n");
  SessionResult result = sandbox.Run("<Esc>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_THAT(result.soundLog,
              ::testing::ElementsAre("speak PALAVRAS CRUZADAS - versão ", "speak 1.0",
                                     "speak Diretório de pastas de jogos não foi achado", "speak c:\\jogos",
                                     "speak Opção: Jogar, Criar, Importar ou Editar? ",
                                     "speak Fim das palavras cruzadas"));
}

TEST_F(PlayTest, AGameThatCannotBeSavedOnInterruptingGoesOn) {
  SessionResult result =
      sandbox_.Run(kChoosePuzzle + " h <Enter> sol <Enter> <Esc> <Esc> S S fim <Enter> Ana <Enter> d",
                   {"--disk-space", "10"});
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(
      HeardInOrder(result, {"speak Gravando estado do jogo", "speak mar.JOG", "speak Erro de gravação",
                            "speak Qual opção? ", "letter 100", "speak Diagnóstico do jogo"}));
  EXPECT_EQ(ReadDataFile(sandbox_, kSavedPath), "");
  // The answer typed before is still on the board.
  EXPECT_EQ(Row(result, 4).substr(0, 12), " 1 S O L   1");
}

}  // namespace
