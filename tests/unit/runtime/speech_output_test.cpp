/*
 * Tests the speech output layer: upper-casing text, reading the speed level and voice settings
 * from the configuration, the fatal path when the built-in voice cannot start, folder and
 * recording lookup, and how keys interact with speech and key echo. It ends with the fallback from
 * a failing external engine to the built-in voice. The FailingVoice engine's busy polling posts
 * wake messages, which keeps the console's message loop turning while the failure is awaited.
 */
#include "runtime/speech/speech_output.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "platform/console/message_loop.h"
#include "runtime/speech/sound_log.h"
#include "wave_files.h"

namespace {

TEST(UpperText, RaisesPortugueseSmallLetters) {
  EXPECT_EQ(UpperText("casa 123 !?"), "CASA 123 !?");
  EXPECT_EQ(UpperText("a\xE7\xE3o \xE9 \xFA"), "A\xC7\xC3O \xC9 \xDA");
  EXPECT_EQ(UpperText("\xC7\xDF\xDE"), "\xC7\xDF\xDE");  // capitals and bytes up to 223 stay
  EXPECT_EQ(UpperText(""), "");
}

using SpeechOutputTest = ConsoleTest;

TEST_F(SpeechOutputTest, TheSpeedLevelComesFromTheConfiguration) {
  struct Case {
    const char* value;
    int level;
  };
  // 1 and 5 are kept, while 9, 0 and an empty value fall back to 3. A value with trailing text
  // uses its leading digit, so "2x" gives 2. Passing 0 to SpeechStart leaves the choice to the
  // configuration, and a nonzero level, as in the call below, overrides it.
  const Case cases[] = {{"1", 1}, {"5", 5}, {"9", 3}, {"0", 3}, {"", 3}, {"2x", 2}};
  for (const Case& c : cases) {
    WriteConfig(std::string("[TRADUTOR]\nVELOCIDADE=") + c.value + "\n");
    SpeechStart(0, "c:\\som");
    EXPECT_EQ(Speech().speedLevel, c.level) << c.value;
  }
  SpeechStart(4, "c:\\som");
  EXPECT_EQ(Speech().speedLevel, 4);
}

TEST_F(SpeechOutputTest, TheVoiceGetsTheDatabaseAndTimingOfTheSpeedLevel) {
  WriteConfig(
      "[SINTETIZADOR]\nDIFONES2=VOZ2\nCORTEFON2=300x\nSOBRAFON2=50\nINTERPAL2=7y\n"
      "DIFONES4=MUITOLONGONOME\nCORTEFON4=\n");
  std::vector<std::string> calls;
  Speech().voice.setDatabase = [&](std::string_view name) {
    calls.push_back("database " + std::string(name));
  };
  Speech().voice.setTiming = [&](int cut, int floor, int gap) {
    calls.push_back("timing " + std::to_string(cut) + " " + std::to_string(floor) + " " +
                    std::to_string(gap));
  };
  // Level 2 reads its own keys: CORTEFON2=300x yields 300 and SOBRAFON2 yields 50, while
  // INTERPAL2=7y yields 0. Level 4's name is cut to eight characters, and its empty or absent
  // timings give 0. Level 3, with no keys, gets DIFONES2 and zeros.
  SetSpeedLevel(2);
  SetSpeedLevel(4);
  SetSpeedLevel(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"database VOZ2", "timing 300 50 0", "database MUITOLON",
                                             "timing 0 0 0", "database DIFONES2", "timing 0 0 0"}));
}

