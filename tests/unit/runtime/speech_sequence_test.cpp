// What the speech core plays for a text, observed at the audio device: every recording
// used here holds one sample value of its own, so a played block can be read back as the
// names of the recordings it was made of.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "console_fixture.h"
#include "runtime/speech/spoken_numbers.h"
#include "runtime/wave/kept_sounds.h"
#include "runtime/wave/wave_output.h"

namespace {

using platform::KeyName;

// Each test recording is this many 8-bit samples at 11025 Hz, so on the device it lasts ceil(300 *
// 1000 / 11025) = 28 ms.
constexpr std::size_t kRecordingSamples = 300;

// Plays blocks on the virtual clock, one after the other, and remembers them.
class ListeningDevice final : public platform::AudioDevice {
 public:
  struct Block {
    int64_t startMs;
    int64_t endMs;
    std::vector<uint8_t> samples;
    std::string voicedWords;  // what went to the built-in voice instead of samples
  };

  explicit ListeningDevice(std::vector<Block>* heard) : heard_(heard) {}
  bool Available() override { return true; }
  bool Queue(intptr_t tag, const uint8_t* samples, std::size_t length,
             const platform::AudioFormat& format) override {
    // Blocks play back to back. A block queued while another is playing starts when the queue
    // ends; otherwise it starts now.
    int64_t start = std::max(platform::NowMs(), endOfQueueMs_);
    auto bytesPerSecond = static_cast<double>(format.rate * format.channels * format.bits / 8);
    // At 11025 Hz, mono, 8-bit, this is 11025 bytes per second, so a 256-byte click lasts
    // ceil(23.2) = 24 ms.
    auto duration = static_cast<int64_t>(std::ceil(static_cast<double>(length) * 1000 / bytesPerSecond));
    endOfQueueMs_ = start + duration;
    heard_->push_back({start, endOfQueueMs_, std::vector<uint8_t>(samples, samples + length), ""});
    pending_.push_back(tag);
    // The completion message is due when the block would end, so whatever waits on it sees the
    // virtual clock advance by the block's length.
    platform::PostMessageAt(endOfQueueMs_, platform::BlockDoneMessage(tag));
    return true;
  }
  // Delayed completion messages are cancelled, and every pending block is reported done at once.
  // The queue end moves to now, so the next block starts immediately.
  void Reset() override {
    platform::CancelDelayedMessages(platform::MessageKind::WaveDone);
    for (intptr_t tag : pending_) platform::PostMessage(platform::BlockDoneMessage(tag));
    pending_.clear();
    endOfQueueMs_ = platform::NowMs();
  }

