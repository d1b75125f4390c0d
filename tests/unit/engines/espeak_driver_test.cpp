/*
 * Tests the espeak driver: how EspeakText trims text and cuts it to kEspeakTextLimit, the voice
 * list, and the range of voice numbers that start accepts. It also covers speech played through
 * the wave output or written to a WAV file, and a library that fails on one text. The driver tests
 * use ConsoleTest for its virtual clock, message loop and private folder.
 */
#include "engines/espeak/espeak_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "console_fixture.h"
#include "engines/espeak/espeak_library.h"
#include "platform/files/file_reading.h"

namespace {

TEST(EspeakText, BlanksGoALoneDigitGetsAFullStopAndLongTextsAreCutAtABlank) {
  const std::string fits(kEspeakTextLimit - 1, 'a');
  struct Case {
    std::string text;
    std::string sent;
  };
  // Let L be kEspeakTextLimit. A lone digit gains a full stop once blanks are trimmed. L-1
  // characters pass whole, while L characters with no blank lose the last one. With blanks, the
  // text is cut at the last blank that leaves at most L-1 characters, so "x " followed by L-1
  // characters keeps only "x".
  const Case cases[] = {
      {"7", "7."},
      {" \t7\r\n", "7."},
      {"77", "77"},
      {"a", "a"},
      {"   ", ""},
      {" casa  ", "casa"},
      {fits, fits},
      {fits + "b", fits},
      {fits.substr(10) + " cabe" + " sobra", fits.substr(10) + " cabe"},
      {fits.substr(1) + " b", fits.substr(1)},
      {"x " + fits, "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EspeakText(c.text), c.sent) << c.text.size();
  }
}

TEST(EspeakVoices, BrazilianPortugueseIsTheFirstVoice) {
  std::vector<std::string> voices = EspeakVoices();
  ASSERT_GT(voices.size(), 1u);
  EXPECT_THAT(voices.front(), ::testing::EndsWith("pt-BR"));
}

using EspeakDriverTest = ConsoleTest;

TEST_F(EspeakDriverTest, VoicesOutsideTheListDoNotStart) {
  std::unique_ptr<EngineDriver> driver = MakeEspeakDriver();
  // start accepts voice numbers 0 through count, which is count+1 values, and refuses -1 and
  // count+1.
  const auto count = static_cast<int32_t>(EspeakVoices().size());
  EXPECT_TRUE(driver->start(0, 0, 0, ""));
  EXPECT_TRUE(driver->start(count, 180, 99, ""));
  EXPECT_FALSE(driver->start(count + 1, 0, 0, ""));
  EXPECT_FALSE(driver->start(-1, 0, 0, ""));
}

TEST_F(EspeakDriverTest, SpeechGoesThroughTheWaveOutputAndAWaitingKeySendsNothing) {
  std::unique_ptr<EngineDriver> driver = MakeEspeakDriver();
  ASSERT_TRUE(driver->start(1, 0, 0, ""));
  EXPECT_FALSE(driver->isBusy(true));
  driver->speak("Bom dia.");
  // Right after speak nothing is pending, yet the voice is still playing. The wave output is set
  // to 22050 Hz, 16-bit, mono.
  EXPECT_FALSE(driver->isBusy(true));
  EXPECT_TRUE(driver->isBusy(false));
  EXPECT_EQ(Wave().format, (platform::AudioFormat{22050, 16, 1}));
  driver->stop();
  EXPECT_FALSE(driver->isBusy(false));
  Type({platform::KeyName::Character, 'x'});
  driver->speak("Bom dia.");
  EXPECT_FALSE(driver->isBusy(false));
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(EspeakDriverTest, AnOutputFileReceivesTheSpeechAsAWavFile) {
  const std::string path = (directory_ / "fala.wav").string();
  std::unique_ptr<EngineDriver> driver = MakeEspeakDriver();
  ASSERT_TRUE(driver->start(1, 0, 0, path));
  driver->speak("Bom dia.");
  driver->speak("Boa noite.");
  EXPECT_FALSE(driver->isBusy(false));
  EXPECT_EQ(Wave().queued, 0);
  driver->finish();
  std::optional<std::string> file = platform::ReadRegularFile(path, 10 << 20);
  ASSERT_TRUE(file.has_value());
  // More than 22050 bytes follow the 44-byte header. Offset 24 holds the sample rate in
  // little-endian order, and offset 32 holds the block alignment, 2 for 16-bit mono.
  ASSERT_GT(file->size(), 44u + 22050u);
  EXPECT_EQ(file->substr(0, 4), "RIFF");
  EXPECT_EQ(file->substr(36, 4), "data");
  EXPECT_EQ(static_cast<uint8_t>((*file)[24]) | static_cast<uint8_t>((*file)[25]) << 8, 22050);
  EXPECT_EQ((*file)[32], 2);
  EXPECT_FALSE(MakeEspeakDriver()->start(1, 0, 0, (directory_ / "nenhuma" / "fala.wav").string()));
}

// espeak-ng starts once a process: the stand-in is started in a fresh process of its own, and
// left without its exit handlers.
TEST_F(EspeakDriverTest, ALibraryThatBreaksDownFailsTheVoiceWithItsText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports only through its exit code. A good text must not fail and must clear unsaid,
  // a failing text must come back in unsaid, and after that nothing may be pending.
  EXPECT_EXIT(
      {
        UseEspeakLibrary(ESPEAK_STANDIN);
        std::unique_ptr<EngineDriver> driver = MakeEspeakDriver();
        std::string unsaid = "x";
        const bool started = driver->start(1, 0, 0, "");
        driver->speak("Bom dia.");
        const bool failedOnAGoodText = driver->failed(unsaid) || !unsaid.empty();
        driver->speak("Uma falha.");
        const bool failed = driver->failed(unsaid);
        const std::string lost = unsaid;
        driver->speak("Outra.");
        std::_Exit(
            started && !failedOnAGoodText && failed && lost == "Uma falha." && !driver->isBusy(true) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
