/*
 * MessageText looks up texts by exact key and returns them as Windows-1252 bytes; for an unknown
 * key it returns a fixed message naming that key. SayMessage writes the text on the screen and
 * speaks it. When a playable .wav named after the key sits in root/som, the recording is played
 * instead of the voice. AskKey shows a prompt, waits for one key and returns it upper-cased. F8
 * pressed while it waits speaks the time.
 */
#include "app/messages/catalogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "console_fixture.h"
#include "platform/system/codepage.h"
#include "runtime/speech/sound_log.h"
#include "wave_files.h"

namespace {

using platform::operator""_cp;

TEST(Catalogue, TextsAreWindows1252ByteForByte) {
  EXPECT_EQ(MessageText("PZINIC"), "PALAVRAS CRUZADAS - vers\xE3o ");
  EXPECT_EQ(MessageText("PZJOGCRI"), "Op\xE7\xE3o: Jogar, Criar, Importar ou Editar? ");
  EXPECT_EQ(MessageText("PZFIM"), "Fim das palavras cruzadas");
  EXPECT_EQ(MessageText("CTTABLIM"), "Tabuleiro foi limpo");
  // The literal is split because a hex escape swallows every hex digit after it: written as
  // "\xF5es", the 'e' would become part of the escape.
  EXPECT_EQ(MessageText("PZINFPACR"),
            "I - informa\xE7\xF5"
            "es sobre o jogo");
  EXPECT_EQ(MessageText("PZCARACT"), " caracteres");
  EXPECT_EQ(MessageText("PZAJUN7"), "Escape: termina");
  EXPECT_EQ(MessageText("PZF6PEGA"), "F6 mostra a letra, mas evite fazer isso.");
}

TEST(Catalogue, UnknownKeysAreNamedAndKeysAreCaseSensitive) {
  // An empty key gets the same message with nothing after the colon. A lower-case key does not
  // match its upper-case entry.
  EXPECT_EQ(MessageText("PZNADA"), "--> Mensagem inv\xE1lida: PZNADA");
  EXPECT_EQ(MessageText("pzfim"), "--> Mensagem inv\xE1lida: pzfim");
  EXPECT_EQ(MessageText(""), "--> Mensagem inv\xE1lida: ");
}

using SayMessageTest = SpokenConsoleTest;

TEST_F(SayMessageTest, WritesTheTextThenSpeaksIt) {
  // The second argument decides what follows the text. With 0 the cursor stays on row 1, and with
  // 2 it moves from row 1 to row 3. With -1 nothing is written on screen, yet the text is still
  // spoken.
  SayMessage("PZFIM", 0);
  EXPECT_EQ(Row(1), "Fim das palavras cruzadas");
  EXPECT_EQ(CursorRow(), 1);
  SayMessage("PZOK", 2);
  EXPECT_EQ(CursorRow(), 3);
  SayMessage("PZHORIZ", -1);
  EXPECT_EQ(Row(3), "");
  SayMessage("PZXYZ", 1);
  // The screen holds code page bytes, so the expected text goes through _cp, while the speech log
  // is compared with the plain literal.
  EXPECT_EQ(Row(3), "--> Mensagem inválida: PZXYZ"_cp);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"speak Fim das palavras cruzadas", "speak Ok",
                                               "speak Horizontal", "speak --> Mensagem inválida: PZXYZ"}));
}

