/*
 * Checks, case by case, that ReadWindowSettings takes the face, cell width and height, weight,
 * scroll and size flags and the magnifier's zoom from a [VIDEO] section written to the
 * configuration, with defaults for missing or empty keys. Each case writes its own section and
 * resets the configuration before reading, so no case sees another's values.
 */
#include "runtime/console/window_settings.h"

#include <gtest/gtest.h>

#include "console_fixture.h"

namespace {

TEST_F(ConsoleTest, TheWindowsSettingsComeFromTheVideoSection) {
  struct Case {
    const char* what;
    std::string video;
    std::string face;
    int cellWidth, cellHeight, weight;
    bool slowScroll, normalSize;
  };
  // Sizes take their leading number: "14px" gives 14, and "$1E", read as hexadecimal, gives 30. A
  // face longer than 80 characters keeps its first 80.
  const Case cases[] = {
      {"defaults", "", "Lucida Console", 0, 0, 700, false, true},
      {"everything set",
       "FONTE=DejaVu Sans Mono\nLARGURALETRA=12\nALTURALETRA=24\nPESOLETRA=400\nLENTO=sim\nCANTOTELA=NAO\n",
       "DejaVu Sans Mono", 12, 24, 400, true, false},
      {"empty sizes are computed", "LARGURALETRA=\nALTURALETRA=\n", "Lucida Console", 0, 0, 700, false, true},
      {"sizes with units count their digits", "LARGURALETRA=14px\nALTURALETRA=$1E\n", "Lucida Console", 14,
       30, 700, false, true},
      {"a long face is cut to 80 characters", "FONTE=" + std::string(100, 'F') + "\n", std::string(80, 'F'),
       0, 0, 700, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteConfig("[VIDEO]\n" + c.video);
    ResetConfig();
    platform::WindowSettings settings = ReadWindowSettings();
    EXPECT_EQ(settings.face, c.face);
    EXPECT_EQ(settings.cellWidth, c.cellWidth);
    EXPECT_EQ(settings.cellHeight, c.cellHeight);
    EXPECT_EQ(settings.weight, c.weight);
    EXPECT_EQ(settings.slowScroll, c.slowScroll);
    EXPECT_EQ(settings.normalSize, c.normalSize);
  }
}

TEST_F(ConsoleTest, TheMagnifiersZoomIsTheLowThreeBitsOfItsFirstCharacter) {
  struct Case {
    std::string video;
    int zoom;
  };
  // Bits that give no zoom keep the default; "9" is 0x39, a zoom of 1 (the image unchanged).
  const Case cases[] = {
      {"", 2},           {"AMPLIF=\n", 2},  {"AMPLIF=2\n", 2},  {"AMPLIF=3\n", 3},
      {"AMPLIF=7\n", 7}, {"AMPLIF=0\n", 2}, {"AMPLIF=8\n", 2},  {"AMPLIF=9\n", 1},
      {"AMPLIF=x\n", 2}, {"AMPLIF=e\n", 5}, {"AMPLIF=34\n", 3},
  };
  // 'e' is 0x65, whose low three bits make 5; of "34" only the '3' counts, giving 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.video);
    WriteConfig("[VIDEO]\n" + c.video);
    ResetConfig();
    EXPECT_EQ(ReadWindowSettings().zoom, c.zoom);
  }
}

}  // namespace
