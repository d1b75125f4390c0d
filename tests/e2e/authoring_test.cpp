// Writing puzzles from the main prompt: a new one from the blank grid, typed cell by cell,
// with clues, the clue check, the authorship form and a name, then played to the win;
// editing one with rows and columns inserted and removed; the stretch and position readings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "session.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kDots(15, '.');

TEST(Authoring, ANewPuzzleFromTheBlankGridIsTypedCheckedSavedAndWon) {
  SessionSandbox sandbox;
  sandbox.WriteSystemConfig("[QUADRILO]\r\nAUTOR=Ana\r\n");
  sandbox.WriteDataFile("kirvas/cruzadas/testes/leia.txt", "");
  SessionResult result = sandbox.Run(
      // No models folder: the blank grid. The form keeps its defaults; the file is named.
      "c <Esc> <Enter> novo <Enter> "
      // AÇO / S*V / ASA in the top left corner, the cursor moved after each letter.
      "a <Right> ç <Right> o <Down> v <Left> * <Left> s <Down> a <Right> s <Right> a "
      // Both words start at A1.
      "<PgUp> <Home> <Enter> h Metal<Space>forte <Enter> <Enter> v Parte<Space>da<Space>xícara <Enter> <F3> "
      "<Down> <Down> <Enter> Voa<Space>com<Space>ela <Enter> <PgUp> <Right> <Right> <Enter> "
      "Ovos<Space>de<Space>peixe <Enter> <F3> "
      "<F4> Praia <Esc> <F2> <Esc> "
      // Played from the games folder to the win.
      "j <Enter> novo.pzl <Enter> h <Enter> aço <Enter> <Enter> asa <Enter> <Esc> v <Enter> asa <Enter> "
      "<Enter> ova <Enter> <Esc> d");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Diretório de modelos não foi achado", "speak c:\\kirvas\\cruzadas\\modelos",
               "speak Modelo em branco de 15 por 15 foi assumido",
               "speak Entre as informações deste jogo, ao final tecle ESC"}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Informe o nome do arquivo .PZL a gravar: "}));
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Gravando: ", "speak novo.pzl", "speak Digite usando as setas após cada letra.",
               "speak Use asteriscos para separadores.", "speak F1    - ajuda", "click", "letter 65"}));
  // Each letter is heard where it was typed, "ç" as "Ç"; the separator beeps.
  EXPECT_TRUE(
      HeardInOrder(result, {"letter 199", "click", "letter 79", "click", "letter 86", "click", "beep"}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Verificação de legendas faltando ou sobrando",
                                    "speak HORIZONTAL A 3", "speak VERTICAL C 1"}));
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Verificação de legendas faltando ou sobrando", "speak Nenhum erro detectado"}));
  EXPECT_EQ(ReadDataFile(sandbox, "kirvas/cruzadas/testes/novo.pzl"),
            Lines({"Praia", "Divers\xE3o", "Ana", "14/3/2026", "", "A\xC7O" + kDots.substr(3),
                   "S*V" + kDots.substr(3), "ASA" + kDots.substr(3)}) +
                Lines(std::vector<std::string>(12, kDots)) +
                Lines({"", "H A1 Metal forte", "H A3 Voa com ela",
                       "V A1 Parte da x\xED"
                       "cara",
                       "V C1 Ovos de peixe"}));
  // Esc right after F2 leaves without a question.
  EXPECT_TRUE(HeardInOrder(result, {"speak Gravando: ", "speak novo.pzl", "letter 79",
                                    "speak Opção: Jogar, Criar, Importar ou Editar? "}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Parabéns, você ganhou o jogo!"}));
  EXPECT_EQ(Row(result, 4).rfind(" 1 A Ç O", 0), 0u) << Row(result, 4);
}

const std::string kHeader = "Casas\r\nTeste\r\nAna\r\n1/2/2020\r\n\r\n";
constexpr const char* kHousesPath = "kirvas/cruzadas/testes/casa.pzl";
const std::string kHouses = kHeader + Lines({"SOL", "ASA", "L*R", "", "H A1 Astro", "V A1 Sal"});

TEST(Authoring, RowsAndColumnsComeAndGoWithTheirCluesAndUnsavedWorkIsAskedAbout) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(kHousesPath,
                        kHeader + Lines({"SOL", "ASA", "L*R", "A*E", "RUA", "", "H A1 Astro", "H A2 Voa",
                                         "H A5 Caminho", "V A1 Temperar", "V C1 Lareira"}));
  // Three columns are the fewest; the refusal still counts as a change. N keeps editing.
  SessionResult first = sandbox.Run("e <Enter> casa.pzl <Enter> <F7> c <Esc> n <F6> c a <F2> <Esc>");
  EXPECT_EQ(first.exitCode, 3) << first.errorOutput;
  EXPECT_TRUE(HeardInOrder(
      first, {"speak Número de jogos disponíveis: ", "speak 1", "speak Escolha o arquivo com as setas: "}));
  EXPECT_TRUE(HeardInOrder(first, {"speak Remove linha ou coluna? ", "letter 99",
                                   "speak Capacidade mínima foi excedida.", "letter 83"}));
  EXPECT_TRUE(HeardInOrder(first, {"speak Você não salvou seu trabalho.",
                                   "speak Quer mesmo sair sem gravar? ", "letter 110", "letter 83"}));
  EXPECT_TRUE(HeardInOrder(first, {"speak Insere linha ou coluna? ", "letter 99",
                                   "speak Antes ou depois desta? ", "letter 97", "click"}));
  // A column before column 1: the clue of A2 is now under B2.
  EXPECT_EQ(ReadDataFile(sandbox, kHousesPath),
            kHeader + Lines({".SOL", ".ASA", ".L*R", ".A*E", ".RUA", "", "H B1 Astro", "H B2 Voa",
                             "H B5 Caminho", "V B1 Temperar", "V D1 Lareira"}));

  // Row 2 of five goes; rows 3 to 5 move up with their clues.
  SessionResult second = sandbox.Run("e <Enter> casa.pzl <Enter> <Down> <F7> l <F2> <Esc>");
  EXPECT_EQ(second.exitCode, 3) << second.errorOutput;
  EXPECT_EQ(ReadDataFile(sandbox, kHousesPath),
            kHeader + Lines({".SOL", ".L*R", ".A*E", ".RUA", "", "H B1 Astro", "H B4 Caminho",
                             "V B1 Temperar", "V D1 Lareira"}));
}