 private:
  std::vector<Block>* heard_;
  std::vector<intptr_t> pending_;
  int64_t endOfQueueMs_ = 0;
};

class SpeechSequenceTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ResetWaveOutput();
    SetAudioDevice(std::make_unique<ListeningDevice>(&heard_));
    SpeechStart(3, "c:\\som");
    // Words for the built-in voice are recorded as a zero-length block at the current time, which
    // keeps them in order with the played blocks.
    Speech().voice.speak = [this](std::string_view words) {
      heard_.push_back({platform::NowMs(), platform::NowMs(), {}, std::string(words)});
    };
    // Each name gets its own sample value, counting from 1 in this order. All 58 values stay below
    // 128, the silence value, so they never collide with silence or with a click.
    const char* names[] = {
        "_zero",   "_um",    "_dois",    "_tres",    "_cinco",  "_seis",    "_sete",    "_e",   "_vinte",
        "_cento",  "_mil",   "_quatroc", "_cinquen", "_49",     "_50",      "_51",      "_52",  "_53",
        "_54",     "_55",    "_45",      "_46",      "_44",     "_61",      "_119",     "_87",  "_MENOS",
        "_uma",    "_duas",  "_hora",    "_horas",   "_minuto", "_minutos", "_primeir", "_de",  "_Segunda",
        "_Sabado", "_Marco", "_Dezembr", "_noventa", "_nove",   "_trinta",  "_oito",    "_dez", "_quatro",
        "_58",     "_47",    "_segundo", "_segunds", "_69",     "_73",      "_59",      "_40",  "_41",
        "_63",     "_33",    "_34",      "_39"};
    uint8_t value = 1;
    for (const char* name : names) {
      // The whole file, header included, is filled with the value, and MakeWaveHeader then writes
      // the header into its first bytes.
      std::vector<uint8_t> file(kWaveHeaderSize + kRecordingSamples, value);
      MakeWaveHeader(file.data(), kRecordingSamples, 11025, 1, 8);
      std::filesystem::create_directories(directory_ / "root/kirvas/som/letras");
      std::ofstream(directory_ / "root/kirvas/som/letras" / (std::string(name) + ".wav"), std::ios::binary)
          .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
      names_[value++] = name;
    }
  }

  void TearDown() override {
    ResetWaveOutput();
    ConsoleTest::TearDown();
  }

  // The recordings, clicks, word runs and pauses heard, in order.
  std::vector<std::string> Heard() const {
    struct Event {
      int64_t startMs;
      int64_t endMs;
      std::vector<std::string> names;
    };
    std::vector<Event> events;
    for (const ListeningDevice::Block& block : heard_) {
      Event event{block.startMs, block.endMs, {}};
      if (!block.voicedWords.empty()) {
        event.names.push_back("words:" + block.voicedWords);
      } else if (block.samples.size() == 256 && block.samples[0] >= 128) {
        event.names.push_back("click");
      } else {
        uint8_t last = 128;
        for (uint8_t sample : block.samples) {
          if (sample != 128 && sample != last) event.names.push_back(names_.at(sample));
          last = sample;
        }
      }
      events.push_back(event);
    }
    std::vector<std::string> heard;
    // A gap between the latest end so far and the next event's start becomes "pause N". Taking the
    // maximum end keeps zero-length word events from opening false gaps, and no pause is reported
    // before the first sound.
    int64_t previousEnd = 0;
    for (const Event& event : events) {
      if (!heard.empty() && event.startMs > previousEnd) {
        heard.push_back("pause " + std::to_string(event.startMs - previousEnd));
      }
      heard.insert(heard.end(), event.names.begin(), event.names.end());
      previousEnd = std::max(previousEnd, event.endMs);
    }
    return heard;
  }

  std::vector<ListeningDevice::Block> heard_;
  std::map<uint8_t, std::string> names_;
};

using Sounds = std::vector<std::string>;

TEST_F(SpeechSequenceTest, TextsBecomeTheSoundsOfTheirParts) {
  struct Case {
    const char* text;
    Sounds heard;
  };
  // "123456" is said as words, while "1234567" and "12-3" go character by character through
  // character-code recordings (_49 for '1'). A hyphen with spaces around it is a 150 ms pause, and
  // inside "guarda-chuva" it is neither named nor paused.
  const Case cases[] = {
      {"007", {"_zero", "_zero", "_sete"}},
      {"12-3", {"_49", "_50", "_45", "_51"}},
      {"1234567", {"_49", "_50", "_51", "_52", "_53", "_54", "_55"}},
      {"123456",
       {"_cento", "_e", "_vinte", "_e", "_tres", "_mil", "_e", "_quatroc", "_e", "_cinquen", "_e", "_seis"}},
      {"-5", {"_MENOS", "_cinco"}},
      {"a - b", {"words:a ", "pause 150", "words: b "}},
      {"=======", {"_61", "_61", "_61", "_61", "click", "click", "click"}},
      {"fim. ok", {"words:fim", "pause 250", "words: ok "}},
      {"www", {"_119", "_119", "_119"}},
      {"WwW", {"_87", "_119", "_87"}},
      {"fim: x", {"words:fim", "pause 200", "words: x "}},
      {"guarda-chuva", {"words:guarda", "words:chuva "}},
      {"http://", {"words:http", "_58", "_47", "_47"}},
      // A cell's name: the column is the letter's own sound, not a word.
      {"E1", {"_69", "_um"}},
      {"HORIZONTAL I1 Casa", {"words:HORIZONTAL ", "_73", "_um", "words: Casa "}},
      {"EU1", {"words:EU", "_um"}},
      {"e1", {"words:e", "_um"}},
  };
  for (const Case& c : cases) {
    heard_.clear();
    Speak(c.text);
    EXPECT_EQ(Heard(), c.heard) << c.text;
  }
}

