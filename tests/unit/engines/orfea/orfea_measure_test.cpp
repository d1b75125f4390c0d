// The pitch tracker and click detector that orfea-measure judges voices with, on sounds
// whose pitch and steps are known.
#include "tools/orfea/measure/measure_signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using orfea_measure::ClicksNearJoins;
using orfea_measure::DropStrayFrames;
using orfea_measure::FinalSemitones;
using orfea_measure::FramesAnOctaveFromAsked;
using orfea_measure::FramesAnOctaveOff;
using orfea_measure::FindClicks;
using orfea_measure::PhonemeJoins;
using orfea_measure::PitchAsked;
using orfea_measure::PitchPoints;
using orfea_measure::SemitoneSpread;
using orfea_measure::TrackPitch;

// A sine whose frequency moves from `fromHz` to `toHz` evenly in semitones.
std::vector<int16_t> Glide(double fromHz, double toHz, double seconds, int rate, double amplitude = 8000.0) {
  const auto count = static_cast<std::size_t>(seconds * rate);
  std::vector<int16_t> samples(count);
  double phase = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double hz = fromHz * std::pow(toHz / fromHz, static_cast<double>(i) / static_cast<double>(count));
    samples[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(phase)));
    phase += 2.0 * std::numbers::pi * hz / rate;
  }
  return samples;
}

std::vector<int16_t> Tone(double hz, double seconds, int rate, double amplitude = 8000.0) {
  return Glide(hz, hz, seconds, rate, amplitude);
}

// A voiced sound richer than a sine: pulses at `hz` through a decaying resonance, as a
// vowel's glottal pulses through the mouth.
std::vector<int16_t> Pulses(double hz, double seconds, int rate, double resonanceHz = 700.0) {
  const auto count = static_cast<std::size_t>(seconds * rate);
  std::vector<int16_t> samples(count);
  const double resonance = 2.0 * std::numbers::pi * resonanceHz / rate;
  for (std::size_t i = 0; i < count; ++i) {
    const double sinceLast = std::fmod(static_cast<double>(i), rate / hz);
    samples[i] = static_cast<int16_t>(std::lround(9000.0 * std::exp(-sinceLast / (0.002 * rate)) * std::sin(resonance * sinceLast)));
  }
  return samples;
}

std::vector<double> Voiced(const std::vector<double>& pitch) {
  std::vector<double> voiced;
  std::copy_if(pitch.begin(), pitch.end(), std::back_inserter(voiced), [](double hz) { return hz > 0.0; });
  return voiced;
}

struct SteadyCase {
  const char* name;
  std::vector<int16_t> samples;
  int rate;
  double hz;
};

TEST(PitchTrackerTest, SteadySoundsAreTrackedWithinTwoHertz) {
  const SteadyCase cases[] = {
      {"150 Hz sine at 16 kHz", Tone(150, 1.0, 16000), 16000, 150},
      {"150 Hz sine at 22050 Hz", Tone(150, 1.0, 22050), 22050, 150},
      {"150 Hz sine at 11025 Hz", Tone(150, 1.0, 11025), 11025, 150},
      {"quiet 150 Hz sine", Tone(150, 1.0, 16000, 600), 16000, 150},
      {"low 80 Hz sine", Tone(80, 1.0, 16000), 16000, 80},
      {"high 380 Hz sine", Tone(380, 1.0, 16000), 16000, 380},
      // Its strong upper harmonics must not be taken for the pitch.
      {"120 Hz pulses", Pulses(120, 1.0, 16000), 16000, 120},
      // Its period falls halfway between two lags of the analysis, its double on one: the
      // period's peak must be judged by its height between the lags.
      {"pulses ringing high, their period between two lags", Pulses(8000.0 / 45.5, 1.0, 16000, 1300.0), 16000, 8000.0 / 45.5},
  };
  for (const SteadyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> pitch = TrackPitch(c.samples, c.rate);
    // 30 ms frames every 10 ms over one second.
    EXPECT_EQ(pitch.size(), 98u);
    const std::vector<double> voiced = Voiced(pitch);
    EXPECT_EQ(voiced.size(), pitch.size());
    for (double hz : voiced) EXPECT_NEAR(hz, c.hz, 2.0);
    EXPECT_LT(SemitoneSpread(pitch), 0.1);
  }
}