void WriteBytes(const std::filesystem::path& path, const wavetest::Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(SayMessageTest, ARecordingWinsOverTheText) {
  // Recordings are found as root/som/<key>.wav under the test directory. An 8-bit mono file and a
  // 16-bit stereo file both play, and PZXYZ, which has no text, still gets its recording.
  std::filesystem::create_directories(directory_ / "root" / "som");
  WriteBytes(directory_ / "root" / "som" / "PZFIM.wav",
             wavetest::WaveFile(1, 11025, 8, wavetest::Pattern(40)));
  WriteBytes(directory_ / "root" / "som" / "PZXYZ.wav",
             wavetest::WaveFile(2, 44100, 16, wavetest::Pattern(40)));
  SayMessage("PZFIM", 0);
  SayMessage("PZXYZ", 0);
  EXPECT_EQ(Heard(), (std::vector<std::string>{"sound PZFIM", "sound PZXYZ"}));
}

// A recording that cannot be played is as good as none: the voice says the message.
TEST_F(SayMessageTest, ARecordingThatCannotBePlayedLeavesTheMessageToTheVoice) {
  using namespace wavetest;
  // Byte 20 of the canonical WAV header holds the format tag. Overwriting it turns a valid PCM
  // file into a float (3) or mu-law (7) one.
  auto withTag = [](Bytes image, uint8_t tag) {
    image[20] = tag;
    return image;
  };
  const Bytes good = WaveFile(1, 11025, 8, Pattern(40));
  struct Case {
    const char* what;
    std::optional<Bytes> file;  // nothing: a folder of that name
  };
  // 30 bytes stops inside the 44-byte header; 44 bytes is the header with no samples.
  const Case cases[] = {
      {"empty", Bytes{}},
      {"cut inside the header", Bytes(good.begin(), good.begin() + 30)},
      {"no samples", Bytes(good.begin(), good.begin() + 44)},
      {"no channels", WaveFile(0, 11025, 8, Pattern(40))},
      {"rate 0", WaveFile(1, 0, 8, Pattern(40))},
      {"0 bits", WaveFile(1, 11025, 0, Pattern(40))},
      {"7 bits", WaveFile(1, 11025, 7, Pattern(40))},
      {"24 bits", WaveFile(1, 11025, 24, Pattern(40))},
      {"32 bits", WaveFile(1, 11025, 32, Pattern(40))},
      {"floating point", withTag(WaveFile(1, 11025, 32, Pattern(40)), 3)},
      {"mu-law", withTag(WaveFile(1, 8000, 8, Pattern(40)), 7)},
      {"a folder", std::nullopt},
  };
  const std::filesystem::path recording = directory_ / "root" / "som" / "PZFIM.wav";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::create_directories(recording.parent_path());
    // Whatever the previous case left, file or folder, is removed so each case sees only its own
    // recording.
    std::filesystem::remove_all(recording);
    if (c.file) {
      WriteBytes(recording, *c.file);
    } else {
      std::filesystem::create_directory(recording);
    }
    ForgetHeard();
    SayMessage("PZFIM", 0);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"speak Fim das palavras cruzadas"}));
  }
}

TEST_F(SayMessageTest, AskKeyTakesOneKeyInUpperCase) {
  TypeText("s");
  // The prompt is 32 characters, so the echoed key lands in column 33 with an attribute of its
  // own. The key is echoed and spoken as typed ("letter 115" for s) but returned upper-cased.
  EXPECT_EQ(AskKey("PZCONTIN", 1, 1), 'S');
  EXPECT_EQ(Row(1), "Deseja continuar de onde parou? s");
  EXPECT_EQ(ScreenAttr(1, 1), 0x1F);
  EXPECT_EQ(ScreenAttr(33, 1), 0x0F);
  EXPECT_EQ(CursorRow(), 3);
  EXPECT_EQ(Heard().back(), "letter 115");
}

TEST_F(SayMessageTest, AskKeyAnsweredWithAnArrowWritesNoLineEnd) {
  Type({platform::KeyName::Up});
  // An arrow answer returns 0 and leaves the cursor on row 1, whereas the letter answer in the
  // previous test moved it on to row 3.
  EXPECT_EQ(AskKey("PZHORVER", 1, 0), 0);
  EXPECT_EQ(CursorRow(), 1);
  EXPECT_EQ(Row(1), "Horizontal ou Vertical?");
}

TEST_F(SayMessageTest, AskKeyUpperCasesAccentedLetters) {
  TypeText("\xE7");
  // In Windows-1252, 0xE7 is ç and 0xC7 is Ç.
  EXPECT_EQ(AskKey("PZHORVER", 0, 0), 0xC7);
}

TEST_F(SayMessageTest, F8SaysTheTimeWhileAskKeyWaits) {
  Type({platform::KeyName::F8});
  TypeText("n");
  EXPECT_EQ(AskKey("PZQRSAIR", 0, 0), 'N');
  std::vector<std::string> sounds = Heard();
  ASSERT_EQ(sounds.size(), 3u);
  // Only three sounds are logged: the prompt, the time and the letter. The time text varies, so
  // only its tag is checked.
  EXPECT_EQ(sounds[1].rfind("time ", 0), 0u);
  EXPECT_EQ(sounds[2], "letter 110");
}

}  // namespace