// In running text a punctuation mark is the pause a reader makes; its name is said where it
// makes no pause, in a text of signs only, in a text read back with its marks, and everywhere
// with [TRADUTOR] PONTUACAO=S.
TEST_F(SpeechSequenceTest, PunctuationInRunningTextIsAPause) {
  struct Case {
    const char* text;
    Sounds heard;
    Sounds named;
  };
  // Comma and spaced hyphen pause 150 ms, semicolon, colon and parentheses 200, and full stop,
  // question and exclamation marks 250. A mark between letters with no space, as in "a,b" or
  // "quadrilo.pzl", and a text of marks only are named in both readings. A trailing mark gives no
  // pause.
  const Case cases[] = {
      {"a, b", {"words:a", "pause 150", "words: b "}, {"words:a", "_44", "pause 150", "words: b "}},
      {"a; b", {"words:a", "pause 200", "words: b "}, {"words:a", "_59", "pause 200", "words: b "}},
      {"a (b) c",
       {"words:a ", "pause 200", "words:b", "pause 200", "words: c "},
       {"words:a ", "_40", "pause 200", "words:b", "_41", "pause 200", "words: c "}},
      {"gravar? Sim", {"words:gravar", "pause 250", "words: Sim "}, {"words:gravar", "_63", "words: Sim "}},
      {"Sim! N\xE3o", {"words:Sim", "pause 250", "words: N\xE3o "}, {"words:Sim", "_33", "words: N\xE3o "}},
      {"Quer sair? ", {"words:Quer sair"}, {"words:Quer sair", "_63"}},
      {"sim... n",
       {"words:sim", "pause 250", "words: n "},
       {"words:sim", "_46", "_46", "_46", "pause 250", "words: n "}},
      {"o \"sol\" e",
       {"words:o ", "words:sol", "words: e "},
       {"words:o ", "_34", "words:sol", "_34", "words: e "}},
      {"o 'sol' e",
       {"words:o ", "words:sol", "words: e "},
       {"words:o ", "_39", "words:sol", "_39", "words: e "}},
      {"quadrilo.pzl", {"words:quadrilo", "_46", "words:pzl "}, {"words:quadrilo", "_46", "words:pzl "}},
      {"a,b", {"words:a", "_44", "words:b "}, {"words:a", "_44", "words:b "}},
      {",", {"_44"}, {"_44"}},
      {"?!", {"_63", "_33"}, {"_63", "_33"}},
  };
  for (const Case& c : cases) {
    heard_.clear();
    Speak(c.text);
    EXPECT_EQ(Heard(), c.heard) << c.text;
    heard_.clear();
    SpeakWithMarks(c.text);
    EXPECT_EQ(Heard(), c.named) << "read back: " << c.text;
  }
  WriteConfig("[TRADUTOR]\nPONTUACAO=S\n");
  // SpeechStart runs again so the new setting is read.
  SpeechStart(3, "c:\\som");
  for (const Case& c : cases) {
    heard_.clear();
    Speak(c.text);
    EXPECT_EQ(Heard(), c.named) << "with PONTUACAO=S: " << c.text;
  }
}

