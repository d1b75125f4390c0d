#include "tools/orfea/voice/pitch_marks.h"

#include <algorithm>
#include <cmath>

namespace orfea_voice {

using recordings::Signal;
using sonira_mbrola::PitchMark;

namespace {

// Quieter than this (RMS, full scale 1) is silence, never voiced.
constexpr double kSilence = 0.002;
// How alike one period must be to the next for the sound to count as voiced.
constexpr double kVoicedLikeness = 0.4;
// The share of a voiced stretch's loudness that a fading voice keeps while still voiced.
constexpr double kFadeShare = 0.25;
// 1 ms at 16 kHz: the sound's energy smoothed over it peaks once a period, at the voice's
// pulse, whatever the sign of the wave there and however its formants ring.
constexpr std::size_t kPulseSmoothing = 16;

// Normalised correlation of the signal with itself `lag` samples later over [begin, end).
double Likeness(const Signal& signal, std::size_t begin, std::size_t end, std::size_t lag) {
  double cross = 0.0;
  double first = 0.0;
  double second = 0.0;
  for (std::size_t i = begin; i + lag < end; ++i) {
    cross += signal[i] * signal[i + lag];
    first += signal[i] * signal[i];
    second += signal[i + lag] * signal[i + lag];
  }
  return first > 0.0 && second > 0.0 ? cross / std::sqrt(first * second) : 0.0;
}

// A zero-phase low-pass: two centred moving averages `width` samples long.
Signal LowPass(const Signal& signal, std::size_t width) {
  const std::size_t half = std::max<std::size_t>(1, width / 2);
  Signal out = signal;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<double> sums(out.size() + 1, 0.0);
    for (std::size_t i = 0; i < out.size(); ++i) sums[i + 1] = sums[i] + out[i];
    for (std::size_t i = 0; i < out.size(); ++i) {
      const std::size_t from = i >= half ? i - half : 0;
      const std::size_t to = std::min(out.size(), i + half + 1);
      out[i] = (sums[to] - sums[from]) / static_cast<double>(to - from);
    }
  }
  return out;
}

// The sound's energy, smoothed: its highest point in a period is the voice's pulse, where a
// grain must be centred so that it holds one pulse and not the ends of two.
Signal Energy(const Signal& signal) {
  Signal squared(signal.size());
  std::transform(signal.begin(), signal.end(), squared.begin(), [](double x) { return x * x; });
  return LowPass(squared, kPulseSmoothing);
}

std::size_t HighestIn(const Signal& signal, std::size_t from, std::size_t to) {
  return static_cast<std::size_t>(std::max_element(signal.begin() + static_cast<long>(from),
                                                   signal.begin() + static_cast<long>(to)) -
                                  signal.begin());
}

}  // namespace

std::optional<double> LocalPeriod(const Signal& signal, std::size_t at, double basePeriod) {
  const auto span = static_cast<std::size_t>(std::lround(basePeriod));
  const std::size_t begin = at > span ? at - span : 0;
  const std::size_t end = std::min(signal.size(), at + span + static_cast<std::size_t>(basePeriod * 1.25));
  if (end <= begin) return std::nullopt;
  const Signal window(signal.begin() + static_cast<long>(begin), signal.begin() + static_cast<long>(end));
  if (recordings::Rms(window) < kSilence) return std::nullopt;
  const auto shortest = static_cast<std::size_t>(basePeriod * 0.75);
  const auto longest = static_cast<std::size_t>(basePeriod * 1.25);
  double best = -1.0;
  std::size_t bestLag = 0;
  for (std::size_t lag = shortest; lag <= longest; ++lag) {
    const double likeness = Likeness(signal, begin, end, lag);
    if (likeness > best) {
      best = likeness;
      bestLag = lag;
    }
  }
  if (best < kVoicedLikeness) return std::nullopt;
  // The period centred on `at` must repeat too, or `at` lies in the silence or noise next
  // to a voiced stretch that the wider window reaches into.
  const std::size_t half = bestLag / 2;
  if (at < half || Likeness(signal, at - half, std::min(signal.size(), at + half + bestLag), bestLag) < kVoicedLikeness)
    return std::nullopt;
  return static_cast<double>(bestLag);
}

