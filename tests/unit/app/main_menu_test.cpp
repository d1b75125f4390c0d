#include "app/main/main_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "console_fixture.h"
#include "platform/audio/audio_device.h"
#include "platform/console/message_loop.h"
#include "runtime/wave/wave_output.h"
#include "wave_files.h"

namespace {

using MainMenuTest = SpokenConsoleTest;

// The program ends two seconds after the farewell starts, or as soon as a longer farewell ends:
// never a farewell and then two more seconds of waiting.
TEST_F(MainMenuTest, TheProgramEndsTwoSecondsAfterTheFarewellStartsOrWhenItEnds) {
  SetAudioDevice(platform::MakeCaptureAudioDevice());
  struct Case {
    int farewellMs;
    int64_t endsAfterMs;
  };
  const Case cases[] = {{500, 2000}, {1900, 2000}, {3800, 3800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.farewellMs);
    std::filesystem::create_directories(directory_ / "root/som");
    const wavetest::Bytes wave = wavetest::WaveFile(1, 8000, 8, wavetest::Bytes(8 * c.farewellMs, 128));
    std::ofstream(directory_ / "root/som/PZFIM.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    const int64_t started = platform::NowMs();
    try {
      ShutDown();
      FAIL() << "the program went on";
    } catch (const ProgramEnded& ended) {
      EXPECT_EQ(ended.exitCode, 0);
    }
    const int64_t endedAfter = platform::NowMs() - started;
    EXPECT_GE(endedAfter, c.endsAfterMs);
    EXPECT_LE(endedAfter, c.endsAfterMs + 60);
  }
}

}  // namespace
