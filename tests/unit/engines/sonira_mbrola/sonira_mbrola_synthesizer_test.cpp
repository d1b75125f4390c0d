#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engines/sonira_mbrola/synthesizer.h"
#include "sonira_mbrola_voice.h"

namespace sonira_mbrola {
namespace {

using sonira_mbrola_test::kPeriod;
using sonira_mbrola_test::kRate;
using sonira_mbrola_test::MakeVoice;

// A synthesizer over the test voice, fed phoneme lines and read in pieces of a given size.
class SoniraMbrolaSynthesizerTest : public ::testing::Test {
 protected:
  void SetUp() override { Use(MakeVoice()); }

  void Use(Database database) {
    database_ = std::move(database);
    StartSynthesizer(synthesizer_, &database_);
  }

  // Each line as written; "#" flushes. The pairs the database lacked are kept.
  void Write(const std::vector<std::string>& lines) {
    for (const std::string& text : lines) {
      const PhonemeLine line = ReadPhonemeLine(text);
      ASSERT_NE(line.kind, LineKind::kBad) << text;
      if (line.kind == LineKind::kFlush) FlushSynthesizer(synthesizer_, missing_);
      if (line.kind == LineKind::kPhoneme) AddPhoneme(synthesizer_, line.phoneme, missing_);
    }
  }

  // Everything ready now, read `piece` samples at a time.
  std::vector<int16_t> ReadAll(std::size_t piece = 16000) {
    std::vector<int16_t> all;
    std::vector<int16_t> buffer(piece);
    while (std::size_t got = ReadSamples(synthesizer_, buffer))
      all.insert(all.end(), buffer.begin(), buffer.begin() + got);
    return all;
  }

  std::vector<int16_t> Speak(const std::vector<std::string>& lines) {
    Write(lines);
    Write({"#"});
    return ReadAll();
  }

  Database database_;
  Synthesizer synthesizer_;
  std::vector<std::string> missing_;
};

int LargestStep(const std::vector<int16_t>& samples, std::size_t from, std::size_t to) {
  int largest = 0;
  for (std::size_t i = from + 1; i < to && i < samples.size(); ++i)
    largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  return largest;
}

// Over the voiced units and silence: noise steps far more than any join may.
int LargestStepInUnits(const Database& database) {
  int largest = 0;
  for (const Diphone& unit : database.units) {
    if (unit.left != "s" && unit.right != "s")
      largest = std::max(largest, LargestStep(unit.samples, 0, unit.samples.size()));
  }
  return largest;
}

// The period, in samples, of the stretch [from, from + length): the shortest lag at which
// it nearly repeats as well as at its best, so that whole multiples are not taken for it.
double PeriodAt(const std::vector<int16_t>& samples, std::size_t from, std::size_t length) {
  constexpr int kShortest = 20;
  constexpr int kLongest = 600;
  std::vector<double> scores(kLongest + 2, 0.0);
  for (int lag = kShortest; lag <= kLongest + 1; ++lag) {
    double product = 0;
    double energy = 0;
    double laggedEnergy = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      const double now = samples[i];
      const double later = samples[i + lag];
      product += now * later;
      energy += now * now;
      laggedEnergy += later * later;
    }
    scores[lag] = energy > 0 && laggedEnergy > 0 ? product / std::sqrt(energy * laggedEnergy) : 0;
  }
  const double best = *std::max_element(scores.begin(), scores.end());
  for (int lag = kShortest + 1; lag <= kLongest; ++lag) {
    if (scores[lag] >= 0.9 * best && scores[lag] >= scores[lag - 1] && scores[lag] >= scores[lag + 1])
      return lag;
  }
  return 0;
}

std::vector<std::string> LongUtterance() {
  const char* names[] = {"_", "a", "m", "e", "s", "i", "o", "s", "a", "m"};
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) {
    std::string line = std::string(names[i % 10]) + " " + std::to_string(31.7 + 7.3 * (i % 9));
    if (i % 3 == 0) line += " 50 " + std::to_string(90 + 5 * (i % 11));
    lines.push_back(line);
  }
  return lines;
}

double TotalMs(const std::vector<std::string>& lines) {
  double total = 0;
  for (const std::string& line : lines) total += ReadPhonemeLine(line).phoneme.milliseconds;
  return total;
}