std::vector<PitchMark> FindPitchMarks(const Signal& signal, double basePeriod, std::span<const std::size_t> anchors) {
  const auto hop = std::max<std::size_t>(1, static_cast<std::size_t>(basePeriod / 2));
  const auto period = static_cast<std::size_t>(std::lround(basePeriod));
  // Voiced stretches [begin, end).
  struct Stretch {
    std::size_t begin, end;
  };
  std::vector<Stretch> stretches;
  for (std::size_t centre = hop / 2; centre < signal.size(); centre += hop) {
    if (!LocalPeriod(signal, centre, basePeriod)) continue;
    const std::size_t begin = centre - hop / 2;
    const std::size_t end = std::min(signal.size(), centre + hop / 2 + 1);
    if (!stretches.empty() && stretches.back().end >= begin) {
      stretches.back().end = end;
    } else {
      stretches.push_back({begin, end});
    }
  }

  // A voice fading into a stop's closure or a pause is no longer periodic over two periods
  // but still sounds: its stretch reaches on while each half period keeps a quarter of the
  // loudness of the period before the fade and the shape of the period before it, so that
  // its last periods are voiced too, and noise after it is not.
  const auto rms = [&](std::size_t from, std::size_t to) {
    return recordings::Rms(Signal(signal.begin() + static_cast<long>(from), signal.begin() + static_cast<long>(to)));
  };
  for (std::size_t k = 0; k < stretches.size(); ++k) {
    Stretch& stretch = stretches[k];
    if (stretch.end < stretch.begin + period) continue;
    const double level = rms(stretch.end - period, stretch.end);
    const std::size_t limit = k + 1 < stretches.size() ? stretches[k + 1].begin : signal.size();
    while (stretch.end + hop <= limit && rms(stretch.end, stretch.end + hop) >= kFadeShare * level &&
           Likeness(signal, stretch.end - period, stretch.end + hop, period) >= kVoicedLikeness)
      stretch.end += hop;
  }

  const Signal energy = Energy(signal);
  std::vector<PitchMark> marks;
  // Unvoiced marks at the base period up to half a period before `until`.
  const auto fillUnvoiced = [&](std::size_t until) {
    std::size_t next = marks.empty() ? period / 2 : marks.back().at + period;
    for (; next + period / 2 <= until && next < signal.size(); next += period)
      marks.push_back({static_cast<uint32_t>(next), false});
  };
  for (const Stretch& stretch : stretches) {
    if (stretch.end <= stretch.begin + 2 * period) continue;
    // The anchors inside, or else the highest peak of the stretch's middle period. An
    // anchor closer than half a period to the one before gives way to it.
    std::vector<std::size_t> peaks;
    for (std::size_t anchor : anchors) {
      if (anchor >= stretch.begin && anchor < stretch.end && (peaks.empty() || anchor >= peaks.back() + period / 2))
        peaks.push_back(anchor);
    }
    if (peaks.empty()) {
      const std::size_t from = (stretch.begin + stretch.end - period) / 2;
      peaks.push_back(HighestIn(energy, from, from + period));
    }
    // Whole periods before the first anchor, evenly between anchors, and after the last.
    std::vector<std::size_t> voiced;
    const auto periodsFrom = [&](std::size_t from, double count) {
      return static_cast<double>(from) + count * basePeriod;
    };
    for (double k = 1; periodsFrom(peaks.front(), -k) >= static_cast<double>(stretch.begin); ++k)
      voiced.insert(voiced.begin(), static_cast<std::size_t>(std::lround(periodsFrom(peaks.front(), -k))));
    for (std::size_t k = 0; k + 1 < peaks.size(); ++k) {
      const double gap = static_cast<double>(peaks[k + 1] - peaks[k]);
      const double count = std::max(1.0, std::round(gap / basePeriod));
      for (double step = 0; step < count; ++step)
        voiced.push_back(peaks[k] + static_cast<std::size_t>(std::lround(step * gap / count)));
    }
    for (double k = 0; periodsFrom(peaks.back(), k) < static_cast<double>(stretch.end); ++k)
      voiced.push_back(static_cast<std::size_t>(std::lround(periodsFrom(peaks.back(), k))));
    for (std::size_t at : voiced) {
      fillUnvoiced(at);
      if (marks.empty() || at > marks.back().at) marks.push_back({static_cast<uint32_t>(at), true});
    }
  }
  fillUnvoiced(signal.size() + period / 2);
  return marks;
}

