// Orfea's own voice database and rule files, as the data folder holds them once prepared,
// spoken through the synthesizer: what the front end makes of real texts finds every unit
// it needs, lasts as long as its lines say, joins its units without clicks, and is heard
// to rise in questions and never an octave from the pitch asked for. Fails when the data
// folder has no prepared voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engines/orfea/front_end.h"
#include "engines/orfea/letter_rules.h"
#include "engines/orfea/prosody.h"
#include "engines/sonira_mbrola/synthesizer.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"
#include "tools/orfea/measure/measure_signal.h"

namespace sonira_mbrola {
namespace {

class SoniraMbrolaShippedVoiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string folder = platform::DataRoot() + "/kirvas/orfeatts";
    std::string error;
    voice_ = LoadDatabase(folder + "/br4", error);
    ASSERT_TRUE(voice_) << error;
    ASSERT_EQ(orfea::loadRuleFiles(platform::Utf8ToCp1252(folder), "portug"), "");
  }

  static void TearDownTestSuite() {
    orfea::clearRules();
    orfea::clearDefinitions();
    voice_.reset();
  }

  void SetUp() override {
    ASSERT_TRUE(voice_) << "no voice prepared in " << platform::DataRoot() << ": prepare the data folder (make data)";
  }

  static inline std::optional<Database> voice_;
};

int LargestStep(const std::vector<int16_t>& samples) {
  int largest = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  return largest;
}

TEST_F(SoniraMbrolaShippedVoiceTest, RealTextsAreSpokenWholeAndWithoutClicks) {
  int largestInUnits = 0;
  for (const Diphone& unit : voice_->units)
    largestInUnits = std::max(largestInUnits, LargestStep(unit.samples));
  const char* texts[] = {
      "A casa é azul?",
      "Olá, mundo. Seis horizontal: cidade do Rio Grande do Sul, com oito letras.",
      "Quadrilo: palavras cruzadas para pessoas cegas!",
      "Nhoque, chuva, lhama, arroz e pão; 1234 reais com 15% de desconto.",
  };
  for (const char* text : texts) {
    Synthesizer synthesizer;
    StartSynthesizer(synthesizer, &*voice_);
    std::vector<std::string> missing;
    std::vector<int16_t> samples(16000);
    std::vector<int16_t> spoken;
    double milliseconds = 0;
    for (const std::string& line : orfea::textToPhonemeLines(platform::Utf8ToCp1252(text), 0.8, 1.0)) {
      const PhonemeLine read = ReadPhonemeLine(line);
      ASSERT_NE(read.kind, LineKind::kBad) << line;
      if (read.kind != LineKind::kPhoneme) continue;
      AddPhoneme(synthesizer, read.phoneme, missing);
      milliseconds += read.phoneme.milliseconds;
      while (std::size_t got = ReadSamples(synthesizer, samples))
        spoken.insert(spoken.end(), samples.begin(), samples.begin() + got);
    }
    FlushSynthesizer(synthesizer, missing);
    while (std::size_t got = ReadSamples(synthesizer, samples))
      spoken.insert(spoken.end(), samples.begin(), samples.begin() + got);
    EXPECT_GT(milliseconds, 500) << text;
    EXPECT_TRUE(missing.empty()) << text << ": " << missing.front();
    EXPECT_NEAR(static_cast<double>(spoken.size()), milliseconds * voice_->sampleRate / 1000, 1.0) << text;
    EXPECT_LE(LargestStep(spoken), largestInUnits) << text;
  }
}

// The samples of a text, as Orfea says it at speed 0 and pitch 0.
std::vector<int16_t> Spoken(const Database& voice, std::string_view text) {
  Synthesizer synthesizer;
  StartSynthesizer(synthesizer, &voice);
  std::vector<std::string> missing;
  for (const std::string& line : orfea::textToPhonemeLines(platform::Utf8ToCp1252(text), 0.8, 1.0)) {
    const PhonemeLine read = ReadPhonemeLine(line);
    if (read.kind == LineKind::kPhoneme) AddPhoneme(synthesizer, read.phoneme, missing);
  }
  FlushSynthesizer(synthesizer, missing);
  std::vector<int16_t> spoken;
  std::vector<int16_t> samples(16000);
  while (std::size_t got = ReadSamples(synthesizer, samples)) spoken.insert(spoken.end(), samples.begin(), samples.begin() + got);
  return spoken;
}

TEST_F(SoniraMbrolaShippedVoiceTest, QuestionsEndHigherThanStatementsWhateverTheirLastSound) {
  // The same words asked and told, ending in each kind of sound a question may end in.
  const std::pair<const char*, const char*> pairs[] = {
      {"Quer mesmo sair sem gravar?", "Quer mesmo sair sem gravar."},  // r
      {"Editar?", "Editar."},
      {"É a sua vez?", "É a sua vez."},  // z
      {"Vamos depois?", "Vamos depois."},  // s
      {"A casa é azul?", "A casa é azul."},  // l
      {"Você quer jogar de novo?", "Você quer jogar de novo."},  // vowel
      {"O jogo acabou?", "O jogo acabou."},  // stressed last vowel
      {"Ele tem um irmão?", "Ele tem um irmão."},  // nasal
  };
  for (const auto& [asked, told] : pairs) {
    const std::vector<int16_t> question = Spoken(*voice_, asked);
    const std::vector<int16_t> statement = Spoken(*voice_, told);
    const double rise = orfea_measure::FinalSemitones(orfea_measure::TrackPitch(question, static_cast<int>(voice_->sampleRate))) -
                        orfea_measure::FinalSemitones(orfea_measure::TrackPitch(statement, static_cast<int>(voice_->sampleRate)));
    EXPECT_GE(rise, 1.0) << asked;
  }
}

TEST_F(SoniraMbrolaShippedVoiceTest, NoVoicedFrameSoundsAnOctaveFromThePitchAsked) {
  // Texts whose nasal vowels, glides before a stop, vowels said faster than recorded and
  // vowels after f, k, m, n, s and p once sounded an octave off.
  const char* texts[] = {
      "Quer mesmo sair sem gravar?",
      "Digite a legenda",
      "Impossível criar legenda aqui",
      "Preposição de lugar",
      "Passa manteiga na forma do bolo",
      "Abrir sulcos na terra com o arado",
      "Governaram como reis, como os Pedros no Império",
      "Cada artigo de uma lista",
      "Que tem boa saúde",
      "Fruta que dá o vinho e o suco roxo",
  };
  const int rate = static_cast<int>(voice_->sampleRate);
  for (const char* text : texts) {
    const std::vector<int16_t> spoken = Spoken(*voice_, text);
    const std::vector<std::string> lines = orfea::textToPhonemeLines(platform::Utf8ToCp1252(text), 0.8, 1.0);
    EXPECT_EQ(orfea_measure::FramesAnOctaveFromAsked(orfea_measure::TrackPitch(spoken, rate),
                                                     orfea_measure::PitchPoints(lines),
                                                     orfea_measure::FramesVoicedThroughout(spoken, rate)),
              0u)
        << text;
  }
}

}  // namespace
}  // namespace sonira_mbrola
