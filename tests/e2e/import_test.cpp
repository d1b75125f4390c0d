// Importing .ecw files from the main prompt: one file of a games folder saved beside itself
// as a puzzle file, the reading's messages, and a whole folder at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session.h"

namespace {

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

constexpr const char* kFolder = "kirvas/cruzadas/testes/";

const std::string kSea = Lines({"Title: Praia", "Author: Ana", "Copyright: 2020", "Width: 3", "Height: 3",
                                "Grid:", "* A", "Across", "", "mar: 1, 1: Oceano", "lua: 1, 3: Sat\xE9lite",
                                "", "* D", "Down", "", "mal: 1, 1: Ruim", "ria: 3, 1: Daria risada"});

TEST(Import, OneFileIsSavedBesideItselfAndItsIgnoredLinesAreSaid) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(std::string(kFolder) + "mar.ecw", kSea);
  sandbox.WriteDataFile(std::string(kFolder) + "ruim.ecw", Lines({"Title: Ruim", "; nota", "Width: dez"}));
  SessionResult result = sandbox.Run("i <Enter> mar.ecw <Enter> i <Enter> ruim.ecw <Enter> i <Enter> <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Escolha uma pasta de jogos", "speak testes",
                                    "speak Escolha o arquivo com as setas: "}));
  EXPECT_TRUE(
      HeardInOrder(result, {"speak Linha ignorada: ", "speak Grid:", "speak Gravando: ", "speak mar.pzl"}));
  // Words are copied as they stand: lower-case letters, the clue of each under its first cell.
  EXPECT_EQ(ReadDataFile(sandbox, std::string(kFolder) + "mar.pzl"),
            Lines({"Praia", "Divers\xE3o", "Ana", "2020", "", "mar", "a.i", "lua", "", "H A1 Oceano",
                   "H A3 Sat\xE9lite", "V A1 Ruim", "V C1 Daria risada"}));
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Erro na importação: linha ", "speak 3", "speak Problemas na leitura do arquivo."}));
  EXPECT_EQ(ReadDataFile(sandbox, std::string(kFolder) + "ruim.pzl"), "") << "nothing is saved";
  EXPECT_TRUE(HeardInOrder(result, {"speak Arquivo de importação não achado."}));
}

TEST(Import, AWholeFolderIsImportedAndCounted) {
  SessionSandbox sandbox;
  for (const char* name : {"a.ecw", "b.ecw", "c.ecw"})
    sandbox.WriteDataFile(kFolder + std::string(name), kSea);
  sandbox.WriteDataFile(std::string(kFolder) + "outro.txt", kSea);
  SessionResult result = sandbox.Run("t <Enter>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  for (const char* name : {"a.pzl", "b.pzl", "c.pzl"}) {
    EXPECT_EQ(ReadDataFile(sandbox, kFolder + std::string(name)),
              ReadDataFile(sandbox, std::string(kFolder) + "a.pzl"));
    EXPECT_TRUE(HeardInOrder(result, {"speak Gravando: ", "speak " + std::string(name)}));
  }
  EXPECT_NE(ReadDataFile(sandbox, std::string(kFolder) + "a.pzl"), "");
  EXPECT_EQ(ReadDataFile(sandbox, std::string(kFolder) + "outro.pzl"), "");
  // A progress mark after each file saved, then the count.
  EXPECT_TRUE(HeardInOrder(result, {"speak Gravando: ", "speak c.pzl", "speak 3",
                                    "speak Opção: Jogar, Criar, Importar ou Editar? "}));
}

// A pipe given as the file to import is refused at once instead of waiting for a writer.
TEST(Import, AFileThatIsNoRegularFileIsRefused) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(std::string(kFolder) + "mar.ecw", kSea);
  ASSERT_EQ(mkfifo((sandbox.directory() + "/root/" + kFolder + "cano.ecw").c_str(), 0600), 0);
  SessionResult result = sandbox.Run("i <Enter> cano.ecw <Enter> t <Enter>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Problemas na leitura do arquivo."}));
  EXPECT_EQ(ReadDataFile(sandbox, std::string(kFolder) + "cano.pzl"), "");
  EXPECT_TRUE(HeardInOrder(result, {"speak Gravando: ", "speak mar.pzl", "speak 1"}));
}

