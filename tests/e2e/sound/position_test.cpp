// Positions on the board are heard with the column's letter name, so that no two columns sound
// the same: read as words, a lone "E" sounds as "i" and a lone "O" as "u".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "session.h"

namespace {

std::string Le(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
  return out;
}

// A recording in the format of the --audio-out file, so its samples arrive unchanged: 100 ms
// of one steady value that names it.
std::string Steady(int16_t value) {
  std::string data;
  for (int i = 0; i < 2205; ++i) data += Le(static_cast<uint16_t>(value), 2);
  return "RIFF" + Le(static_cast<uint32_t>(36 + data.size()), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) +
         Le(1, 2) + Le(22050, 4) + Le(44100, 4) + Le(2, 2) + Le(16, 2) + "data" +
         Le(static_cast<uint32_t>(data.size()), 4) + data;
}

bool Contains(const std::string& audio, int16_t value) {
  return audio.find(Le(static_cast<uint16_t>(value), 2) + Le(static_cast<uint16_t>(value), 2) +
                    Le(static_cast<uint16_t>(value), 2)) != std::string::npos;
}

TEST(Position, F5OnColumnsEAndIIsHeardAsTwoDifferentLetters) {
  constexpr int16_t kE = 6969;
  constexpr int16_t kI = 7373;
  struct Case {
    const char* what;
    std::string walk;
    int16_t heard;
    int16_t notHeard;
  };
  const Case cases[] = {
      {"E1", "<Right> <Right> <Right> <Right>", kE, kI},
      {"I1", "<Right> <Right> <Right> <Right> <Right> <Right> <Right> <Right>", kI, kE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SessionSandbox sandbox;
    sandbox.WriteDataFile(
        "kirvas/cruzadas/testes/letras.pzl",
        "Letras\r\n\r\n\r\n\r\n\r\nBBBBBBBBB\r\nBBBBBBBBB\r\nBBBBBBBBB\r\n\r\nH A1 Bes\r\n");
    sandbox.WriteDataFile("kirvas/som/letras/_69.wav", Steady(kE));
    sandbox.WriteDataFile("kirvas/som/letras/_73.wav", Steady(kI));
    std::string audio = sandbox.directory() + "/heard.wav";
    SessionResult result = sandbox.Run(
        "j <Enter> letras.pzl <Enter> n " + c.walk + " <+5000> <F5> <+5000> <Esc>", {"--audio-out", audio});
    EXPECT_EQ(result.exitCode, 3) << result.errorOutput;
    EXPECT_NE(std::find(result.soundLog.begin(), result.soundLog.end(), std::string("position ") + c.what),
              result.soundLog.end());
    std::ifstream in(audio, std::ios::binary);
    std::string heard((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(Contains(heard, c.heard));
    EXPECT_FALSE(Contains(heard, c.notHeard));
  }
}

}  // namespace
