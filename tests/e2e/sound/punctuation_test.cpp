// A clue's punctuation as the built-in voice reads it: commas and full stops are pauses, and
// with [TRADUTOR] PONTUACAO=S their names are said as well. Each mark's recording here is a tone
// of its own, counted in the session's --audio-out file: what a punctuated clue adds to the names
// the rest of the session says in any case (the point of the version number "1.0", say).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "session.h"

namespace {

std::size_t Count(const std::string& heard, const std::string& sound) {
  std::size_t count = 0;
  for (std::size_t at = heard.find(sound); at != std::string::npos; at = heard.find(sound, at + sound.size()))
    ++count;
  return count;
}

// The session's audio when the clue of A1 is read with these settings.
std::string HeardClue(const std::string& settings, const std::string& clue, const std::string& comma,
                      const std::string& fullStop) {
  SessionSandbox sandbox;
  for (const char* key : {"PZINIC", "PZJOGCRI"})
    sandbox.WriteDataFile(std::string("kirvas/som/quadrilo/") + key + ".wav", Tone({}));
  sandbox.WriteDataFile("kirvas/som/letras/_44.wav", comma);
  sandbox.WriteDataFile("kirvas/som/letras/_46.wav", fullStop);
  if (!settings.empty()) sandbox.WriteSystemConfig(settings);
  sandbox.WriteDataFile("kirvas/cruzadas/testes/sinais.pzl",
                        "Sinais\r\n\r\n\r\n\r\n\r\nMAR\r\nA.I\r\nLUA\r\n\r\nH A1 " + clue + "\r\n");
  std::string audio = sandbox.directory() + "/heard.wav";
  // Ctrl+Right from A1 reads the across word of A3, whose clue is missing; Ctrl+Left back
  // on A1's word reads its clue.
  SessionResult result = sandbox.Run("j <Enter> sinais.pzl <Enter> n <+3000> <C-l> <Right> <C-Left> <+8000>",
                                     {"--audio-out", audio});
  EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
  EXPECT_TRUE(HeardInOrder(result, {"speak Horizontal", "speak " + clue}));
  return DataChunk(audio);
}

TEST(Punctuation, AClueIsReadWithPausesAndWithNamesOnlyWhenAsked) {
  struct Case {
    const char* what;
    std::string settings;
    std::size_t commas;     // said by name in the clue
    std::size_t fullStops;  // likewise
  };
  const Case cases[] = {
      {"by default", "", 0, 0},
      {"every mark said", "[TRADUTOR]\r\nPONTUACAO=S\r\n", 1, 2},
      {"a setting other than yes", "[TRADUTOR]\r\nPONTUACAO=N\r\n", 0, 0},
  };
  const std::string comma = Tone(MarkSamples(3));
  const std::string fullStop = Tone(MarkSamples(4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string plain =
        HeardClue(c.settings, "Fruta do cacho base do vinho Cresce em parreiras", comma, fullStop);
    const std::string punctuated =
        HeardClue(c.settings, "Fruta do cacho, base do vinho. Cresce em parreiras.", comma, fullStop);
    EXPECT_EQ(Count(punctuated, comma.substr(44)) - Count(plain, comma.substr(44)), c.commas);
    EXPECT_EQ(Count(punctuated, fullStop.substr(44)) - Count(plain, fullStop.substr(44)), c.fullStops);
  }
}

}  // namespace
