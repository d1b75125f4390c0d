// Sessions that speak through espeak-ng instead of the built-in voice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "session.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::StartsWith;

constexpr std::size_t kBytesPerMs = 44;  // 22050 Hz, 16 bits, rounded down

void UseEspeak(SessionSandbox& sandbox) {
  sandbox.WriteSystemConfig("[TRADUTOR]\r\nSAPI=S\r\n[SERVFALA]\r\nTIPOSAPI=4\r\n");
}

// Root mean square of 16-bit samples.
double Loudness(const std::string& samples) {
  double sum = 0;
  std::size_t count = samples.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    auto sample = static_cast<int16_t>(static_cast<uint8_t>(samples[2 * i]) |
                                       (static_cast<uint8_t>(samples[2 * i + 1]) << 8));
    sum += static_cast<double>(sample) * sample;
  }
  return count == 0 ? 0 : std::sqrt(sum / static_cast<double>(count));
}

// The audio of a session typing `keys`, with these messages recorded empty.
std::string Heard(const std::string& keys, const std::vector<const char*>& recordedEmpty,
                  std::vector<std::string>* soundLog = nullptr) {
  SessionSandbox sandbox;
  UseEspeak(sandbox);
  return HeardAudio(sandbox, keys, recordedEmpty, soundLog);
}

TEST(EspeakVoice, EveryMessageIsSaidByEspeakIntoTheAudio) {
  std::vector<std::string> soundLog;
  const std::string all = Heard("<Esc>", {}, &soundLog);
  EXPECT_THAT(soundLog,
              ElementsAre("speak PALAVRAS CRUZADAS - versão ", "engine PALAVRAS CRUZADAS - versão",
                          "speak 1.0", "engine 1.0", "speak Opção: Jogar, Criar, Importar ou Editar? ",
                          "engine Opção: Jogar, Criar, Importar ou Editar?",
                          "speak Fim das palavras cruzadas", "engine Fim das palavras cruzadas"));
  // Taking the farewell and then the prompt away takes a stretch of speech off the end each time.
  const std::string withoutFarewell = Heard("<Esc>", {"PZFIM"});
  const std::string greetingOnly = Heard("<Esc>", {"PZFIM", "PZJOGCRI"});
  ASSERT_THAT(all, StartsWith(withoutFarewell));
  ASSERT_THAT(withoutFarewell, StartsWith(greetingOnly));
  const std::string farewell = all.substr(withoutFarewell.size());
  const std::string prompt = withoutFarewell.substr(greetingOnly.size());
  for (const std::string* said : {&greetingOnly, &prompt, &farewell}) {
    EXPECT_GT(said->size(), 500 * kBytesPerMs);
    EXPECT_GT(Loudness(*said), 500.0);
  }
}

TEST(EspeakVoice, AKeyTypedWhileItSpeaksCutsItAtThatInstantAndActs) {
  ExpectAKeyCutsTheVoiceAndActs(UseEspeak);
}

TEST(EspeakVoice, ALoneDigitReachesEspeakWithAFullStop) {
  SessionSandbox sandbox;
  UseEspeak(sandbox);
  sandbox.WriteDataFile("kirvas/cruzadas/testes/mar.pzl", "");
  // Ctrl+K in the file name field says where the cursor is: after six letters, 7.
  SessionResult result = sandbox.Run("j <Enter> abcdef <C-k> <Esc> <Esc> <Esc>");
  EXPECT_THAT(result.soundLog, Contains("engine 7."));
}

}  // namespace