TEST(Authoring, AModelKeepsItsGridAndCluesAndTakesTheDefaultsOfANewPuzzle) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/modelos/grade.pzl", Lines({"Grade", "Modelo", "Bia", "1/1/2001", "",
                                                                    "...", ".*.", "...", "", "H A1 Um"}));
  sandbox.WriteDataFile("kirvas/cruzadas/testes/leia.txt", "");
  // Esc in the model chooser gives the blank grid; a model's name gives the model.
  SessionResult result =
      sandbox.Run("c <Esc> <Esc> <Esc> <Esc> c grade.pzl <Enter> <Esc> <Down> <Enter> feito <Enter> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Escolha o modelo básico com as setas: ",
                                    "speak Modelo em branco de 15 por 15 foi assumido"}));
  EXPECT_EQ(
      ReadDataFile(sandbox, "kirvas/cruzadas/testes/feito.pzl"),
      Lines({"Palavras cruzadas", "Divers\xE3o", "", "14/3/2026", "", "...", ".*.", "...", "", "H A1 Um"}));
}

TEST(Authoring, HelpTheMenuTheClockAndSavingUnderAnotherName) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(kHousesPath, kHouses);
  SessionResult result = sandbox.Run(
      "e <Enter> casa.pzl <Enter> <F1> <Enter> <Right> <Down> <Down> <F9> l <Enter> <C-F2> <Enter> outra "
      "<Enter> "
      "<F8> <F9> <Esc> <Esc> e <Enter> casa.pzl <Enter> <F9> l <Enter> h Estrela <Enter> <Esc> s");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Comandos:", "speak Asterisco cria separador.",
                                    "speak ENTER - cria legenda", "speak Control setas - le trecho"}));
  EXPECT_TRUE(HeardInOrder(
      result, {"speak F9    - menu interativo", "speak Aperte enter para continuar", "letter 83"}));
  // "L" in the menu reaches the clue dialogue, which refuses a separator.
  EXPECT_TRUE(HeardInOrder(result, {"speak S - salvar jogo", "speak L - cria legenda", "speak B 3",
                                    "speak Impossível criar legenda aqui", "beep"}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Escolha uma pasta de jogos", "speak testes",
                                    "speak Informe o nome do arquivo .PZL a gravar: "}));
  EXPECT_EQ(ReadDataFile(sandbox, "kirvas/cruzadas/testes/outra.pzl"), kHouses);
  EXPECT_EQ(ReadDataFile(sandbox, kHousesPath), kHouses);
  EXPECT_TRUE(HeardInOrder(result, {"speak outra.pzl", "beep", "time 09:27", "date 2026-03-14", "beep"}));
  // Esc in the menu gives up; nothing changed since the save, so Esc leaves at once.
  EXPECT_TRUE(HeardInOrder(result, {"speak S - salvar jogo", "speak Desistiu...", "beep",
                                    "speak Opção: Jogar, Criar, Importar ou Editar? "}));
  // A clue written from the menu is a change: leaving asks first.
  EXPECT_TRUE(HeardInOrder(result, {"speak Ok", "letter 83", "speak Você não salvou seu trabalho.",
                                    "speak Quer mesmo sair sem gravar? "}));
}

