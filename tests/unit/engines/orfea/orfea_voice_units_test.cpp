// Orfea's voice units: the carriers espeak-ng is given, the pitch marks, and the units cut
// from what espeak-ng really says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "tools/orfea/voice/pitch_marks.h"
#include "tools/orfea/voice/voice_generator.h"
#include "tools/orfea/voice/voice_units.h"

namespace {

using namespace orfea_voice;
using recordings::Signal;
using sonira_mbrola::PitchMark;

// --- Pairs and carriers ----------------------------------------------------------------

TEST(OrfeaVoicePairs, NamesOfTheSetOnlyWithThePauseOnEitherSide) {
  struct Case {
    std::string_view text;
    std::optional<Pair> pair;
  };
  const Case cases[] = {
      {"a-k", Pair{"a", "k"}},     {"_-_", Pair{"_", "_"}},   {"s2-_", Pair{"s2", "_"}},
      {"tS-dZ", Pair{"tS", "dZ"}}, {"_-r2", Pair{"_", "r2"}}, {"a", std::nullopt},
      {"a-", std::nullopt},        {"-a", std::nullopt},      {"a-q", std::nullopt},
      {"a-k-a", std::nullopt},     {"A-K", std::nullopt},     {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParsePair(c.text), c.pair) << c.text;
  EXPECT_EQ(AllPairs().size(), 38u * 38u);
}

TEST(OrfeaVoiceCarriers, SayThePairInsideAWordWithStressedVowels) {
  struct Case {
    Pair pair;
    std::string_view text;
  };
  const Case cases[] = {
      {{"a", "k"}, "[[t'ak'a]]"},
      {{"s", "a"}, "[[t'as'at&]]"},
      {{"_", "a"}, "[['at&]]"},
      {{"a", "_"}, "[[t'a]]"},
      {{"m", "i"}, "[[t'am'it&]]"},
      {{"lh", "a"}, "[[t'al^'at&]]"},
      {{"a", "y"}, "[[t'ajt&]]"},
      {{"e", "oh"}, "[[t'e'Ot&]]"},
      {{"r2", "s2"}, "[[t'axs'a]]"},
      // Two that espeak-ng would read as one phoneme (tS, ts, the trill) stay apart.
      {{"t", "x"}, "[[t'at'Sa]]"},
      {{"t", "s"}, "[[t'at'sa]]"},
      {{"r", "r"}, "[[t'a*'*a]]"},
      {{"d", "j"}, "[[t'ad'Za]]"},
      // An l before a consonant or a pause is the l of a syllable's end.
      {{"l", "f"}, "[[t'al-f'a]]"},
      {{"l", "_"}, "[[t'al-]]"},
      {{"l", "a"}, "[[t'al'at&]]"},
      {{"_", "_"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CarrierOf(c.pair).text, c.text) << PairName(c.pair);
}

// --- Pitch marks ------------------------------------------------------------------------

constexpr int kRate = orfea_voice::kRate;

// A voice-like wave: pulses at `hertz`, each ringing at 700 Hz, with a second harmonic as
// strong as the first, so that half the period also repeats well.
void AddVoiced(Signal& signal, std::size_t length, double hertz, std::vector<std::size_t>* pulses = nullptr) {
  const double period = kRate / hertz;
  const std::size_t start = signal.size();
  signal.resize(start + length, 0.0);
  for (double at = 0; at + period < static_cast<double>(length); at += period) {
    const auto pulse = start + static_cast<std::size_t>(at);
    if (pulses != nullptr) pulses->push_back(pulse);
    for (std::size_t k = 0; k < static_cast<std::size_t>(period); ++k) {
      const double t = static_cast<double>(k) / kRate;
      signal[pulse + k] += 0.3 * std::exp(-t * 300.0) * std::cos(2.0 * std::numbers::pi * 700.0 * t);
    }
  }
  for (std::size_t i = start; i < signal.size(); ++i)
    signal[i] += 0.05 * std::sin(4.0 * std::numbers::pi * hertz * static_cast<double>(i - start) / kRate);
}

void AddNoise(Signal& signal, std::size_t length) {
  uint32_t state = 12345;
  for (std::size_t i = 0; i < length; ++i) {
    state = state * 1664525u + 1013904223u;
    signal.push_back(0.1 * (static_cast<double>(state >> 8) / 8388608.0 - 1.0));
  }
}

TEST(OrfeaVoicePitch, MeasuresTheFundamentalNotAMultipleOrAHarmonic) {
  for (double hertz : {75.0, 100.0, 158.0, 220.0}) {
    Signal signal;
    AddVoiced(signal, kRate / 2, hertz);
    EXPECT_NEAR(MeasurePitch(signal, kRate, 60.0, 300.0), hertz, hertz * 0.01) << hertz;
  }
  Signal noise;
  AddNoise(noise, kRate / 2);
  EXPECT_EQ(MeasurePitch(noise, kRate, 60.0, 300.0), 0.0);
}

TEST(OrfeaVoicePitch, OneMarkPerPeriodWhereVoicedAndTheBasePeriodElsewhere) {
  constexpr double kHertz = 158.0;
  const double period = kRate / kHertz;
  Signal signal(1600, 0.0);  // silence
  std::vector<std::size_t> pulses;
  AddVoiced(signal, 3200, kHertz, &pulses);
  const std::size_t noiseStart = signal.size();
  AddNoise(signal, 2400);
  AddVoiced(signal, 3200, kHertz);

  const std::vector<PitchMark> marks = FindPitchMarks(signal, period, {});
  ASSERT_FALSE(marks.empty());
  for (std::size_t i = 1; i < marks.size(); ++i) {
    ASSERT_GT(marks[i].at, marks[i - 1].at);
    const double gap = marks[i].at - marks[i - 1].at;
    // Within a stretch, voiced or not, one period apart; where they meet, never closer
    // than half a period.
    if (marks[i].voiced == marks[i - 1].voiced) {
      EXPECT_NEAR(gap, period, period * 0.1) << marks[i].at;
    }
    EXPECT_GE(gap, period / 2) << marks[i].at;
  }
  EXPECT_LT(marks.back().at, signal.size());
  // Voiced marks only in the voiced stretches, each the same distance from its pulse.
  std::optional<long> offset;
  std::size_t voicedInFirst = 0;
  for (const PitchMark& mark : marks) {
    const bool inVoice = (mark.at >= 1600 && mark.at < noiseStart) || mark.at >= noiseStart + 2400;
    if (!inVoice) {
      EXPECT_FALSE(mark.voiced) << mark.at;
      continue;
    }
    if (!mark.voiced || mark.at >= noiseStart) continue;
    ++voicedInFirst;
    std::size_t pulse = pulses.front();
    for (std::size_t p : pulses) {
      if (p <= mark.at) pulse = p;
    }
    const long distance = static_cast<long>(mark.at - pulse);
    if (!offset) offset = distance;
    EXPECT_LE(std::abs(distance - *offset), 2) << mark.at;
  }
  EXPECT_GE(voicedInFirst, pulses.size() - 3);
}

TEST(OrfeaVoicePitch, AVoiceFadingIntoSilenceStaysVoicedWhileItSounds) {
  constexpr double kHertz = 158.0;
  const double period = kRate / kHertz;
  Signal signal(1600, 0.0);
  std::vector<std::size_t> pulses;
  AddVoiced(signal, 3200, kHertz, &pulses);
  // The last six periods fade fast, each to 40 % of the one before, as a voice closing for a
  // stop; then silence.
  const std::size_t fadeStart = pulses[pulses.size() - 6];
  for (std::size_t i = fadeStart; i < signal.size(); ++i)
    signal[i] *= std::pow(0.4, std::floor(static_cast<double>(i - fadeStart) / period) + 1);
  signal.resize(signal.size() + 1600, 0.0);
  const std::vector<PitchMark> marks = FindPitchMarks(signal, period, {});
  // Every period but the faintest keeps a voiced mark: one period periodic but too short
  // for two is still voice.
  for (std::size_t k = pulses.size() - 8; k + 1 < pulses.size(); ++k) {
    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const PitchMark& mark) {
      const double at = mark.at, pulse = static_cast<double>(pulses[k]);
      return mark.voiced && std::abs(at - pulse) < period / 2;
    })) << pulses[k];
  }
}

TEST(OrfeaVoicePitch, AMarkLandsOnEveryAnchorInAVoicedStretch) {
  constexpr double kHertz = 120.0;
  const double period = kRate / kHertz;
  Signal signal;
  AddVoiced(signal, 8000, kHertz);
  const std::vector<std::size_t> anchors = {1000, 2407, 5003};
  const std::vector<PitchMark> marks = FindPitchMarks(signal, period, anchors);
  for (std::size_t anchor : anchors) {
    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(),
                            [&](const PitchMark& mark) { return mark.at == anchor && mark.voiced; }))
        << anchor;
  }
  for (std::size_t i = 1; i < marks.size(); ++i)
    EXPECT_NEAR(marks[i].at - marks[i - 1].at, period, period * 0.1) << marks[i].at;
}