TEST_F(SoniraMbrolaSynthesizerTest, EveryUtteranceLastsExactlyAsLongAsItsPhonemes) {
  const std::vector<std::string> lines = LongUtterance();
  const double expected = TotalMs(lines) * kRate / 1000;
  EXPECT_NEAR(static_cast<double>(Speak(lines).size()), expected, 1.0);
  // Written one line at a time, read after each in pieces of odd sizes, then flushed.
  const std::size_t pieces[] = {1, 7, 333, 4001};
  for (std::size_t piece : pieces) {
    ResetSynthesizer(synthesizer_);
    std::size_t total = 0;
    for (const std::string& line : lines) {
      Write({line});
      total += ReadAll(piece).size();
    }
    Write({"#"});
    total += ReadAll(piece).size();
    EXPECT_NEAR(static_cast<double>(total), expected, 1.0) << "pieces of " << piece;
  }
  // Utterances one after another keep their own lengths.
  ResetSynthesizer(synthesizer_);
  EXPECT_EQ(Speak({"a 10.025"}).size(), 160u);
  EXPECT_EQ(Speak({"_ 0.5", "e 20", "_ 0.5"}).size(), 336u);
}

TEST_F(SoniraMbrolaSynthesizerTest, SamplesReadInPiecesAreTheSamplesReadAtOnce) {
  const std::vector<std::string> lines = LongUtterance();
  const std::vector<int16_t> whole = Speak(lines);
  for (std::size_t piece : {std::size_t{1}, std::size_t{97}, std::size_t{1000}}) {
    ResetSynthesizer(synthesizer_);
    std::vector<int16_t> pieces;
    for (const std::string& line : lines) {
      Write({line});
      const std::vector<int16_t> got = ReadAll(piece);
      pieces.insert(pieces.end(), got.begin(), got.end());
    }
    Write({"#"});
    const std::vector<int16_t> rest = ReadAll(piece);
    pieces.insert(pieces.end(), rest.begin(), rest.end());
    EXPECT_EQ(pieces, whole) << "pieces of " << piece;
  }
}

TEST_F(SoniraMbrolaSynthesizerTest, ThePitchFollowsTheTargets) {
  const struct { double hertz; } cases[] = {{100}, {200}, {137}, {80}};
  for (const auto& c : cases) {
    ResetSynthesizer(synthesizer_);
    const std::string hertz = std::to_string(c.hertz);
    const std::vector<int16_t> samples = Speak({"_ 50", "a 1000 0 " + hertz + " 100 " + hertz, "_ 50"});
    const double period = PeriodAt(samples, 16 * 400, 16 * 200);
    EXPECT_NEAR(period, kRate / c.hertz, 0.03 * kRate / c.hertz) << c.hertz << " Hz";
  }
  // Pitch points held before the first and after the last, and interpolated across phonemes.
  ResetSynthesizer(synthesizer_);
  const std::vector<int16_t> rising = Speak({"a 600 50 90", "e 600", "o 600 50 180"});
  const double periods[] = {PeriodAt(rising, 16 * 20, 16 * 200), PeriodAt(rising, 16 * 900, 16 * 200),
                            PeriodAt(rising, 16 * 1500, 16 * 200)};
  EXPECT_NEAR(periods[0], kRate / 90.0, 0.03 * kRate / 90);
  EXPECT_LT(periods[1], periods[0] * 0.93);
  EXPECT_LT(periods[2], periods[1] * 0.93);
  EXPECT_NEAR(periods[2], kRate / 180.0, 0.03 * kRate / 180);
}

TEST_F(SoniraMbrolaSynthesizerTest, AtAnotherOutputRateDurationsAndPitchStay) {
  const double rates[] = {8000, 11025, 22050, 44100};
  for (double rate : rates) {
    SetOutputRate(synthesizer_, rate);
    const std::vector<int16_t> samples = Speak({"_ 50", "a 1000 0 150 100 150", "m 61.3", "_ 50"});
    EXPECT_NEAR(static_cast<double>(samples.size()), 1161.3 * rate / 1000, 1.0) << rate;
    const auto at = static_cast<std::size_t>(0.4 * rate);
    EXPECT_NEAR(PeriodAt(samples, at, static_cast<std::size_t>(0.2 * rate)), rate / 150, 0.03 * rate / 150)
        << rate;
    int loudest = 0;
    for (int16_t sample : samples) loudest = std::max(loudest, std::abs(int{sample}));
    EXPECT_GT(loudest, 5000) << rate;
  }
  // A new rate waits for the utterance being written.
  SetOutputRate(synthesizer_, kRate);
  Write({"a 100"});
  SetOutputRate(synthesizer_, 8000);
  EXPECT_EQ(Speak({"e 100"}).size(), 3200u);
  EXPECT_EQ(Speak({"e 100"}).size(), 800u);
}

TEST_F(SoniraMbrolaSynthesizerTest, WithoutPitchPointsTheBasePitchIsSpoken) {
  const std::vector<int16_t> samples = Speak({"o 800"});
  EXPECT_NEAR(PeriodAt(samples, 16 * 300, 16 * 200), kPeriod, 0.03 * kPeriod);
}