TEST(PitchTrackerTest, SilenceAndNoiseAreUnvoiced) {
  std::vector<int16_t> noise(16000);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> level(-8000, 8000);
  for (int16_t& sample : noise) sample = static_cast<int16_t>(level(random));
  const std::vector<int16_t> faint = Tone(150, 1.0, 16000, 100);
  const std::vector<int16_t> silence(16000, 0);
  EXPECT_LT(Voiced(TrackPitch(noise, 16000)).size(), 5u);
  EXPECT_TRUE(Voiced(TrackPitch(faint, 16000)).empty());
  EXPECT_TRUE(Voiced(TrackPitch(silence, 16000)).empty());
  EXPECT_TRUE(TrackPitch({}, 16000).empty());
  // Shorter than one frame.
  EXPECT_TRUE(TrackPitch(std::vector<int16_t>(100, 0), 16000).empty());
}

TEST(PitchTrackerTest, AnOctaveGlideSpreadsByItsStandardDeviation) {
  // Evenly over 12 semitones: a standard deviation of 12 / sqrt(12).
  for (int rate : {11025, 16000, 22050}) {
    SCOPED_TRACE(rate);
    const std::vector<double> rising = TrackPitch(Glide(100, 200, 2.0, rate), rate);
    EXPECT_NEAR(SemitoneSpread(rising), 12.0 / std::sqrt(12.0), 0.15);
    const std::vector<double> falling = TrackPitch(Glide(200, 100, 2.0, rate), rate);
    EXPECT_NEAR(SemitoneSpread(falling), 12.0 / std::sqrt(12.0), 0.15);
  }
}

TEST(PitchTrackerTest, TheEndingIsThePitchOfTheLastVoicedFifthOfASecond) {
  // 100 Hz, then 200 Hz for the last 300 ms, then silence that must not count.
  std::vector<int16_t> samples = Tone(100, 0.7, 16000);
  const std::vector<int16_t> high = Tone(200, 0.3, 16000);
  samples.insert(samples.end(), high.begin(), high.end());
  samples.insert(samples.end(), 8000, 0);
  EXPECT_NEAR(FinalSemitones(TrackPitch(samples, 16000)), 12.0, 0.2);

  // A question's rise against a statement's fall over the same start.
  const double rise = FinalSemitones(TrackPitch(Glide(120, 180, 1.0, 16000), 16000));
  const double fall = FinalSemitones(TrackPitch(Glide(120, 90, 1.0, 16000), 16000));
  EXPECT_GT(rise - fall, 10.0);

  const std::vector<double> unvoiced(20, 0.0);
  EXPECT_EQ(FinalSemitones(unvoiced), 0.0);
  // Unvoiced frames within the span are left out of the mean.
  const std::vector<double> gappy = {100, 100, 200, 0, 0, 200, 0};
  EXPECT_NEAR(FinalSemitones(gappy, 0.01, 0.04), 12.0, 1e-9);
}