TEST(OrfeaVoicePitch, ReferencesPutEveryCutOnThePulseOfItsPeriod) {
  constexpr double kHertz = 150.0;
  const double period = kRate / kHertz;
  PhaseReferences phases;
  // The same vowel started at different moments: its cut must follow its pulses, and lie on
  // one, so that a grain centred there holds one pulse and not the ends of two.
  for (std::size_t lead : {0u, 37u, 61u, 90u}) {
    Signal signal(lead, 0.0);
    std::vector<std::size_t> pulses;
    AddVoiced(signal, 6000, kHertz, &pulses);
    const std::size_t at = phases.Align("a", signal, 3000, period);
    long nearest = static_cast<long>(signal.size());
    for (std::size_t p : pulses) {
      const long distance = static_cast<long>(at) - static_cast<long>(p);
      if (std::abs(distance) < std::abs(nearest)) nearest = distance;
    }
    EXPECT_GE(nearest, 0) << lead;
    EXPECT_LE(nearest, period / 8) << lead;
  }
}

TEST(OrfeaVoicePitch, PeriodsThatAlternateAreEvenedOutAndSteadyOnesKept) {
  constexpr std::size_t kPeriod = 101;
  // Pulses every period, every other one 20 % weaker; a mark on each pulse, voiced.
  const auto pulses = [](double weaker) {
    Signal signal(30 * kPeriod, 0.0);
    std::vector<PitchMark> marks;
    for (std::size_t k = 1; k < 29; ++k) {
      const double height = k % 2 == 0 ? 1.0 : weaker;
      for (std::size_t i = 0; i < kPeriod / 2; ++i)
        signal[k * kPeriod + i] = height * 0.3 * std::exp(-static_cast<double>(i) / 10.0) * std::cos(0.9 * static_cast<double>(i));
      marks.push_back({static_cast<uint32_t>(k * kPeriod), true});
    }
    return std::pair{signal, marks};
  };
  const auto peakAt = [](const Signal& signal, std::size_t k) {
    return *std::max_element(signal.begin() + static_cast<long>(k * kPeriod), signal.begin() + static_cast<long>((k + 1) * kPeriod));
  };
  auto [alternating, marks] = pulses(0.8);
  EvenOutPeriods(alternating, marks, kPeriod);
  for (std::size_t k = 3; k < 26; ++k) EXPECT_NEAR(peakAt(alternating, k), peakAt(alternating, k + 1), 0.003) << k;

  auto [steady, steadyMarks] = pulses(1.0);
  const Signal before = steady;
  EvenOutPeriods(steady, steadyMarks, kPeriod);
  for (std::size_t i = 2 * kPeriod; i < 27 * kPeriod; ++i) ASSERT_NEAR(steady[i], before[i], 1e-12) << i;

  // Unvoiced marks leave the sound as it is.
  auto [noise, noiseMarks] = pulses(0.8);
  for (PitchMark& mark : noiseMarks) mark.voiced = false;
  const Signal untouched = noise;
  EvenOutPeriods(noise, noiseMarks, kPeriod);
  EXPECT_EQ(noise, untouched);
}