// A recording is read once; one the user replaces, removes or adds is heard so from the next text on.
TEST_F(SpeechSequenceTest, LetterSoundsAreReadOnceAndFollowTheirFiles) {
  const std::filesystem::path letters = directory_ / "root/kirvas/som/letras";
  auto write = [&](const std::string& name, std::size_t samples, uint8_t value) {
    std::vector<uint8_t> file(kWaveHeaderSize + samples, value);
    MakeWaveHeader(file.data(), static_cast<uint32_t>(samples), 11025, 1, 8);
    std::ofstream(letters / (name + ".wav"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  };
  // KeptSounds counts lookups of recording files. The comma is used many times below, through
  // three readings, a letter and a spelling, yet adds only one lookup.
  const uint64_t lookupsBefore = KeptSounds().lookups;
  for (int i = 0; i < 3; ++i) SpeakWithMarks("a, b, c, d");
  SpeakLetter(44);
  SpellText(",,");
  EXPECT_EQ(KeptSounds().lookups, lookupsBefore + 1) << "the comma's sound is read once";

  heard_.clear();
  uint8_t colon = 0;
  for (const auto& [value, name] : names_) {
    if (name == "_58") colon = value;
  }
  // _44 is overwritten with the colon's sample value and a different length, and the next use must
  // play the new file.
  write("_44", kRecordingSamples + 10, colon);
  SpeakLetter(44);
  EXPECT_EQ(Heard(), (Sounds{"_58"})) << "a replaced recording";
  std::filesystem::remove(letters / "_44.wav");
  heard_.clear();
  SpeakLetter(44);
  // Once removed, the comma plays nothing, not a kept copy.
  EXPECT_EQ(Heard(), Sounds{}) << "a removed recording";
  heard_.clear();
  SpeakLetter(45);
  SpeakLetter(45);
  const uint64_t lookupsBeforeMissing = KeptSounds().lookups;
  SpeakLetter(124);
  SpeakLetter(124);
  Speak("|||");
  // _124 is missing, yet two letters and the spoken "|||" add only a single lookup between them.
  EXPECT_EQ(KeptSounds().lookups, lookupsBeforeMissing + 1) << "a missing recording is looked for once";
  write("_124", kRecordingSamples, colon);
  SpeakLetter(124);
  // heard_ was not cleared after the two hyphens, so they come first. The newly written _124 then
  // plays with the colon's value.
  EXPECT_EQ(Heard(), (Sounds{"_45", "_45", "_58"})) << "an added recording";
}

TEST_F(SpeechSequenceTest, PausesComeFromTheSpeedLevel) {
  // PAUSAVIRG2 and PAUSAPONTO3 are not numbers and PAUSAPONTO4 is empty, so those keep the
  // defaults of 150 and 250. Only PAUSAPONTO2=400 is used.
  WriteConfig("[SINTETIZADOR]\nPAUSAPONTO2=400\nPAUSAVIRG2=abc\nPAUSAPONTO3=abc\nPAUSAPONTO4=\n");
  SetSpeedLevel(2);
  Speak("a, b. c");
  EXPECT_EQ(Heard(), (Sounds{"words:a", "pause 150", "words: b", "pause 400", "words: c "}));
  SetSpeedLevel(3);
  EXPECT_EQ(Speech().fullStopPauseMs, 250);
  SetSpeedLevel(4);
  EXPECT_EQ(Speech().fullStopPauseMs, 250);
}

TEST_F(SpeechSequenceTest, AKeyEndsSpeechAndStaysReadable) {
  platform::Message key;
  key.kind = platform::MessageKind::Key;
  key.key = {KeyName::Character, 'x'};
  // The key is due at 40 ms. Each digit plays for 28 ms, so the key arrives while '2' is playing
  // and only the first two digits reach the device.
  platform::PostMessageAt(platform::NowMs() + 40, key);
  Speak("1234567");
  EXPECT_EQ(Heard(), (Sounds{"_49", "_50"}));
  EXPECT_EQ(platform::NowMs(), 40) << "the sound stops when the key arrives";
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(SpeechSequenceTest, TimesAndDatesAreSaidFromWordRecordings) {
  struct Case {
    std::function<void()> say;
    Sounds heard;
  };
  // Hours and "one" in a date use the feminine forms. "2100" ends at "_e" because "cem" has no
  // recording among those written in SetUp, and a missing recording is skipped. 1 March 2004 is
  // said with _Segunda.
  const Case cases[] = {
      {[] { SpeakTime(1, 1); }, {"_uma", "_hora", "_um", "_minuto"}},
      {[] { SpeakTime(2, 0); }, {"_duas", "_horas"}},
      {[] { SpeakTime(21, 30); }, {"_vinte", "_e", "_uma", "_horas", "_trinta", "_minutos"}},
      {[] { SpeakDuration(0); }, {"_zero", "_segunds"}},
      {[] { SpeakDuration(61); }, {"_um", "_minuto", "_e", "_um", "_segundo"}},
      {[] { SpeakDuration(3720); }, {"_uma", "_hora", "_e", "_dois", "_minutos"}},
      {[] { SpeakDuration(7325); }, {"_duas", "_horas", "_dois", "_minutos", "_e", "_cinco", "_segunds"}},
      {[] { SpeakDate(1, 3, 2004); },
       {"_Segunda", "_primeir", "_de", "_Marco", "_de", "_dois", "_mil", "_e", "_quatro"}},
      {[] { SpeakDate(8, 12, 2100); }, {"_oito", "_de", "_Dezembr", "_de", "_dois", "_mil", "_e"}},
      {[] { SpeakDate(10, 3, 1999); }, {"_dez", "_de", "_Marco", "_de", "_noventa", "_e", "_nove"}},
  };
  for (const Case& c : cases) {
    heard_.clear();
    c.say();
    // Wednesday has no recording here.
    EXPECT_EQ(Heard(), c.heard);
  }
}

// A word recording that cannot be joined is missing: a gap, never an end of the program.
TEST_F(SpeechSequenceTest, AWordRecordingThatCannotBeJoinedIsSkipped) {
  const std::filesystem::path letters = directory_ / "root/kirvas/som/letras";
  // _mil becomes a directory, _cento a 16-bit recording, and _vinte a link to /dev/zero, which
  // never ends. Each is skipped, and the words around it still play.
  std::filesystem::remove(letters / "_mil.wav");
  std::filesystem::create_directory(letters / "_mil.wav");
  std::vector<uint8_t> sixteenBits(kWaveHeaderSize + 20, 7);
  MakeWaveHeader(sixteenBits.data(), 20, 11025, 1, 16);
  std::ofstream(letters / "_cento.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(sixteenBits.data()),
             static_cast<std::streamsize>(sixteenBits.size()));
  std::filesystem::remove(letters / "_vinte.wav");
  std::filesystem::create_symlink("/dev/zero", letters / "_vinte.wav");
  SpeakWords("dois mil cento e um", false);
  EXPECT_EQ(Heard(), (Sounds{"_dois", "_e", "_um"}));
  heard_.clear();
  SpeakWords("vinte e um", false);
  EXPECT_EQ(Heard(), (Sounds{"_e", "_um"}));
}

TEST(NumberWords, SpellsNumbersInPortuguese) {
  struct Case {
    long long number;
    const char* words;
  };
  // From two on, scale words take the plural. 100 alone is "cem" but "cento" before more, 1000 is
  // "mil" with no "um", and 10^15 is said as a thousand trillions.
  const Case cases[] = {
      {0, "zero"},
      {1, "um"},
      {10, "dez"},
      {16, "dezesseis"},
      {21, "vinte e um"},
      {100, "cem"},
      {105, "cento e cinco"},
      {110, "cento e dez"},
      {200, "duzentos"},
      {1000, "mil"},
      {1001, "mil e um"},
      {1500, "mil e quinhentos"},
      {2000, "dois mil"},
      {1234, "mil e duzentos e trinta e quatro"},
      {100000, "cem mil"},
      {1000000, "um milh\xE3o"},
      {2000001,
       "dois milh\xF5"
       "es e um"},
      {1001000, "um milh\xE3o e um mil"},
      {1000000000, "um bilh\xE3o"},
      {999999999999999,
       "novecentos e noventa e nove trilh\xF5"
       "es novecentos e noventa e nove bilh\xF5"
       "es novecentos e noventa e "
       "nove milh\xF5"
       "es novecentos e noventa e nove mil e novecentos e noventa e nove"},
      {1000000000000000,
       "mil trilh\xF5"
       "es"},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberWords(c.number), c.words) << c.number;
}

TEST(NumberWords, RecordingNamesDropTildesAndStopAtEightCharacters) {
  // A name is an underscore plus at most seven letters, with tildes dropped. dezessete and
  // segundos are shortened another way, since plain cutting would give dezessete the same name as
  // dezesseis.
  EXPECT_EQ(WordRecordingName("duzentos"), "_duzento");
  EXPECT_EQ(WordRecordingName("milh\xF5"
                              "es"),
            "_milhoes");
  EXPECT_EQ(WordRecordingName("milh\xE3o"), "_milhao");
  EXPECT_EQ(WordRecordingName("dezesseis"), "_dezesse");
  EXPECT_EQ(WordRecordingName("dezessete"), "_dezeset");
  EXPECT_EQ(WordRecordingName("segundos"), "_segunds");
  EXPECT_EQ(WordRecordingName("um"), "_um");
}

TEST(NumberWords, WeekdaysStartOnSunday) {
  // 0 is Sunday, so 1 March 2004 gives 1, which the date test says as _Segunda. 29 February 2000
  // checks a leap day.
  EXPECT_EQ(WeekdayOf(1, 3, 2004), 1);
  EXPECT_EQ(WeekdayOf(14, 3, 2026), 6);
  EXPECT_EQ(WeekdayOf(1, 1, 2000), 6);
  EXPECT_EQ(WeekdayOf(29, 2, 2000), 2);
  EXPECT_EQ(WeekdayOf(16, 12, 2026), 3);
}

}  // namespace
