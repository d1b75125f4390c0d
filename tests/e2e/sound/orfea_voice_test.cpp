// Sessions that speak through the Orfea voice, its synthesizer a stand-in library that
// answers a tone for every phoneme line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/orfea_rules.h"
#include "session.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

constexpr std::size_t kBytesPerMs = 44;  // the audio file's 22050 Hz, 16 bits, rounded down

// The Orfea voice with the data folder's rule files, `prosody` standing for portug.pro.
void UseOrfea(SessionSandbox& sandbox, const std::string& prosody = orfea_fixture::kProsody) {
  sandbox.WriteSystemConfig(
      "[TRADUTOR]\r\nSAPI=S\r\n[SERVFALA]\r\nTIPOSAPI=3\r\n[ORFEATTS]\r\nBIBLIOTECA=" MBROLA_STANDIN "\r\n");
  sandbox.WriteDataFile("kirvas/orfeatts/portug.nrl", orfea_fixture::kRules);
  sandbox.WriteDataFile("kirvas/orfeatts/portug.exc", orfea_fixture::kExceptions);
  sandbox.WriteDataFile("kirvas/orfeatts/portug.abr", orfea_fixture::kAbbreviations);
  sandbox.WriteDataFile("kirvas/orfeatts/portug.pro", prosody);
  sandbox.WriteDataFile("kirvas/orfeatts/portug.dfn", orfea_fixture::kDefinitions);
  // The stand-in takes any database; the program opens only one it finds.
  sandbox.WriteDataFile("kirvas/orfeatts/br4", "voice");
}

bool IsEngineLine(const std::string& line) { return line.starts_with("engine "); }

// The audio of a session typing `keys`, the greeting and the farewell recorded empty.
std::string Heard(const std::string& keys, std::vector<std::string>* soundLog = nullptr) {
  SessionSandbox sandbox;
  UseOrfea(sandbox);
  return HeardAudio(sandbox, keys, {"PZINIC", "PZFIM"}, soundLog);
}

TEST(OrfeaVoice, TheCatalogueTextIsSynthesisedIntoTheAudio) {
  std::vector<std::string> soundLog;
  const std::string audio = Heard("<Esc>", &soundLog);
  EXPECT_THAT(soundLog, Contains("engine Opção: Jogar, Criar, Importar ou Editar?"));
  // The stand-in's square wave, half a second of it at least.
  ASSERT_GT(audio.size(), 500 * kBytesPerMs);
  std::size_t loud = 0;
  for (std::size_t i = 0; i + 1 < audio.size(); i += 2) {
    auto sample =
        static_cast<int16_t>(static_cast<uint8_t>(audio[i]) | (static_cast<uint8_t>(audio[i + 1]) << 8));
    loud += std::abs(sample) > 3000 ? 1 : 0;
  }
  EXPECT_GT(loud, audio.size() / 4);
}

TEST(OrfeaVoice, AKeyTypedWhileItSpeaksCutsItAtThatInstantAndActs) {
  ExpectAKeyCutsTheVoiceAndActs([](SessionSandbox& sandbox) { UseOrfea(sandbox); });
}

TEST(OrfeaVoice, ADamagedProsodyFileLeavesTheBuiltInVoiceSpeaking) {
  SessionSandbox sandbox;
  UseOrfea(sandbox, "[DURA\xC7\xC3O]\na=110\n");
  SessionResult result = sandbox.Run("<Enter> <Esc>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  // The fault is shown and said before the program starts; the rest is said as always.
  EXPECT_TRUE(HeardInOrder(result, {"speak Prosódia: palavras chaves ausentes", "speak OK"}));
  EXPECT_THAT(result.soundLog, Contains(StartsWith("speak Opção: Jogar")));
  EXPECT_THAT(result.soundLog, Not(Contains(::testing::Truly(IsEngineLine))));
}

}  // namespace
