// The built-in voice reads text as Orfea's normaliser reads it: numbers with a thousands point,
// ordinals and abbreviations are heard as the words they stand for. Its voice database here has
// a unit of its own sample value for every character the rules write, so a text is heard the
// same twice, and two texts alike only when the voice makes the same units of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "console_fixture.h"
#include "engines/diphone/diphone_voice.h"
#include "engines/diphone/synthesizer.h"
#include "listening_device.h"
#include "platform/system/codepage.h"
#include "runtime/wave/wave_output.h"

namespace {

namespace fs = std::filesystem;
using platform::operator""_cp;
using wavetest::Bytes;

void WriteBytes(const fs::path& path, const Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class BuiltInReadingTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ResetWaveOutput();
    ResetDiphoneSynthesizer();
    SetAudioDevice(std::make_unique<ListeningDevice>(&blocks_));
    const fs::path root = directory_ / "root/kirvas";
    WriteVoice(root / "som/difones");
    fs::create_directories(root / "som/letras");
    for (const char* file : {"regras.rgr", "portug.exc"})
      fs::copy_file(fs::path(QUADRILO_SOURCE_DIR) / "data/kirvas/som/difones" / file,
                    root / "som/difones" / file);
    fs::create_directories(root / "orfeatts");
    fs::copy_file(fs::path(QUADRILO_SOURCE_DIR) / "data/kirvas/orfeatts/portug.abr",
                  root / "orfeatts/portug.abr");
    WriteConfig("[ORFEATTS]\nDIR=c:\\kirvas\\orfeatts\n");
    Speech().voice = MakeDiphoneVoice();
    SpeechStart(3, "c:\\som");
  }
  void TearDown() override {
    SpeechEnd();
    ResetDiphoneSynthesizer();
    ResetWaveOutput();
    ConsoleTest::TearDown();
  }

  // "$" and each character a unit name may hold: a missing longer unit always ends in these,
  // never in a noise burst, so what is heard is the same every time.
  static void WriteVoice(const fs::path& folder) {
    std::set<std::string> names;
    for (int c = 33; c < 127; ++c) {
      char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : static_cast<char>(c);
      names.insert(std::string("$") + upper);
    }
    Bytes index;
    Bytes data;
    uint8_t value = 1;
    for (const std::string& name : names) {
      Bytes record(15, 0);
      record[0] = static_cast<uint8_t>(name.size());
      std::copy(name.begin(), name.end(), record.begin() + 1);
      constexpr uint16_t kLength = 50;
      record[9] = kLength;
      const auto offset = static_cast<uint32_t>(data.size());
      for (int i = 0; i < 4; ++i) record[11 + i] = static_cast<uint8_t>(offset >> (8 * i));
      index.insert(index.end(), record.begin(), record.end());
      data.insert(data.end(), kLength, value++);
    }
    WriteBytes(folder / "DIFONES2.IND", index);
    WriteBytes(folder / "DIFONES2.DIF", data);
  }

  Bytes Heard(std::string_view text) {
    blocks_.clear();
    Speak(text);
    Bytes heard;
    for (const Bytes& block : blocks_) heard.insert(heard.end(), block.begin(), block.end());
    return heard;
  }

  std::vector<Bytes> blocks_;
};

TEST_F(BuiltInReadingTest, NumbersOrdinalsAndAbbreviationsSoundAsTheirWords) {
  struct Case {
    std::string written;
    std::string said;
  };
  const Case cases[] = {
      {"1.000 pessoas", "mil pessoas"},
      {"o 1\xBA lugar", "o primeiro lugar"},
      {"a 2\xAA vez", "a segunda vez"},
      {"o Sr. Silva", "o senhor Silva"},
      {"a Av. Brasil, n\xBA 5", "a avenida Brasil, n\xFAmero 5"},
      {"d'\xE1gua", "d\xE1gua"},
      {"no s\xE9" "c. XX", "no s\xE9" "culo vinte"},
  };
  for (const Case& c : cases) {
    Bytes said = Heard(c.said);
    ASSERT_FALSE(said.empty()) << c.said;
    EXPECT_EQ(Heard(c.written), said) << platform::Cp1252ToUtf8(c.written);
  }
}

}  // namespace