TEST_F(SpeechOutputTest, AVoiceThatCannotStartEndsTheProgramAfterEnter) {
  bool closed = false;
  // The start code 2 is shown on screen and said as a word in the error message.
  Speech().voice.start = [] { return 2; };
  Speech().voice.close = [&] { closed = true; };
  const std::string log = (directory_ / "sounds.log").string();
  OpenSoundLog(log);
  // Apart: the error beep drops keys typed ahead.
  TypeApart({{platform::KeyName::Enter}});
  try {
    SpeechStart(3, "c:\\som");
    FAIL() << "the program went on";
  } catch (const ProgramEnded& ended) {
    EXPECT_EQ(ended.exitCode, kVoiceStartExitCode);
  }
  // The voice is closed before the program ends.
  EXPECT_TRUE(closed);
  // Without a voice the error is heard from recordings: the beep, the two lines, the code, the name.
  CloseSoundLog();
  std::vector<std::string> heard;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) heard.push_back(line);
  EXPECT_EQ(heard, (std::vector<std::string>{"beep", "sound _ERRINIC", "words dois", "sound _BDVOZ",
                                             "spell DIFONES2"}));
  EXPECT_EQ(Row(1), "Erro de inicializa\xE7\xE3o: 2");
  EXPECT_EQ(Row(2), "Banco de dados de voz: DIFONES2");
}

TEST_F(SpeechOutputTest, FoldersEndWithABackslash) {
  WriteConfig("[TRADUTOR]\nDIRLETRAS=c:\\letras\n");
  SpeechStart(3, "c:\\som\\quadrilo");
  // A trailing backslash is added to a folder that lacks one, both for the argument and for the
  // DIRLETRAS setting.
  EXPECT_EQ(Speech().soundFolder, "c:\\som\\quadrilo\\");
  EXPECT_EQ(Speech().lettersFolder, "c:\\letras\\");
}

