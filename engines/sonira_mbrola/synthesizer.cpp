#include "engines/sonira_mbrola/synthesizer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace sonira_mbrola {

namespace {

constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

bool IsSilence(std::string_view name) { return name == kSilence; }

double RightPart(const Diphone& unit) { return static_cast<double>(unit.samples.size() - unit.boundary); }

// The unit joining two phonemes; a missing one is noted, except between two silences,
// whose join is silence anyway.
const Diphone* FindUnit(const Database& database, std::string_view left, std::string_view right,
                        std::vector<std::string>& missing) {
  const Diphone* unit = database.find(left, right);
  if (unit == nullptr && !(IsSilence(left) && IsSilence(right)))
    missing.push_back(std::string(left) + "-" + std::string(right));
  return unit;
}

// The phoneme's last neighbour is known: its second part and where the two parts meet,
// shared in proportion to the units' own lengths of the phoneme.
void Close(const Database& database, PlacedPhoneme& phoneme, std::string_view next, bool atEnd,
           std::vector<std::string>& missing) {
  if (!(atEnd && IsSilence(phoneme.name))) phoneme.out = FindUnit(database, phoneme.name, next, missing);
  double first = phoneme.into != nullptr ? RightPart(*phoneme.into) : -1.0;
  double second = phoneme.out != nullptr ? static_cast<double>(phoneme.out->boundary) : -1.0;
  if (first < 0) first = second;
  if (second < 0) second = first;
  if (first + second <= 0) first = second = 1;
  phoneme.split = phoneme.start +
                  std::llround(static_cast<double>(phoneme.end - phoneme.start) * first / (first + second));
  phoneme.closed = true;
}

// Where an output time falls: the unit sounding there (null: silence) and the place in its
// samples, the phoneme's parts mapped linearly onto the unit's.
struct UnitPlace {
  const Diphone* unit = nullptr;
  double at = 0;
};

UnitPlace PlaceInUnit(const PlacedPhoneme& phoneme, int64_t time) {
  if (time < phoneme.split) {
    if (phoneme.into == nullptr) return {};
    return {phoneme.into, phoneme.into->boundary + static_cast<double>(time - phoneme.start) *
                                                       RightPart(*phoneme.into) /
                                                       static_cast<double>(phoneme.split - phoneme.start)};
  }
  if (phoneme.out == nullptr) return {};
  return {phoneme.out, static_cast<double>(time - phoneme.split) * phoneme.out->boundary /
                           static_cast<double>(phoneme.end - phoneme.split)};
}

// The analysis periods either side of mark `i`, as far as the unit tells them.
struct Periods {
  int64_t before = 0;
  int64_t after = 0;
};

Periods PeriodsAround(const Diphone& unit, std::size_t i, int64_t fallback) {
  const auto& marks = unit.marks;
  const int64_t at = marks[i].at;
  int64_t before = i > 0 ? at - marks[i - 1].at : -1;
  int64_t after = i + 1 < marks.size() ? marks[i + 1].at - at : -1;
  if (before < 0) before = after;
  if (after < 0) after = before;
  if (before < 0) before = after = fallback;
  return {before, after};
}

// A mark whose grain has at least half a period of the unit on each side, so that its
// window tapers to zero inside the unit.
bool RoomAround(const Diphone& unit, std::size_t i, int64_t fallback) {
  const Periods periods = PeriodsAround(unit, i, fallback);
  const int64_t at = unit.marks[i].at;
  return 2 * at >= periods.before &&
         2 * (static_cast<int64_t>(unit.samples.size()) - 1 - at) >= periods.after;
}

// The mark nearest `at`; with `needRoom`, the nearest with room around it if there is one.
std::size_t NearestMark(const Diphone& unit, double at, bool needRoom, int64_t fallback) {
  const auto& marks = unit.marks;
  std::size_t up = static_cast<std::size_t>(
      std::lower_bound(marks.begin(), marks.end(), at,
                       [](const PitchMark& mark, double place) { return mark.at < place; }) -
      marks.begin());
  std::size_t down = up;
  std::size_t nearest = marks.size();
  // Outward from `at`, nearer marks first.
  while (down > 0 || up < marks.size()) {
    const bool goDown = down > 0 && (up == marks.size() || at - marks[down - 1].at <= marks[up].at - at);
    const std::size_t i = goDown ? --down : up++;
    if (!needRoom || RoomAround(unit, i, fallback)) return i;
    if (nearest == marks.size()) nearest = i;
  }
  return nearest;
}

// The unit's signal at `at` (in its samples), seen at an output rate `ratio` times lower
// than its own: linear interpolation, its kernel widened when the output rate is lower so
// that it also filters out what that rate cannot carry.
double SourceAt(const std::vector<int16_t>& samples, double at, double ratio) {
  const auto last = static_cast<int64_t>(samples.size()) - 1;
  const auto sample = [&](int64_t i) {
    return static_cast<double>(samples[static_cast<std::size_t>(std::clamp<int64_t>(i, 0, last))]);
  };
  const double floor = std::floor(at);
  const auto below = static_cast<int64_t>(floor);
  if (ratio <= 1) {
    const double share = at - floor;
    return share == 0 ? sample(below) : sample(below) + share * (sample(below + 1) - sample(below));
  }
  double sum = 0;
  double weights = 0;
  for (auto i = static_cast<int64_t>(std::ceil(at - ratio)); static_cast<double>(i) <= at + ratio; ++i) {
    const double weight = 1 - std::abs(static_cast<double>(i) - at) / ratio;
    if (weight <= 0) continue;
    sum += weight * sample(i);
    weights += weight;
  }
  return sum / weights;
}

// Adds source(i), i output samples from the grain's centre, under a Hann window rising
// over `left` output samples and falling over `right`, centred at output[to]. The cosine
// runs by its recurrence.
template <typename Source>
void AddWindowed(std::vector<float>& output, int64_t to, int64_t left, int64_t right, const Source& source) {
  output[static_cast<std::size_t>(to)] += static_cast<float>(source(0));
  for (const auto& [width, step] : {std::pair{left, int64_t{-1}}, std::pair{right, int64_t{1}}}) {
    if (width <= 0) continue;
    const double twice = 2 * std::cos(std::numbers::pi / static_cast<double>(width));
    double before = 1;
    double now = twice / 2;
    for (int64_t i = 1; i < width; ++i) {
      output[static_cast<std::size_t>(to + step * i)] +=
          static_cast<float>(0.5 * (1 + now) * source(step * i));
      const double next = twice * now - before;
      before = now;
      now = next;
    }
  }
}

// The unit's signal around `from` as a grain at output[to], blended with its signal around
// `other` by `share` (0: none); each output sample steps `ratio` unit samples.
void AddGrain(std::vector<float>& output, int64_t to, const std::vector<int16_t>& samples, double from,
              double other, double share, int64_t left, int64_t right, double ratio) {
  if (ratio == 1 && from == std::floor(from) && other == std::floor(other)) {
    const int16_t* centre = samples.data() + static_cast<std::ptrdiff_t>(from);
    const int16_t* blended = samples.data() + static_cast<std::ptrdiff_t>(other);
    AddWindowed(output, to, left, right, [=](int64_t i) {
      return (1 - share) * static_cast<double>(centre[i]) + share * static_cast<double>(blended[i]);
    });
  } else {
    AddWindowed(output, to, left, right, [&](int64_t i) {
      const double step = static_cast<double>(i) * ratio;
      return (1 - share) * SourceAt(samples, from + step, ratio) + share * SourceAt(samples, other + step, ratio);
    });
  }
}

// Where the place falls between the voiced mark nearest it and the voiced mark on its other
// side: that mark and how far towards it (at most a half). A grain drawn from both, in that
// share, follows the unit's periods smoothly however the output's periods step through
// them: taken whole, a unit said faster than it was recorded is walked in steps of one
// period and two by turns, which sounds an octave below.
struct Blend {
  std::size_t other = 0;
  double share = 0;
};

Blend BlendAround(const Diphone& unit, std::size_t nearest, double at, int64_t fallback) {
  const auto& marks = unit.marks;
  const double centre = marks[nearest].at;
  const bool after = at > centre;
  if ((after && nearest + 1 >= marks.size()) || (!after && nearest == 0)) return {nearest, 0};
  const std::size_t other = after ? nearest + 1 : nearest - 1;
  const double span = std::abs(static_cast<double>(marks[other].at) - centre);
  if (!marks[other].voiced || span <= 0 || !RoomAround(unit, other, fallback)) return {nearest, 0};
  return {other, std::min(0.5, std::abs(at - centre) / span)};
}

// The pitch at `time` in the utterance being made; `pitch` starts at the last point at or
// before it.
double PitchAt(const Synthesizer& s, double time) {
  const auto& points = s.pitch;
  if (points.empty() || points[0].utterance != s.making) return s.database->basePitch;
  if (points[0].at >= time || points.size() < 2 || points[1].utterance != s.making) return points[0].hertz;
  const double share = (time - points[0].at) / (points[1].at - points[0].at);
  return points[0].hertz + share * (points[1].hertz - points[0].hertz);
}

void ReachFinal(Synthesizer& s, int64_t time) {
  s.finalEnd = std::max(s.finalEnd, time);
  const auto needed = static_cast<std::size_t>(s.finalEnd - s.outputStart);
  if (s.output.size() < needed) s.output.resize(needed, 0.0f);
}

// Makes the grain at the current mark and finds the next one; false when what was written
// does not fix them yet.
bool Step(Synthesizer& s) {
  const bool flushed = !s.utteranceEnds.empty();
  const int64_t end = flushed ? s.utteranceEnds.front() : kNoEnd;
  if (s.mark >= end) {
    ReachFinal(s, end);
    s.utteranceEnds.pop_front();
    ++s.making;
    s.markBefore = s.mark = end;
    s.markExact = static_cast<double>(end);
    s.markIsReal = false;
    while (!s.pitch.empty() && s.pitch.front().utterance < s.making) s.pitch.pop_front();
    return true;
  }
  while (!s.phonemes.empty() && s.phonemes.front().closed && s.phonemes.front().end <= s.mark)
    s.phonemes.pop_front();
  if (s.phonemes.empty() || !s.phonemes.front().closed || (!flushed && !s.writingHasPhonemes)) return false;
  const PlacedPhoneme& phoneme = s.phonemes.front();
  const Database& database = *s.database;
  const double rate = s.outputRate;
  const double ratio = database.sampleRate / rate;  // unit samples per output sample
  // The open utterance's samples are fixed up to its last phoneme, whose neighbour is still
  // unknown, and as far as its pitch points reach.
  const double mapped = flushed ? static_cast<double>(kNoEnd) : static_cast<double>(s.phonemes.back().start);
  if (!flushed) {
    double pitchKnown = mapped - kLongestPitchWaitSeconds * rate;
    if (!s.pitch.empty() && s.pitch.back().utterance == s.making)
      pitchKnown = std::max(pitchKnown, s.pitch.back().at);
    if (static_cast<double>(s.mark) > pitchKnown) return false;
  }
  while (s.pitch.size() >= 2 && s.pitch[1].utterance == s.making &&
         s.pitch[1].at <= static_cast<double>(s.mark))
    s.pitch.pop_front();

  const int64_t unitBasePeriod = std::max<int64_t>(1, std::llround(database.sampleRate / database.basePitch));
  const UnitPlace place = PlaceInUnit(phoneme, s.mark);
  bool voiced = false;
  std::size_t markIndex = 0;
  if (place.unit != nullptr && !place.unit->marks.empty()) {
    voiced = place.unit->marks[NearestMark(*place.unit, place.at, false, unitBasePeriod)].voiced;
    if (voiced) markIndex = NearestMark(*place.unit, place.at, true, unitBasePeriod);
  }
  const double spacing = rate / (voiced ? PitchAt(s, static_cast<double>(s.mark)) : database.basePitch);
  double nextExact = s.markExact + spacing;
  if (nextExact + spacing / 2 > mapped) return false;
  int64_t next = std::max(s.mark + 1, static_cast<int64_t>(std::llround(nextExact)));
  // The last period of an utterance reaches its end, so its grain fades out there.
  if (nextExact + spacing / 2 >= static_cast<double>(end) || next >= end) {
    next = end;
    nextExact = static_cast<double>(end);
  }

  if (s.markIsReal && place.unit != nullptr) {
    const Diphone& unit = *place.unit;
    const auto last = static_cast<double>(unit.samples.size() - 1);
    const auto outputSamples = [ratio](double unitSamples) {
      return static_cast<int64_t>(std::floor(unitSamples / ratio));
    };
    int64_t left = s.mark - s.markBefore;
    int64_t right = next - s.mark;
    double centre = 0;
    Blend blend;
    if (voiced) {
      // Two analysis periods at most, and no more than the output periods: raising the
      // pitch then keeps the grains' sum at the unit's level instead of piling up.
      blend = BlendAround(unit, markIndex, place.at, unitBasePeriod);
      for (std::size_t index : {markIndex, blend.other}) {
        const Periods periods = PeriodsAround(unit, index, unitBasePeriod);
        const double at = unit.marks[index].at;
        left = std::min({left, outputSamples(static_cast<double>(periods.before)), outputSamples(at)});
        right = std::min({right, outputSamples(static_cast<double>(periods.after)), outputSamples(last - at)});
      }
      centre = unit.marks[markIndex].at;
    } else {
      // A unit shorter than the grain shrinks both sides alike.
      const int64_t fits = outputSamples(last);
      if (left + right > fits) {
        left = left * fits / (left + right);
        right = fits - left;
      }
      centre = std::clamp(std::round(place.at), static_cast<double>(left) * ratio,
                          last - static_cast<double>(right) * ratio);
    }
    const int64_t reach = s.mark + right + 1 - s.outputStart;
    if (static_cast<int64_t>(s.output.size()) < reach) s.output.resize(static_cast<std::size_t>(reach), 0.0f);
    const double other = voiced ? unit.marks[blend.other].at : centre;
    AddGrain(s.output, s.mark - s.outputStart, unit.samples, centre, other, blend.share, left, right, ratio);
  }
  ReachFinal(s, s.mark);
  s.markBefore = s.mark;
  s.mark = next;
  s.markExact = nextExact;
  s.markIsReal = next < end;
  return true;
}

}  // namespace