// Joins between units are made of overlapping windowed grains: wherever they fall in a
// period, at any pitch, the output never steps further than the units themselves do.
TEST_F(SoniraMbrolaSynthesizerTest, JoinsHaveNoClicks) {
  const int largestInUnits = LargestStepInUnits(database_);
  const struct {
    std::vector<std::string> lines;
  } cases[] = {
      {{"a 93", "e 71", "i 88", "o 133", "m 61", "a 120"}},
      {{"a 93 50 100", "e 71", "i 88 20 100", "o 133", "m 61 50 100", "a 120"}},
      {{"_ 40", "a 97 0 120", "m 43", "o 151", "e 77 100 160", "_ 40"}},
      {{"i 45 0 85", "a 203", "o 51", "a 57 100 95"}},
  };
  for (const auto& c : cases) {
    ResetSynthesizer(synthesizer_);
    const std::vector<int16_t> samples = Speak(c.lines);
    EXPECT_LE(LargestStep(samples, 0, samples.size()), largestInUnits) << c.lines[0];
  }
}

TEST_F(SoniraMbrolaSynthesizerTest, AMissingDiphoneIsSilenceAndTheRestIsSpoken) {
  Use(MakeVoice({"a-o", "o-e"}));
  const std::vector<int16_t> samples = Speak({"_ 100", "a 200 50 100", "o 200", "e 200 50 100", "_ 100"});
  EXPECT_EQ(missing_, (std::vector<std::string>{"a-o", "o-e"}));
  ASSERT_EQ(samples.size(), 16u * 800);
  const auto loudest = [&](int fromMs, int toMs) {
    int largest = 0;
    for (int i = fromMs * 16; i < toMs * 16; ++i) largest = std::max(largest, std::abs(int{samples[i]}));
    return largest;
  };
  EXPECT_GT(loudest(100, 200), 1000) << "the first half of a";
  EXPECT_EQ(loudest(360, 540), 0) << "the second half of a, o, the first half of e";
  EXPECT_GT(loudest(600, 700), 1000) << "the second half of e";
  // Into and out of the gap, the sound fades instead of stopping.
  EXPECT_LE(LargestStep(samples, 0, samples.size()), LargestStepInUnits(database_));
}

// An utterance that does not start or end with the silence is joined to it; two silences
// side by side need no unit.
TEST_F(SoniraMbrolaSynthesizerTest, TheUtterancesEdgesPairWithTheSilence) {
  Use(MakeVoice({"_-a", "a-_", "_-_"}));
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> missing;
  } cases[] = {
      {{"a 100"}, {"_-a", "a-_"}},
      {{"_ 50", "a 100", "_ 50"}, {"_-a", "a-_"}},
      {{"e 100", "a 100"}, {"a-_"}},
      {{"_ 50", "_ 50", "e 50", "_ 50", "_ 50"}, {}},
  };
  for (const auto& c : cases) {
    ResetSynthesizer(synthesizer_);
    missing_.clear();
    Speak(c.lines);
    EXPECT_EQ(missing_, c.missing) << c.lines[0];
  }
}

TEST_F(SoniraMbrolaSynthesizerTest, ResetDropsWhatWasNotRead) {
  Write({"a 500 50 100", "e 500 50 100", "#"});
  std::vector<int16_t> some(100);
  EXPECT_EQ(ReadSamples(synthesizer_, some), 100u);
  ResetSynthesizer(synthesizer_);
  EXPECT_TRUE(ReadAll().empty());
  EXPECT_EQ(Speak({"o 100"}).size(), 1600u);
}

// Samples come once the phoneme after them and a pitch point past them are written, so
// that a long text is spoken as it is written, in bounded memory.
TEST_F(SoniraMbrolaSynthesizerTest, SamplesComeAsSoonAsTheLinesFixThem) {
  Write({"a 100 50 100", "e 100 50 100"});
  const std::size_t early = ReadAll().size();
  EXPECT_GT(early, 16u * 50);
  EXPECT_LE(early, 16u * 100);
  Write({"o 100 50 100"});
  EXPECT_GT(early + ReadAll().size(), 16u * 150);
  // Without pitch points, only a flush (or a long wait) fixes the pitch.
  ResetSynthesizer(synthesizer_);
  Write({"a 100", "e 100", "o 100"});
  EXPECT_TRUE(ReadAll().empty());
  for (int i = 0; i < 250; ++i) Write({"a 100", "e 100"});
  EXPECT_GT(ReadAll().size(), 0u);
  EXPECT_LE(synthesizer_.phonemes.size(), 16u * 1000 * kLongestPitchWaitSeconds / 1600 + 2);
}

TEST_F(SoniraMbrolaSynthesizerTest, LoudUnitsAreClippedNotWrapped) {
  synthesizer_.volume = 16;
  const std::vector<int16_t> samples = Speak({"a 300"});
  int top = 0;
  for (int16_t sample : samples) top = std::max(top, int{sample});
  EXPECT_EQ(top, 32767);
  EXPECT_LE(LargestStep(samples, 0, samples.size()), 16 * LargestStepInUnits(database_));
}

}  // namespace
}  // namespace sonira_mbrola