// --- Units cut from espeak-ng's speech ---------------------------------------------------

class OrfeaVoiceSpeechTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string problem;
    speaker_ = Speaker::Open(problem).release();
    problem_ = problem;
  }
  static void TearDownTestSuite() {
    delete speaker_;
    speaker_ = nullptr;
  }
  void SetUp() override {
    if (speaker_ == nullptr) GTEST_SKIP() << problem_;
  }
  static Speaker* speaker_;
  static std::string problem_;
};

Speaker* OrfeaVoiceSpeechTest::speaker_ = nullptr;
std::string OrfeaVoiceSpeechTest::problem_;

bool Voiced(std::string_view phoneme) {
  return phoneme != "_" && !IsStop(phoneme) && phoneme != "s" && phoneme != "s2" && phoneme != "f" &&
         phoneme != "x" && phoneme != "r2";
}

bool Vowel(std::string_view phoneme) {
  static constexpr std::string_view kVowels[] = {"a", "@", "e", "eh", "i", "o", "oh", "u", "an", "en", "in", "on", "un"};
  return std::find(std::begin(kVowels), std::end(kVowels), phoneme) != std::end(kVowels);
}

double RmsOf(const Signal& signal, std::size_t from, std::size_t to) {
  return recordings::Rms(Signal(signal.begin() + static_cast<long>(from), signal.begin() + static_cast<long>(to)));
}

TEST_F(OrfeaVoiceSpeechTest, TheSteadyPitchIsMeasured) {
  EXPECT_GT(speaker_->basePitch(), 120.0);
  EXPECT_LT(speaker_->basePitch(), 200.0);
}