// The imported puzzle keeps its lower-case letters, and is won with capitals.
TEST(Import, AnImportedPuzzleInLowerCaseCanBeWon) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(std::string(kFolder) + "mar.ecw", kSea);
  SessionResult result = sandbox.Run(
      "i <Enter> mar.ecw <Enter> j <Enter> mar.pzl <Enter> h <Enter> mar <Enter> <Enter> lua <Enter> <Esc> "
      "v <Enter> mal <Enter> <Enter> ria <Enter> <Esc> d");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Parabéns, você ganhou o jogo!"}));
  EXPECT_EQ(Row(result, 4).substr(0, 10), " 1 M A R 1");
}

const std::string kSeaXd =
    "Title: Praia\nAuthor: Ana\nDate: 2020\n\n\nMAR\nA#I\nLUA\n\n\nA1. Oceano ~ MAR\nA3. Sat\xC3\xA9lite ~ "
    "LUA\n"
    "D1. Ruim ~ MAL\n";
const std::string kSeaIpuz = R"({"kind": ["http://ipuz.org/crossword#1"], "title": "Praia",
  "dimensions": {"width": 3, "height": 3},
  "puzzle": [[1, 0, 2], [0, "#", 0], [3, 0, 0]],
  "solution": [["M", "A", "R"], ["A", "#", "I"], ["L", "U", "A"]],
  "clues": {"Across": [[1, "Oceano"], [3, "Lua"]], "Down": [[1, "Ruim"], [2, "Daria risada"]]}})";

std::string LargeXd() {
  std::string text = "Title: Grande\n\n\n";
  for (int row = 0; row < 21; ++row) text += std::string(21, 'A') + "\n";
  return text;
}

// Files of the other kinds come in through the same choices; the chooser lists them all, a
// missing clue is told as the clue check tells it, and a grid too large is refused by its size.
TEST(Import, OtherKindsOfFilesComeInTheSameWay) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(std::string(kFolder) + "mar.xd", kSeaXd);
  sandbox.WriteDataFile(std::string(kFolder) + "grande.xd", LargeXd());
  SessionResult result = sandbox.Run("i <Enter> <Down> <Down> <Enter> i <Enter> grande.xd <Enter>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  // Down opens the listing on grande.xd, the next Down reaches mar.xd.
  EXPECT_TRUE(HeardInOrder(result, {"speak VERTICAL C 1", "speak Gravando: ", "speak mar.pzl"}));
  EXPECT_EQ(ReadDataFile(sandbox, std::string(kFolder) + "mar.pzl"),
            Lines({"Praia", "Divers\xE3o", "Ana", "2020", "", "MAR", "A*I", "LUA", "", "H A1 Oceano",
                   "H A3 Sat\xE9lite", "V A1 Ruim"}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Grade grande demais, o máximo é 15 por 15: ", "speak 21 por 21",
                                    "speak Problemas na leitura do arquivo."}));
  EXPECT_EQ(ReadDataFile(sandbox, std::string(kFolder) + "grande.pzl"), "");
}

TEST(Import, AFolderOfMixedKindsIsImportedAndCounted) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(std::string(kFolder) + "a.ecw", kSea);
  sandbox.WriteDataFile(std::string(kFolder) + "b.XD", kSeaXd);
  sandbox.WriteDataFile(std::string(kFolder) + "c.ipuz", kSeaIpuz);
  sandbox.WriteDataFile(std::string(kFolder) + "d.jpz", "<nada/>");
  SessionResult result = sandbox.Run("t <Enter>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  for (const char* name : {"a.pzl", "b.pzl", "c.pzl"}) {
    EXPECT_NE(ReadDataFile(sandbox, kFolder + std::string(name)), "") << name;
  }
  EXPECT_TRUE(HeardInOrder(result, {"speak Arquivo danificado ou de formato desconhecido.", "speak 3"}));
}

