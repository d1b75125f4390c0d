// Sessions that speak through the Orfea voice with our own synthesizer library and the
// voice that setting up the data folder made from espeak-ng.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "session.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

constexpr double kBytesPerMs = 44.1;  // the audio file: 22050 two-byte samples a second

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped rule files and the prepared voice with its pair list; `voice` may stand in
// for the voice's bytes. The library is the one the program finds by its default name.
void UseOurSynthesizer(SessionSandbox& sandbox, const std::string* voice = nullptr) {
  const std::string prepared = PreparedDataRoot() + "/kirvas/orfeatts/";
  const std::string br4 = voice != nullptr ? *voice : ReadFile(prepared + "br4");
  ASSERT_FALSE(br4.empty()) << "no voice in " << prepared << ": prepare the data folder first (make data)";
  sandbox.WriteSystemConfig("[TRADUTOR]\r\nSAPI=S\r\n[SERVFALA]\r\nTIPOSAPI=3\r\n");
  for (const char* name : {"portug.nrl", "portug.exc", "portug.abr", "portug.pro"})
    sandbox.WriteDataFile(std::string("kirvas/orfeatts/") + name,
                          ReadFile(std::string(QUADRILO_SOURCE_DIR "/data/kirvas/orfeatts/") + name));
  sandbox.WriteDataFile("kirvas/orfeatts/portug.dfn", ReadFile(prepared + "portug.dfn"));
  sandbox.WriteDataFile("kirvas/orfeatts/br4", br4);
}

std::vector<int16_t> Samples(const std::string& data) {
  std::vector<int16_t> samples;
  for (std::size_t i = 0; i + 1 < data.size(); i += 2)
    samples.push_back(
        static_cast<int16_t>(static_cast<uint8_t>(data[i]) | (static_cast<uint8_t>(data[i + 1]) << 8)));
  return samples;
}

std::string Heard(const std::string& keys, std::vector<std::string>* soundLog = nullptr) {
  SessionSandbox sandbox;
  UseOurSynthesizer(sandbox);
  return HeardAudio(sandbox, keys, {"PZINIC", "PZFIM"}, soundLog);
}

TEST(OrfeaSynthesizer, TheCatalogueIsSpokenThroughTheWholeChain) {
  std::vector<std::string> soundLog;
  const std::vector<int16_t> samples = Samples(Heard("<Esc>", &soundLog));
  EXPECT_THAT(soundLog, Contains("engine Opção: Jogar, Criar, Importar ou Editar?"));
  // The title, the version and the prompt: some seconds of speech, loud for most of it.
  const double seconds = static_cast<double>(samples.size()) / 22050;
  EXPECT_GT(seconds, 3.0);
  EXPECT_LT(seconds, 9.0);
  std::size_t loudFrames = 0;
  std::size_t frames = 0;
  for (std::size_t at = 0; at + 441 <= samples.size(); at += 441, ++frames) {
    double energy = 0;
    for (std::size_t i = at; i < at + 441; ++i) energy += static_cast<double>(samples[i]) * samples[i];
    loudFrames += std::sqrt(energy / 441) > 300 ? 1 : 0;
  }
  EXPECT_GT(loudFrames, frames * 6 / 10) << "speech, not silence";
}

TEST(OrfeaSynthesizer, AKeyTypedWhileItSpeaksCutsItAtThatInstantAndActs) {
  ExpectAKeyCutsTheVoiceAndActs([](SessionSandbox& sandbox) { UseOurSynthesizer(sandbox); });
}

TEST(OrfeaSynthesizer, ADamagedVoiceLeavesTheBuiltInVoiceSpeaking) {
  const std::string damaged = ReadFile(PreparedDataRoot() + "/kirvas/orfeatts/br4").substr(0, 5000);
  SessionSandbox sandbox;
  UseOurSynthesizer(sandbox, &damaged);
  SessionResult result = sandbox.Run("<Esc>");
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_THAT(result.soundLog, Contains(StartsWith("speak Opção: Jogar")));
  EXPECT_THAT(result.soundLog, Not(Contains(StartsWith("engine "))));
}

}  // namespace