TEST_F(SpeechOutputTest, NamedSoundsStartingWithUnderscoreLiveInTheLettersFolder) {
  SpeechStart(3, "c:\\som");
  std::filesystem::create_directories(directory_ / "root/kirvas/som/letras");
  const wavetest::Bytes wave = wavetest::WaveFile(1, 11025, 8, wavetest::Pattern(10));
  std::ofstream(directory_ / "root/kirvas/som/letras/_65.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
  // _65.wav in the letters folder is found, while _66 has no file there.
  EXPECT_TRUE(SoundExists("_65"));
  EXPECT_FALSE(SoundExists("_66"));
  EXPECT_FALSE(SoundExists("PZFIM"));
}

TEST_F(SpeechOutputTest, AKeyStopsSpeechAndStaysReadable) {
  TypeText("k");
  // A typed key leaves speech not busy and sets stopRequested, but it is not consumed: ReadKey
  // still returns it.
  EXPECT_FALSE(SpeechBusy());
  EXPECT_TRUE(Speech().stopRequested);
  EXPECT_EQ(ReadKey(), 'k');
}

TEST_F(SpeechOutputTest, ErrorBeepDiscardsTypedKeys) {
  TypeText("abc");
  ErrorBeep();
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(SpeechOutputTest, ReadKeyEchoTakesTheCharacterAfterAnAltGrLetter) {
  Type({platform::KeyName::Character, 'q', true, true});
  TypeText("/");
  uint8_t second = 0;
  // ReadKeyEcho passes over the AltGr 'q' and returns the '/' after it, with 16 as the second
  // code, and echoes '/' on row 1.
  EXPECT_EQ(ReadKeyEcho(second), '/');
  EXPECT_EQ(second, 16);
  EXPECT_EQ(Row(1), "/");
}

TEST_F(SpeechOutputTest, ReadKeyEchoDoesNotEchoControlKeys) {
  Type({platform::KeyName::Escape});
  Type({platform::KeyName::Home});
  uint8_t second = 0;
  // Esc comes back as 27 with a blank second code, and Home as 0 with 71 as the second code.
  // Neither is echoed.
  EXPECT_EQ(ReadKeyEcho(second), 27);
  EXPECT_EQ(second, ' ');
  EXPECT_EQ(ReadKeyEcho(second), 0);
  EXPECT_EQ(second, 71);
  EXPECT_EQ(Row(1), "");
}

// An external voice that stops answering, either as soon as it is handed a text or after
// saying part of it.
class FailingVoice final : public SpeechEngine {
 public:
  explicit FailingVoice(bool whileSpeaking) : whileSpeaking_(whileSpeaking) {}
  bool start(int32_t, int32_t, int32_t, int32_t, std::string_view) override { return true; }
  // Each text resets the failure state. Failing at once sets failed_ now, while failing while
  // speaking arms three busy polls instead.
  void speak(std::string_view text) override {
    ++texts;
    if (onSpeak) onSpeak();
    unsaid_ = text;
    failed_ = !whileSpeaking_;
    busyPolls_ = whileSpeaking_ ? 3 : 0;
  }
  // Counts polls down from 3. The first two report busy and post a wake message so the waiting
  // loop polls again. The third marks the voice failed and reports it is not busy.
  bool isBusy(bool) override {
    if (busyPolls_ == 0) return false;
    if (--busyPolls_ == 0) {
      failed_ = true;
      return false;
    }
    platform::Message wake;
    wake.kind = platform::MessageKind::User;
    wake.code = kEngineWakeMessage;
    platform::PostMessage(wake);
    return true;
  }
  void stop() override {}
  void finish() override { ++finished; }
  bool failed(std::string& unsaid) override {
    // The unsaid text is handed back only once: exchange empties it.
    unsaid = failed_ ? std::exchange(unsaid_, {}) : std::string();
    return failed_;
  }
  std::function<void()> onSpeak;
  int texts = 0;
  int finished = 0;

 private:
  bool whileSpeaking_;
  bool failed_ = false;
  int busyPolls_ = 0;
  std::string unsaid_;
};

using ExternalVoiceFailureTest = SpokenConsoleTest;

TEST_F(ExternalVoiceFailureTest, TheBuiltInVoiceSaysSoAndSaysWhatWasLost) {
  for (bool whileSpeaking : {false, true}) {
    ForgetHeard();
    std::vector<std::string> words;
    Speech().voice.speak = [&](std::string_view run) { words.emplace_back(run); };
    auto engine = std::make_unique<FailingVoice>(whileSpeaking);
    FailingVoice& voice = *engine;
    Speech().engine = std::move(engine);
    Speech().engineActive = true;
    // Failing while it speaks, it is found failed as the next text waits for it.
    Speak("Bom dia");
    Speak("Fim");
    // Whichever way it fails, one text reached the engine and finish ran once. Everything after
    // that went to the built-in voice.
    EXPECT_FALSE(Speech().engineActive) << whileSpeaking;
    EXPECT_EQ(voice.texts, 1) << whileSpeaking;
    EXPECT_EQ(voice.finished, 1) << whileSpeaking;
    // The log has each call as it comes; the notice comes where the failure is found.
    const std::string notice = "speak Voz externa n\xC3\xA3o responde; usando a voz interna";
    EXPECT_EQ(Heard(),
              whileSpeaking
                  ? (std::vector<std::string>{"speak Bom dia", "speak Fim", notice, "speak Bom dia"})
                  : (std::vector<std::string>{"speak Bom dia", notice, "speak Bom dia", "speak Fim"}))
        << whileSpeaking;
    // The built-in voice gets the notice split at its semicolon, then the lost "Bom dia", then
    // "Fim".
    EXPECT_EQ(words, (std::vector<std::string>{"Voz externa n\xE3o responde", " usando a voz interna ",
                                               "Bom dia ", "Fim "}))
        << whileSpeaking;
  }
}

TEST_F(ExternalVoiceFailureTest, AKeyTypedMeanwhileCutsTheNoticeAndStaysReadable) {
  auto engine = std::make_unique<FailingVoice>(false);
  // The key is typed inside speak, before the failure is found, so the notice is cut and only the
  // first speak appears in the log.
  engine->onSpeak = [this] { TypeText("k"); };
  Speech().engine = std::move(engine);
  Speech().engineActive = true;
  Speak("Bom dia");
  EXPECT_FALSE(Speech().engineActive);
  EXPECT_EQ(Heard(), std::vector<std::string>{"speak Bom dia"});
  EXPECT_EQ(ReadKey(), 'k');
}

}  // namespace