std::size_t PhaseReferences::Align(const std::string& phoneme, const Signal& signal, std::size_t near,
                                   double basePeriod) {
  const auto period = static_cast<std::size_t>(std::lround(basePeriod));
  if (near < 2 * period || near + 2 * period > signal.size()) return near;
  const auto found = references_.find(phoneme);
  if (found == references_.end()) {
    const Signal energy = Energy(Signal(signal.begin() + static_cast<long>(near - period),
                                        signal.begin() + static_cast<long>(near + period)));
    // The window starts a period before `near`; the pulse is looked for within half a period of it.
    const std::size_t at = near - period + HighestIn(energy, period / 2, period / 2 + period);
    references_[phoneme] = Signal(signal.begin() + static_cast<long>(at - period),
                                  signal.begin() + static_cast<long>(at + period));
    return at;
  }
  // The shift within half a period at which the two periods around it are most like the
  // reference's.
  const Signal& reference = found->second;
  std::size_t best = near;
  double bestLikeness = -2.0;
  for (std::size_t at = near - period / 2; at <= near + period / 2; ++at) {
    double cross = 0.0;
    double energy = 0.0;
    for (std::size_t k = 0; k < reference.size(); ++k) {
      const double sample = signal[at - period + k];
      cross += sample * reference[k];
      energy += sample * sample;
    }
    const double likeness = energy > 0.0 ? cross / std::sqrt(energy) : 0.0;
    if (likeness > bestLikeness) {
      bestLikeness = likeness;
      best = at;
    }
  }
  return best;
}

void EvenOutPeriods(Signal& signal, std::span<const PitchMark> marks, double basePeriod) {
  const auto steady = [&](std::size_t from, std::size_t to) {
    const double gap = static_cast<double>(to) - static_cast<double>(from);
    return gap > 0.8 * basePeriod && gap < 1.2 * basePeriod;
  };
  const Signal original = signal;
  for (std::size_t k = 1; k + 1 < marks.size(); ++k) {
    const PitchMark& before = marks[k - 1];
    const PitchMark& here = marks[k];
    const PitchMark& after = marks[k + 1];
    if (!before.voiced || !here.voiced || !after.voiced || !steady(before.at, here.at) || !steady(here.at, after.at))
      continue;
    // From halfway after the mark before to halfway before the mark after.
    const long from = -static_cast<long>(here.at - before.at) / 2;
    const long to = static_cast<long>(after.at - here.at) / 2;
    for (long d = from; d < to; ++d) {
      const long previous = static_cast<long>(before.at) + d;
      const long next = static_cast<long>(after.at) + d;
      if (previous < 0 || next >= static_cast<long>(original.size())) continue;
      signal[static_cast<std::size_t>(static_cast<long>(here.at) + d)] =
          0.5 * original[static_cast<std::size_t>(static_cast<long>(here.at) + d)] +
          0.25 * (original[static_cast<std::size_t>(previous)] + original[static_cast<std::size_t>(next)]);
    }
  }
}

double MeasurePitch(const Signal& signal, int rate, double lowest, double highest) {
  const std::size_t begin = signal.size() / 4;
  const std::size_t end = signal.size() - signal.size() / 4;
  const auto shortest = static_cast<std::size_t>(rate / highest);
  const auto longest = static_cast<std::size_t>(rate / lowest);
  if (end <= begin + longest) return 0.0;
  double best = kVoicedLikeness;
  std::size_t bestLag = 0;
  std::vector<double> likeness(longest + 2, 0.0);
  for (std::size_t lag = shortest; lag <= longest + 1; ++lag) {
    likeness[lag] = Likeness(signal, begin, end, lag);
    if (lag <= longest && likeness[lag] > best) {
      best = likeness[lag];
      bestLag = lag;
    }
  }
  if (bestLag == 0) return 0.0;
  // A multiple of the period repeats too: the shortest lag nearly as alike is the period.
  for (std::size_t lag = shortest + 1; lag < bestLag; ++lag) {
    if (likeness[lag] >= 0.9 * best && likeness[lag] >= likeness[lag - 1] && likeness[lag] >= likeness[lag + 1]) {
      best = likeness[lag];
      bestLag = lag;
      break;
    }
  }
  // The peak between two lags, from the parabola through the three around it.
  const double before = likeness[bestLag - 1];
  const double after = likeness[bestLag + 1];
  const double bend = before - 2.0 * best + after;
  const double shift = bend < 0.0 ? 0.5 * (before - after) / bend : 0.0;
  return rate / (static_cast<double>(bestLag) + shift);
}

}  // namespace orfea_voice
