// Importing .ecw files from the main prompt: one file of a games folder saved beside itself
// as a puzzle file, the reading's messages, and a whole folder at once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