TEST_F(OrfeaVoiceSpeechTest, UnitsRunFromMiddleToMiddleWithMarksInPhase) {
  const Pair pairs[] = {{"a", "k"},  {"s", "a"}, {"_", "a"}, {"a", "_"}, {"m", "i"}, {"lh", "a"},
                        {"b", "a"},  {"a", "b"}, {"k", "a"}, {"i", "a"}, {"l", "s"}, {"t", "x"},
                        {"an", "n"}, {"r", "r"}, {"p", "_"}, {"_", "p"}};
  const double period = speaker_->basePeriod();
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(PairName(pair));
    const std::optional<Speaker::Take> take = speaker_->Say(pair);
    ASSERT_TRUE(take);
    const std::optional<Cut> cut = CutPair(take->utterance, take->carrier, take->marks, period);
    ASSERT_TRUE(cut);
    const Unit unit = TakeUnit(pair, take->utterance, *cut, take->marks);
    ASSERT_GT(unit.boundary, 0u);
    ASSERT_LT(unit.boundary, unit.samples.size());
    ASSERT_FALSE(unit.marks.empty());
    for (std::size_t i = 0; i < unit.marks.size(); ++i) {
      ASSERT_LT(unit.marks[i].at, unit.samples.size());
      if (i > 0) {
        ASSERT_GT(unit.marks[i].at, unit.marks[i - 1].at);
      }
    }
    // The vowel parts are periodic at the base pitch.
    for (std::size_t i = 1; i < unit.marks.size(); ++i) {
      const PitchMark& mark = unit.marks[i];
      const bool inVowel = mark.at < unit.boundary ? Vowel(pair.left) : Vowel(pair.right);
      if (inVowel && mark.voiced && unit.marks[i - 1].voiced) {
        EXPECT_NEAR(mark.at - unit.marks[i - 1].at, period, period * 0.1) << mark.at;
      }
    }
    // A voiced end lies on a voiced mark of the utterance: the unit starts on one and
    // ends just before one, so units of a phoneme meet in phase.
    const auto voicedMarkAt = [&](std::size_t at) {
      return std::any_of(take->marks.begin(), take->marks.end(),
                         [at](const PitchMark& mark) { return mark.at == at && mark.voiced; });
    };
    if (Voiced(pair.left)) {
      EXPECT_TRUE(voicedMarkAt(cut->begin));
    }
    if (Voiced(pair.right)) {
      EXPECT_TRUE(voicedMarkAt(cut->end));
    }
    // A stop parts at its burst: the unit before it ends in the closure's silence, the
    // unit after it starts with the burst.
    const std::size_t fiveMs = kRate / 200;
    if (pair.right == "k" || pair.right == "p") {
      EXPECT_LT(RmsOf(unit.samples, unit.samples.size() - fiveMs, unit.samples.size()), 1e-3);
    }
    if (pair.left == "k" || pair.left == "p") {
      EXPECT_GT(RmsOf(unit.samples, 0, 2 * fiveMs), 5e-3);
    }
    // A pause is silence.
    if (pair.left == "_") {
      EXPECT_LT(RmsOf(unit.samples, 0, unit.boundary), 1e-3);
    }
    if (pair.right == "_") {
      EXPECT_LT(RmsOf(unit.samples, unit.boundary + fiveMs, unit.samples.size()), 1e-3);
    }
  }
}

TEST_F(OrfeaVoiceSpeechTest, LevelledUnitsOfAPhonemeMeetAtOneLoudness) {
  std::vector<Unit> units;
  for (const Pair& pair : {Pair{"a", "m"}, Pair{"m", "a"}, Pair{"m", "i"}, Pair{"i", "m"}, Pair{"a", "i"},
                           Pair{"s", "a"}, Pair{"a", "s"}, Pair{"_", "i"}, Pair{"i", "k"}, Pair{"k", "i"}}) {
    std::optional<Unit> unit = speaker_->Render(pair);
    ASSERT_TRUE(unit) << PairName(pair);
    units.push_back(std::move(*unit));
  }
  Level(units);
  for (std::string_view phoneme : {"a", "m", "i", "s"}) {
    std::vector<double> levels;
    for (const Unit& unit : units) {
      if (unit.pair.left == phoneme) levels.push_back(EdgeRms(unit, true));
      if (unit.pair.right == phoneme) levels.push_back(EdgeRms(unit, false));
    }
    const auto [low, high] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LT(20.0 * std::log10(*high / *low), 1.0) << phoneme;
  }
}

}  // namespace