// Without the screen: a folder converted into another, a puzzle file never replaced, and a
// puzzle written as .ipuz that comes back alike.
TEST(Import, TheCommandLineConvertsWithoutTheScreen) {
  SessionSandbox sandbox;
  const std::string from = "de/";
  const std::string into = "para/";
  const std::string root = sandbox.directory() + "/root/";
  sandbox.WriteDataFile(from + "mar.xd", kSeaXd);
  sandbox.WriteDataFile(from + "c.ipuz", kSeaIpuz);
  sandbox.WriteDataFile(from + "grande.xd", LargeXd());
  sandbox.WriteDataFile(into + "c.pzl", "meu");
  SessionResult result = sandbox.Run("", {"--import", root + from, "--into", root + into});
  EXPECT_EQ(result.exitCode, 1) << "not every file was imported";
  EXPECT_THAT(result.errorOutput,
              ::testing::HasSubstr("grande.xd: Grade grande demais, o máximo é 15 por 15: 21 por 21"));
  EXPECT_THAT(result.errorOutput, ::testing::HasSubstr("c.ipuz: Arquivo existe, não foi substituído: "));
  EXPECT_THAT(result.errorOutput, ::testing::HasSubstr("mar.xd: VERTICAL C 1"));
  EXPECT_EQ(ReadDataFile(sandbox, into + "c.pzl"), "meu");
  const std::string sea = ReadDataFile(sandbox, into + "mar.pzl");
  EXPECT_NE(sea, "");

  EXPECT_EQ(sandbox.Run("", {"--export-ipuz", root + into + "mar.pzl", root + into + "mar.ipuz"}).exitCode,
            0);
  EXPECT_EQ(sandbox.Run("", {"--import", root + into + "mar.ipuz", "--into", root + from}).exitCode, 0);
  EXPECT_EQ(ReadDataFile(sandbox, from + "mar.pzl"), sea);
  EXPECT_NE(sandbox.Run("", {"--export-ipuz", root + into + "nada.pzl", root + into + "nada.ipuz"}).exitCode,
            0);
}

// A file named on the command line that cannot be read is named for what it is, not taken for a
// puzzle that has vanished.
TEST(Import, TheCommandLineSaysWhyAFileCannotBeRead) {
  SessionSandbox sandbox;
  const std::string root = sandbox.directory() + "/root/";
  sandbox.WriteDataFile("grande.pzl", std::string(5 << 20, 'x'));
  std::filesystem::create_directories(root + "pasta.pzl");
  ASSERT_EQ(mkfifo((root + "cano.pzl").c_str(), 0600), 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  };
  const Case cases[] = {
      {{"--export-ipuz", root + "nada.pzl", root + "nada.ipuz"}, root + "nada.pzl: Arquivo do jogo sumiu"},
      {{"--export-ipuz", root + "pasta.pzl", root + "pasta.ipuz"},
       root + "pasta.pzl: Erro no arquivo de jogo"},
      {{"--export-ipuz", root + "cano.pzl", root + "cano.ipuz"}, root + "cano.pzl: Erro no arquivo de jogo"},
      {{"--export-ipuz", root + "grande.pzl", root + "grande.ipuz"},
       root + "grande.pzl: Erro no arquivo de jogo"},
      {{"--import", root + "nada.xd", "--into", root}, root + "nada.xd: Arquivo de importação não achado."},
      {{"--import", root + "cano.pzl", "--into", root + "pasta.pzl"},
       root + "cano.pzl: Problemas na leitura do arquivo."},
      {{"--keys", root + "nada.txt"}, root + "nada.txt: no such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    SessionResult result = sandbox.Run("", c.arguments);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_THAT(result.errorOutput, ::testing::HasSubstr(c.said));
  }
}

// The grid editor's menu writes the puzzle as .ipuz beside its file, asking before it replaces one.
TEST(Import, TheEditorExportsThePuzzleAsIpuz) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(std::string(kFolder) + "mar.pzl",
                        Lines({"Praia", "Mar", "Ana", "2020", "", "MAR", "A*I", "LUA", "", "H A1 Oceano"}));
  SessionResult result = sandbox.Run("e <Enter> mar.pzl <Enter> <F9> x <Enter> <F9> x <Enter> n <Esc>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Gravando: ", "speak mar.ipuz", "speak Ok"}));
  EXPECT_TRUE(HeardInOrder(result, {"speak Arquivo existe, confirma destruição? "}));
  EXPECT_THAT(ReadDataFile(sandbox, std::string(kFolder) + "mar.ipuz"), ::testing::HasSubstr("\"Oceano\""));
}

}  // namespace