void StartSynthesizer(Synthesizer& synthesizer, const Database* database) {
  synthesizer = Synthesizer{};
  synthesizer.database = database;
  if (database != nullptr) synthesizer.outputRate = synthesizer.wantedRate = database->sampleRate;
}

void ResetSynthesizer(Synthesizer& synthesizer) {
  const double volume = synthesizer.volume;
  const double wantedRate = synthesizer.wantedRate;
  StartSynthesizer(synthesizer, synthesizer.database);
  synthesizer.volume = volume;
  synthesizer.outputRate = synthesizer.wantedRate = wantedRate;
}

void SetOutputRate(Synthesizer& synthesizer, double rate) {
  synthesizer.wantedRate = rate;
  if (!synthesizer.writingHasPhonemes && synthesizer.utteranceEnds.empty()) synthesizer.outputRate = rate;
}

void AddPhoneme(Synthesizer& s, const Phoneme& phoneme, std::vector<std::string>& missing) {
  if (s.database == nullptr) return;
  const Database& database = *s.database;
  // A new rate starts with an utterance begun after all before it were made.
  if (!s.writingHasPhonemes && s.utteranceEnds.empty()) s.outputRate = s.wantedRate;
  PlacedPhoneme placed;
  placed.name = phoneme.name;
  placed.start = std::llround(s.clock);
  s.clock += phoneme.milliseconds * s.outputRate / 1000.0;
  placed.end = std::llround(s.clock);
  if (s.writingHasPhonemes) {
    PlacedPhoneme& before = s.phonemes.back();
    Close(database, before, phoneme.name, false, missing);
    placed.into = before.out;
  } else if (!IsSilence(phoneme.name)) {
    placed.into = FindUnit(database, kSilence, phoneme.name, missing);
  }
  for (const PitchPoint& point : phoneme.pitch) {
    const double at = static_cast<double>(placed.start) +
                      point.position / 100.0 * static_cast<double>(placed.end - placed.start);
    s.pitch.push_back({at, point.hertz, s.writing});
  }
  s.phonemes.push_back(std::move(placed));
  s.writingHasPhonemes = true;
}

void FlushSynthesizer(Synthesizer& s, std::vector<std::string>& missing) {
  if (s.database == nullptr || !s.writingHasPhonemes) return;
  Close(*s.database, s.phonemes.back(), kSilence, true, missing);
  s.utteranceEnds.push_back(s.phonemes.back().end);
  s.clock = static_cast<double>(s.phonemes.back().end);
  s.writingHasPhonemes = false;
  ++s.writing;
}

std::size_t ReadSamples(Synthesizer& s, std::span<int16_t> samples) {
  if (s.database == nullptr) return 0;
  const int64_t wanted = s.outputStart + static_cast<int64_t>(samples.size());
  while (s.finalEnd < wanted && Step(s)) {
  }
  const auto count = static_cast<std::size_t>(std::min(wanted, s.finalEnd) - s.outputStart);
  for (std::size_t i = 0; i < count; ++i) {
    const double value = std::round(s.output[i] * s.volume);
    samples[i] = static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
  }
  s.output.erase(s.output.begin(), s.output.begin() + static_cast<std::ptrdiff_t>(count));
  s.outputStart += static_cast<int64_t>(count);
  return count;
}

}  // namespace sonira_mbrola
