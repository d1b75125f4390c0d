// Damaged, endless and special files met by the real program: each is refused the way the
// user hears for a damaged file, without a crash, a hang or a file written elsewhere.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "session.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

constexpr const char* kPuzzlePath = "kirvas/cruzadas/testes/mar.pzl";
const std::string kPuzzle =
    "Praia\r\nNatureza\r\nAna\r\n1/2/2020\r\n\r\nSOL.\r\nASA*\r\nLAR*\r\n\r\nH A1 Astro\r\nH A2 Voa\r\nH A3 "
    "Casa\r\n"
    "V A1 Tempero\r\nV B1 Urso\r\nV C1 Casa\r\n";

TEST(DamagedFiles, AKeyScriptThatIsNoFileIsAMistakeOnTheCommandLine) {
  SessionSandbox sandbox;
  std::filesystem::create_directories(sandbox.directory() + "/pasta");
  SessionResult result = sandbox.Run("", {"--keys", sandbox.directory() + "/pasta"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_THAT(result.errorOutput, HasSubstr(sandbox.directory() + "/pasta: a folder, not a file"));
}

// Without a usable voice the program cannot speak: the start error is shown and heard from
// recordings, and Enter ends it with its own exit code.
TEST(DamagedFiles, AVoiceDatabaseThatFailsItsChecksIsAHeardStartError) {
  struct Case {
    const char* what;
    const char* file;
    std::optional<std::string> contents;  // nothing: the file is removed
  };
  const Case cases[] = {
      {"no data file", "DIFONES2.DIF", std::nullopt},
      {"an empty index", "DIFONES2.IND", ""},
      {"random bytes as the index", "DIFONES2.IND",
       std::string("\x93\x11\xfe\x42\x07\xaa\x19\x88\x3c\x5d\xe1\x02\x77\x90\x31", 15)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionSandbox sandbox;
    std::string path = sandbox.directory() + "/root/kirvas/som/difones/" + c.file;
    std::filesystem::remove(path);
    if (c.contents) std::ofstream(path, std::ios::binary) << *c.contents;
    SessionResult result = sandbox.Run("<Enter>");
    EXPECT_EQ(result.exitCode, 4) << result.errorOutput;
    EXPECT_EQ(Row(result, 1), "Erro de inicialização: 1");
    EXPECT_EQ(Row(result, 2), "Banco de dados de voz: DIFONES2");
    ASSERT_FALSE(result.soundLog.empty());
    EXPECT_EQ(result.soundLog.front(), "beep");
    EXPECT_THAT(result.soundLog, Contains("words um"));
  }
}

// A pipe typed as a puzzle name would wait for a writer for ever.
TEST(DamagedFiles, APipeTypedAsAPuzzleIsADamagedFile) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(kPuzzlePath, kPuzzle);
  std::string pipe = sandbox.directory() + "/root/kirvas/cruzadas/testes/cano.pzl";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  SessionResult result = sandbox.Run("j <Enter> cano.pzl <Enter> <Enter> <Esc>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_THAT(result.soundLog, Contains("speak Erro no arquivo de jogo"));
}

// A game saved at the largest time the file holds, played on: the clock stays there, is said as
// such and is saved as a time that can be read back.
TEST(DamagedFiles, ThePlayClockStopsAtTheLargestTimeASavedGameHolds) {
  SessionSandbox sandbox;
  sandbox.WriteDataFile(kPuzzlePath, kPuzzle);
  sandbox.WriteDataFile("kirvas/cruzadas/testes/mar.JOG",
                        "fim\r\n2147483600\r\nAna\r\n14/3/2026\r\n\r\nS...\r\n...*\r\n...*\r\n");
  SessionResult result =
      sandbox.Run("j <Enter> mar.pzl <Enter> s <+1> x <+100000> t <+1000> s fim <Enter> Ana <Enter>");
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  std::vector<std::string> time = {"speak Tempo de jogo: ", "duration 596523 horas, 14 minutos e 7 segundos"};
  EXPECT_NE(std::search(result.soundLog.begin(), result.soundLog.end(), time.begin(), time.end()),
            result.soundLog.end());
  EXPECT_THAT(ReadDataFile(sandbox, "kirvas/cruzadas/testes/mar.JOG"), HasSubstr("\r\n2147483647\r\n"));
}

}  // namespace