TEST(PitchTrackerTest, FramesNoNeighbourAgreesWithAreDropped) {
  struct Case {
    const char* name;
    std::vector<double> pitch;
    std::vector<double> kept;
  };
  const Case cases[] = {
      {"a lone voiced frame", {0, 0, 466, 0, 0}, {0, 0, 0, 0, 0}},
      {"a jump in a steady run", {95, 95, 278, 95, 95}, {95, 95, 0, 95, 95}},
      {"a half-period after voicing", {96, 96, 0, 0, 414, 0}, {96, 96, 0, 0, 0, 0}},
      {"two frames that agree", {0, 0, 300, 310, 0, 0}, {0, 0, 300, 310, 0, 0}},
      {"agreement two frames away", {120, 0, 0, 122}, {0, 0, 0, 0}},
      {"agreement across one gap", {120, 0, 122}, {120, 0, 122}},
      {"a glide of a semitone a frame", {100, 106, 112, 119, 126}, {100, 106, 112, 119, 126}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> pitch = c.pitch;
    DropStrayFrames(pitch);
    EXPECT_EQ(pitch, c.kept);
  }
}

TEST(PitchTrackerTest, FramesAnOctaveFromTheMedianAreCounted) {
  struct Case {
    const char* name;
    std::vector<double> pitch;
    std::size_t off;
  };
  const Case cases[] = {
      {"steady", {240, 240, 0, 242, 238}, 0},
      {"doubled frames", {240, 240, 480, 470, 240, 0, 240}, 2},
      {"halved frames", {240, 240, 120, 240, 240}, 1},
      // A rise of a fifth is speech, not an octave taken for the pitch.
      {"a rise of a fifth", {200, 200, 200, 300, 300}, 0},
      {"nothing voiced", {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FramesAnOctaveOff(c.pitch), c.off);
  }
}

TEST(PitchTrackerTest, ThePitchAskedRunsStraightBetweenThePointsOfTheLines) {
  // 100 ms of silence, a phoneme of 200 ms with points at 0 % and 50 %, one of 100 ms at 100 %.
  const std::vector<std::string> lines = {";casa", "_ 100", "k 200 0 200 50 300", "", "a 100 100 150"};
  const std::vector<orfea_measure::PitchPoint> points = PitchPoints(lines);
  ASSERT_EQ(points.size(), 3u);
  const struct {
    double seconds, hertz;
  } cases[] = {{0.0, 200}, {0.1, 200}, {0.15, 250}, {0.2, 300}, {0.3, 225}, {0.4, 150}, {1.0, 150}};
  for (const auto& c : cases) EXPECT_NEAR(PitchAsked(points, c.seconds), c.hertz, 1e-9) << c.seconds;
  EXPECT_EQ(PitchAsked({}, 0.1), 0.0);
}

TEST(PitchTrackerTest, FramesAnOctaveFromThePitchAskedAreCounted) {
  // 200 Hz asked throughout, then a rise to 400 Hz asked from 0.1 s to 0.2 s (frames are
  // judged at their middle, 15 ms after their start).
  const std::vector<orfea_measure::PitchPoint> points = {{0.0, 200}, {0.1, 200}, {0.2, 400}};
  struct Case {
    const char* name;
    std::vector<double> pitch;
    std::size_t off;
  };
  const Case cases[] = {
      {"as asked", {200, 200, 0, 201, 199}, 0},
      {"doubled and halved inside a voiced stretch", {200, 400, 390, 100, 200}, 3},
      {"only at the edges of voiced stretches", {400, 200, 0, 400, 0, 100}, 0},
      // A rise the lines ask for is no slip, even an octave from where the text started.
      {"the rise asked for", {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 220, 240, 270, 290, 320, 350, 380, 400, 400}, 0},
      // Held at 200 Hz: frames 16 to 18 are asked 336 Hz or more (frame 19 ends the stretch).
      {"the rise not made", std::vector<double>(20, 200), 3},
      {"a fifth off", {200, 300, 300, 200}, 0},
      {"nothing voiced", {0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FramesAnOctaveFromAsked(c.pitch, points, std::vector<bool>(c.pitch.size(), true)), c.off);
  }
  // Frames that do not sound throughout are not judged.
  EXPECT_EQ(FramesAnOctaveFromAsked(std::vector<double>{200, 400, 390, 100, 200}, points, {true, true, false, false, true}), 1u);
  EXPECT_EQ(FramesAnOctaveFromAsked(std::vector<double>{200, 400, 200}, {}, {true, true, true}), 0u);
}

TEST(PitchTrackerTest, AFrameIsVoicedThroughoutWhenEachThirdOfItIsLoudAndNotNoise) {
  // 100 ms of tone, 100 ms of loud noise, 100 ms of silence: frames of 30 ms every 10 ms.
  std::vector<int16_t> samples = Tone(200.0, 0.1, 16000);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-8000, 8000);
  for (int i = 0; i < 1600; ++i) samples.push_back(static_cast<int16_t>(noise(random)));
  samples.resize(samples.size() + 1600, 0);
  const std::vector<bool> throughout = orfea_measure::FramesVoicedThroughout(samples, 16000);
  ASSERT_EQ(throughout.size(), 28u);
  for (std::size_t i = 0; i < throughout.size(); ++i) {
    // Frame i covers [10 i, 10 i + 30) ms; its last third must end by 100 ms.
    EXPECT_EQ(throughout[i], i <= 7) << i;
  }
}

struct ClickCase {
  const char* name;
  std::vector<int16_t> samples;
  int rate;
  std::vector<std::size_t> clicks;
};

// The sound with everything from `at` on moved by `offset`: one sudden step.
std::vector<int16_t> Stepped(std::vector<int16_t> samples, std::size_t at, int offset) {
  for (std::size_t i = at; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(samples[i] + offset);
  return samples;
}

// A square wave: large steps, but every few samples, so none stands out.
std::vector<int16_t> Square(int halfPeriod, std::size_t count) {
  std::vector<int16_t> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = (i / halfPeriod) % 2 != 0 ? 6000 : -6000;
  return samples;
}

TEST(ClickDetectorTest, OnlyAStepFarAboveTheSoundAroundItCounts) {
  const std::vector<int16_t> sine = Tone(200, 0.5, 16000, 3000);
  const ClickCase cases[] = {
      {"clean sine", sine, 16000, {}},
      {"loud clean sine at 11025 Hz", Tone(440, 0.5, 11025, 30000), 11025, {}},
      {"one step", Stepped(sine, 4000, 8000), 16000, {4000}},
      {"two steps far apart", Stepped(Stepped(sine, 1000, 6000), 6000, -6000), 16000, {1000, 6000}},
      {"below the floor", Stepped(Tone(200, 0.5, 16000, 30), 4000, 900), 16000, {}},
      {"square wave", Square(18, 8000), 16000, {}},
      // Two large steps within 2 ms of each other hide one another.
      {"steps 1 ms apart", Stepped(Stepped(sine, 4000, 8000), 4016, -8000), 16000, {}},
      // 3 ms apart at 16 kHz they are outside each other's window.
      {"steps 3 ms apart", Stepped(Stepped(sine, 4000, 8000), 4048, -8000), 16000, {4000, 4048}},
      {"a sound starting at full level", Stepped(std::vector<int16_t>(800, 0), 400, 20000), 16000, {400}},
      {"nothing", {}, 16000, {}},
      {"one sample", {30000}, 16000, {}},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindClicks(c.samples, c.rate), c.clicks);
  }
}

TEST(ClickDetectorTest, TheNeighbourhoodIsTwoMillisecondsEitherSide) {
  // A step of 5000 with a step of 1100 at a distance: hidden within 2 ms, not beyond.
  const std::vector<int16_t> silence(1600, 0);
  const std::vector<int16_t> step = Stepped(silence, 800, 5000);
  for (auto [distance, counted] : {std::pair{31, false}, {32, false}, {33, true}, {-32, false}, {-33, true}}) {
    SCOPED_TRACE(distance);
    std::vector<int16_t> samples = Stepped(step, static_cast<std::size_t>(800 + distance), 1300);
    std::vector<std::size_t> clicks = FindClicks(samples, 16000);
    EXPECT_EQ(std::count(clicks.begin(), clicks.end(), 800u), counted ? 1 : 0);
  }
}

TEST(DiphoneJoinsTest, UnitsMeetInTheMiddleOfEveryInnerPhoneme) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<double> joins;
  };
  const Case cases[] = {
      // Comments and the empty lines that end words take no time; pitch targets are not durations.
      {"a word between pauses", {";casa", "_ 50", "k 80 50 126", "a 120 80 126", "", "_ 40"}, {0.09, 0.19}},
      {"two phonemes have no inner one", {"_ 50", "a 100"}, {}},
      {"nothing", {}, {}},
      {"a line without a duration is no phoneme", {"_ 50", "k", "a 100", "_ 50"}, {0.1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> joins = PhonemeJoins(c.lines);
    ASSERT_EQ(joins.size(), c.joins.size());
    for (std::size_t i = 0; i < joins.size(); ++i) EXPECT_NEAR(joins[i], c.joins[i], 1e-9);
  }
}

TEST(DiphoneJoinsTest, AClickCountsAtAJoinWithinFiveMilliseconds) {
  const std::vector<double> joins = {0.100, 0.300};
  // At 16 kHz: 1600 is at 100 ms, 1679 just within 105 ms, 1682 just beyond, 4000 at 250 ms, 4730 near 300 ms.
  const std::vector<std::size_t> clicks = {1600, 1679, 1682, 4000, 4730};
  EXPECT_EQ(ClicksNearJoins(clicks, 16000, joins), 3u);
  EXPECT_EQ(ClicksNearJoins(clicks, 16000, {}), 0u);
}

}  // namespace