// A name typed with a folder or a drive is saved in the chosen games folder under its own name,
// where the editor finds it again.
TEST(Authoring, ANameTypedWithAFolderStaysInTheChosenGamesFolder) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(kHousesPath, kHouses);
  SessionResult result = sandbox.Run(
      "e <Enter> casa.pzl <Enter> <C-F2> <Enter> ..\\..\\fora <Enter> <Esc> "
      "e <Enter> fora.pzl <Enter> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Gravando: ", "speak fora.pzl"}));
  EXPECT_EQ(ReadDataFile(sandbox, "kirvas/cruzadas/testes/fora.pzl"), kHouses);
  EXPECT_FALSE(std::filesystem::exists(sandbox.directory() + "/root/kirvas/fora.pzl"));
  EXPECT_EQ(result.screen[0], "Quadrilo fora.pzl") << "the editor opened it again";
}

// A column inserted before the first of a shipped puzzle moves every clue one column to the
// right; removing it again gives back the file as shipped, byte for byte.
TEST(Authoring, AShippedPuzzleTakesAColumnAndGivesItBack) {
  const std::string shipped = "kirvas/cruzadas/cotidiano/casa-e-rua.pzl";
  std::ifstream in(std::string(QUADRILO_SOURCE_DIR) + "/data/" + shipped, std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(original.empty());
  std::string widened;
  std::istringstream lines(original);
  int lineNumber = 0;
  bool inGrid = true;
  for (std::string line; std::getline(lines, line);) {
    ++lineNumber;
    if (lineNumber > 5 && line == "\r") inGrid = false;
    if (lineNumber > 5 && inGrid) line = "." + line;
    if (lineNumber > 5 && !inGrid && line.size() > 2) line[2] = static_cast<char>(line[2] + 1);
    widened += line + "\n";
  }
  SessionSandbox sandbox;
  sandbox.WriteDataFile(shipped, original);
  SessionResult first = sandbox.Run("e <Enter> casa-e-rua.pzl <Enter> <F6> c a <F2> <Esc>");
  EXPECT_EQ(first.exitCode, 3) << first.errorOutput;
  EXPECT_EQ(ReadDataFile(sandbox, shipped), widened);
  SessionResult second = sandbox.Run("e <Enter> casa-e-rua.pzl <Enter> <F7> c <F2> <Esc>");
  EXPECT_EQ(second.exitCode, 3) << second.errorOutput;
  EXPECT_EQ(ReadDataFile(sandbox, shipped), original);
}

TEST(Authoring, FifteenRowsAreTheMostAndLeavingUnsavedAsksFirst) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile("kirvas/cruzadas/testes/leia.txt", "");
  SessionResult result = sandbox.Run("c <Esc> <Enter> grande <Enter> <F6> l <Esc> s");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Insere linha ou coluna? ", "letter 108", "speak Capacidade máxima foi excedida.",
               "click", "speak Você não salvou seu trabalho.", "speak Quer mesmo sair sem gravar? ",
               "letter 115", "speak Opção: Jogar, Criar, Importar ou Editar? "}));
  // Saved when it was named, before the refused insertion.
  EXPECT_EQ(ReadDataFile(sandbox, "kirvas/cruzadas/testes/grande.pzl"),
            Lines({"Palavras cruzadas", "Divers\xE3o", "", "14/3/2026", ""}) +
                Lines(std::vector<std::string>(15, kDots)) + "\r\n");
}

TEST(Authoring, StretchesAndThePositionAreRead) {
  SessionSandbox sandbox;
  std::vector<std::string> rows = {"CASA*SOL."};
  rows.resize(12, ".........");
  sandbox.WriteDataFile("kirvas/cruzadas/testes/trecho.pzl", kHeader + Lines(rows));
  SessionResult result = sandbox.Run(
      "e <Enter> trecho.pzl <Enter> <C-Left> <Right> <C-Right> <Right> <Right> <Right> <C-Right> <Left> "
      "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <F5> <Down> 7 <Esc> n "
      "<Esc> x");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"letter 67", "speak CASA", "beep", "speak SOL", "click", "letter 65",
                                    "speak ASA", "letter 83", "letter 65", "beep", "letter 65"}));
  EXPECT_TRUE(
      HeardInOrder(result, {"speak Coluna", "spell D", "speak  Linha 12", "click", "beep", "beep", "click"}));
  // A digit changes no cell but counts as a change.
  EXPECT_TRUE(HeardInOrder(
      result, {"click", "speak Você não salvou seu trabalho.", "speak Quer mesmo sair sem gravar? ",
               "letter 110", "click", "speak Você não salvou seu trabalho."}));
}

}  // namespace
