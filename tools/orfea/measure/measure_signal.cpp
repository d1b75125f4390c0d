/*
 * Measures recorded speech. TrackPitch cuts the sound into overlapping frames, finds each loud
 * frame's period by normalised autocorrelation (Autocorrelation, then FramePitch), and clears
 * isolated estimates with DropStrayFrames. The resulting per-frame hertz list, with 0 for unvoiced
 * frames, feeds SemitoneSpread, FinalSemitones, FramesAnOctaveOff and FramesAnOctaveFromAsked,
 * which all work in semitones above 100 Hz. A second path reads MBROLA phoneme lines into pitch
 * points and join times, which are set against the tracked pitch and against the clicks FindClicks
 * finds. Frame timing comes from PitchSettings, so TrackPitch, FramesVoicedThroughout and
 * FramesAnOctaveFromAsked need the same settings for frame i to mean the same time in each.
 */
#include "tools/orfea/measure/measure_signal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <sstream>

#include "tools/recordings/signal.h"

namespace orfea_measure {

namespace {

// Speech pitch lies far below 4 kHz: tracking at 8 kHz costs a fraction and loses nothing.
constexpr int kAnalysisRate = 8000;
// Divides the 16-bit quietest level to bring it to the scale of the signal TrackPitch analyses.
constexpr double kFullScale = 32768.0;
// A later peak must reach this share of the best one to be taken instead of it.
constexpr double kShorterLagShare = 0.9;
// Zero crossings per second above which a stretch is noise (a fricative, a burst), not voice.
constexpr double kMostVoicedCrossings = 3000.0;

// Semitones above 100 Hz: 200 Hz gives 12, 50 Hz gives -12. hz must be positive, and every caller
// here skips values of 0 or less before calling.
double Semitones(double hz) { return 12.0 * std::log2(hz / 100.0); }

// The normalised autocorrelation of a frame at every lag of [first, last], over the part
// where the frame overlaps itself.
std::vector<double> Autocorrelation(const std::vector<double>& frame, int first, int last) {
  // Dividing by the energies of the two overlapping parts keeps r between -1 and 1, so short lags
  // do not win just because more samples overlap. last must be below the frame length, or energy[n
  // - lag] reads before the array. A lag whose overlap is silent keeps 0.
  const int n = static_cast<int>(frame.size());
  std::vector<double> energy(frame.size() + 1, 0.0);  // energy[i]: sum of squares before i
  for (int i = 0; i < n; ++i) energy[i + 1] = energy[i] + frame[i] * frame[i];
  std::vector<double> r(static_cast<std::size_t>(last - first + 1), 0.0);
  for (int lag = first; lag <= last; ++lag) {
    double product = 0.0;
    for (int i = 0; i + lag < n; ++i) product += frame[i] * frame[i + lag];
    // head is the energy of frame[0, n - lag) and tail that of frame[lag, n), the two parts
    // multiplied above; the prefix sums give each with one subtraction.
    const double head = energy[n - lag];
    const double tail = energy[n] - energy[lag];
    if (head > 0.0 && tail > 0.0) r[lag - first] = product / std::sqrt(head * tail);
  }
  return r;
}

double FramePitch(const std::vector<double>& frame, int rate, const PitchSettings& settings) {
  const int n = static_cast<int>(frame.size());
  // The lag range comes from the pitch range: at 8000 Hz with 60–450 Hz, shortest = floor(17.8) =
  // 17 and longest = ceil(133.3) = 134, within the 238 a 240-sample frame allows. Keeping longest
  // two below n lets the extra lag at longest + 1 still overlap.
  const int shortest = std::max(2, static_cast<int>(std::floor(rate / settings.highestHz)));
  const int longest = std::min(n - 2, static_cast<int>(std::ceil(rate / settings.lowestHz)));
  // A frame too short for the pitch range leaves no lag to judge, and it counts as unvoiced.
  if (longest <= shortest) return 0.0;
  // One lag either side, so that the ends can be judged as peaks.
  const std::vector<double> r = Autocorrelation(frame, shortest - 1, longest + 1);
  auto at = [&](int lag) { return r[static_cast<std::size_t>(lag - (shortest - 1))]; };
  // A peak lies between lags: its place and height through the parabola of the three
  // around it. Its height, not the value at a whole lag, is compared, or a period that
  // falls between two lags looks weaker than its double, which falls nearer one.
  struct Peak {
    double lag, height;
  };
  auto peakAt = [&](int lag) {
    // With values 0.5, 0.9 and 0.7 around the lag, bend = -0.6, shift = 0.167 toward the larger
    // neighbour, and height = 0.908. A flat or hollow top (bend >= 0) keeps the whole lag and its
    // own value.
    const double bend = at(lag - 1) - 2.0 * at(lag) + at(lag + 1);
    const double shift = bend < 0.0 ? std::clamp(0.5 * (at(lag - 1) - at(lag + 1)) / bend, -0.5, 0.5) : 0.0;
    const double height = bend < 0.0 ? at(lag) - 0.25 * (at(lag - 1) - at(lag + 1)) * shift : at(lag);
    return Peak{lag + shift, height};
  };
  std::vector<Peak> peaks;
  double best = 0.0;
  for (int lag = shortest; lag <= longest; ++lag) {
    // Only local maxima are taken, ties included. Peaks are collected in rising lag order, which
    // the choice below relies on.
    if (at(lag) < at(lag - 1) || at(lag) < at(lag + 1)) continue;
    peaks.push_back(peakAt(lag));
    best = std::max(best, peaks.back().height);
  }
  // With no peak, best stays 0, so a frame with no peak or only weak ones is unvoiced.
  if (best < settings.voicing) return 0.0;
  for (const Peak& peak : peaks) {
    // The first peak in lag order that reaches 90 % of the best wins. If the best is 0.95 at lag
    // 80 and a peak of 0.88 lies at lag 40, lag 40 (200 Hz at 8 kHz) is taken over 100 Hz.
    if (peak.height >= kShorterLagShare * best) return rate / peak.lag;
  }
  return 0.0;
}

}  // namespace

std::vector<double> TrackPitch(std::span<const int16_t> samples, int rate, const PitchSettings& settings) {
  std::vector<double> pitch;
  // Empty input, or a rate of 0 or less, gives no frames.
  if (rate <= 0 || samples.empty()) return pitch;
  recordings::Signal signal = recordings::FromPcm16(samples);
  int analysisRate = rate;
  // Sound at 8 kHz or below is analysed at its own rate.
  if (rate > kAnalysisRate) {
    signal = recordings::Resample(signal, rate, kAnalysisRate);
    analysisRate = kAnalysisRate;
  }
  // At 8 kHz the default 30 ms frame is 240 samples and the 10 ms hop is 80. The hop is at least
  // one sample, so the loop always advances. A frame that rounds to 0 samples gives no frames.
  const auto frameLength = static_cast<std::size_t>(std::lround(settings.frameSeconds * analysisRate));
  const auto hop = static_cast<std::size_t>(std::max(1L, std::lround(settings.hopSeconds * analysisRate)));
  const double quietest = settings.quietest / kFullScale;
  std::vector<double> frame(frameLength);
  // Only whole frames are taken: one second at 8 kHz gives (8000 - 240) / 80 + 1 = 98 frames.
  for (std::size_t start = 0; frameLength > 0 && start + frameLength <= signal.size(); start += hop) {
    // The mean is removed first, so a DC offset lifts neither the RMS nor the correlation at every
    // lag.
    double mean = 0.0;
    for (std::size_t i = 0; i < frameLength; ++i) mean += signal[start + i];
    mean /= static_cast<double>(frameLength);
    double power = 0.0;
    for (std::size_t i = 0; i < frameLength; ++i) {
      frame[i] = signal[start + i] - mean;
      power += frame[i] * frame[i];
    }
    // Frames quieter than quietest are marked unvoiced without a search.
    const bool loud = std::sqrt(power / static_cast<double>(frameLength)) >= quietest;
    pitch.push_back(loud ? FramePitch(frame, analysisRate, settings) : 0.0);
  }
  DropStrayFrames(pitch);
  return pitch;
}

void DropStrayFrames(std::vector<double>& pitch) {
  constexpr std::size_t kReach = 2;
  constexpr double kAgreement = 3.0;  // semitones
  // Strays are marked first and cleared afterwards, so a frame dropped here still counts as
  // agreement for its neighbours. Clearing in place would make the result depend on the scan
  // order.
  std::vector<bool> stray(pitch.size(), false);
  for (std::size_t i = 0; i < pitch.size(); ++i) {
    if (pitch[i] <= 0.0) continue;
    bool agreed = false;
    // Looks up to two frames each way, clipped at the ends, skipping i itself. 200 Hz and 220 Hz
    // lie 1.65 semitones apart and agree; 200 Hz and 400 Hz lie 12 apart and do not. A voiced
    // frame with no voiced neighbour in reach is always dropped.
    for (std::size_t j = i >= kReach ? i - kReach : 0; j <= i + kReach && j < pitch.size(); ++j) {
      agreed = agreed || (j != i && pitch[j] > 0.0 && std::abs(Semitones(pitch[j]) - Semitones(pitch[i])) <= kAgreement);
    }
    stray[i] = !agreed;
  }
  for (std::size_t i = 0; i < pitch.size(); ++i) {
    if (stray[i]) pitch[i] = 0.0;
  }
}

double SemitoneSpread(std::span<const double> pitch) {
  std::vector<double> tones;
  for (double hz : pitch) {
    if (hz > 0.0) tones.push_back(Semitones(hz));
  }
  if (tones.size() < 2) return 0.0;
  double mean = 0.0;
  for (double tone : tones) mean += tone;
  mean /= static_cast<double>(tones.size());
  double variance = 0.0;
  for (double tone : tones) variance += (tone - mean) * (tone - mean);
  // The population deviation, divided by the count: frames at 100 and 200 Hz give tones 0 and 12,
  // a mean of 6 and a deviation of 6.
  return std::sqrt(variance / static_cast<double>(tones.size()));
}

double FinalSemitones(std::span<const double> pitch, double hopSeconds, double seconds) {
  auto last = std::find_if(pitch.rbegin(), pitch.rend(), [](double hz) { return hz > 0.0; });
  if (last == pitch.rend()) return 0.0;
  const auto end = static_cast<std::ptrdiff_t>(pitch.rend() - last);  // one past the last voiced frame
  // The window in frames: 0.200 / 0.010 = 20. With the last voiced frame at index 44, frames 25 to
  // 44 are averaged and unvoiced ones among them are skipped.
  const auto span = static_cast<std::ptrdiff_t>(std::lround(seconds / hopSeconds));
  double sum = 0.0;
  int count = 0;
  for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, end - span); i < end; ++i) {
    if (pitch[static_cast<std::size_t>(i)] <= 0.0) continue;
    sum += Semitones(pitch[static_cast<std::size_t>(i)]);
    ++count;
  }
  return sum / count;
}

std::size_t FramesAnOctaveOff(std::span<const double> pitch) {
  std::vector<double> tones;
  for (double hz : pitch) {
    if (hz > 0.0) tones.push_back(Semitones(hz));
  }
  if (tones.empty()) return 0;
  std::vector<double> sorted = tones;
  // nth_element on a copy finds the median without a full sort. For an even count it takes the
  // upper of the two middle tones.
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  const double median = sorted[sorted.size() / 2];
  // A tone counts when its distance from the median lies between 10 and 14 semitones: 100 Hz
  // against a 200 Hz median is 12 away and counts.
  return static_cast<std::size_t>(
      std::count_if(tones.begin(), tones.end(), [&](double tone) { return std::abs(std::abs(tone - median) - 12.0) <= 2.0; }));
}

std::vector<std::size_t> FindClicks(std::span<const int16_t> samples, int rate, const ClickSettings& settings) {
  std::vector<std::size_t> clicks;
  const std::size_t n = samples.size();
  if (n < 2 || rate <= 0) return clicks;
  // At 44100 Hz the default 2 ms is round(88.2) = 88 steps on each side, and never fewer than one.
  const auto around = static_cast<std::size_t>(std::max(1L, std::lround(settings.aroundSeconds * rate)));
  // The steps, with `around` empty steps before and after so every window is whole; the
  // step into sample i sits at i + around, the first sample having none.
  std::vector<int> steps(n + 2 * around, 0);
  // These int differences cannot overflow: two int16 samples differ by at most 65535.
  for (std::size_t i = 1; i < n; ++i) steps[i + around] = std::abs(samples[i] - samples[i - 1]);
  // largest[j]: the largest step of steps[j .. j + around - 1], by a sliding window.
  std::vector<int> largest(steps.size() - around + 1, 0);
  std::deque<std::size_t> window;
  // A monotonic deque holds indices whose steps fall from front to back, so the front is the
  // window's largest. An index leaves from the back when a later step is as large, and from the
  // front once it lies around or more behind j. Each index enters and leaves once.
  for (std::size_t j = 0; j < steps.size(); ++j) {
    while (!window.empty() && steps[window.back()] <= steps[j]) window.pop_back();
    window.push_back(j);
    if (window.front() + around <= j) window.pop_front();
    if (j + 1 >= around) largest[j + 1 - around] = steps[window.front()];
  }
  for (std::size_t i = 1; i < n; ++i) {
    const int step = steps[i + around];
    if (step <= settings.floor) continue;
    // largest[i] covers the around steps just before this one, and largest[i + around + 1] the
    // around steps just after it, so the step is never its own neighbour. In silence both are 0,
    // and any step above the floor is a click.
    const int neighbours = std::max(largest[i], largest[i + around + 1]);
    if (step > settings.ratio * neighbours) clicks.push_back(i);
  }
  return clicks;
}

namespace {

// Every phoneme of the lines: its duration in seconds and its pitch points.
struct TimedPhoneme {
  double seconds = 0;
  std::vector<std::pair<double, double>> points;  // percent of the phoneme, hertz
};

std::vector<TimedPhoneme> TimedPhonemes(std::span<const std::string> lines) {
  std::vector<TimedPhoneme> phonemes;
  for (const std::string& line : lines) {
    // Lines that are empty, start with ';' or lack a name and a number are skipped and take no
    // time.
    if (line.empty() || line[0] == ';') continue;
    std::istringstream fields(line);
    std::string name;
    double milliseconds = 0;
    if (!(fields >> name >> milliseconds)) continue;
    TimedPhoneme phoneme{milliseconds / 1000.0, {}};
    // Pitch pairs are read until the first one that does not parse; a single value left over is
    // ignored.
    for (double position = 0, hertz = 0; fields >> position >> hertz;) phoneme.points.emplace_back(position, hertz);
    phonemes.push_back(std::move(phoneme));
  }
  return phonemes;
}

}  // namespace

std::vector<double> PhonemeJoins(std::span<const std::string> lines) {
  const std::vector<TimedPhoneme> phonemes = TimedPhonemes(lines);
  std::vector<double> joins;
  double start = 0;
  for (std::size_t i = 0; i < phonemes.size(); ++i) {
    // Durations of 100, 80 and 120 ms give one join, at 0.100 + 0.040 = 0.140 s. Fewer than three
    // phonemes give no joins.
    if (i > 0 && i + 1 < phonemes.size()) joins.push_back(start + phonemes[i].seconds / 2);
    start += phonemes[i].seconds;
  }
  return joins;
}

std::vector<PitchPoint> PitchPoints(std::span<const std::string> lines) {
  std::vector<PitchPoint> points;
  double start = 0;
  for (const TimedPhoneme& phoneme : TimedPhonemes(lines)) {
    // A point's position is a percentage of its phoneme: 50 in an 80 ms phoneme starting at 0.1 s
    // falls at 0.14 s.
    for (const auto& [position, hertz] : phoneme.points) points.push_back({start + position / 100.0 * phoneme.seconds, hertz});
    start += phoneme.seconds;
  }
  return points;
}

double PitchAsked(std::span<const PitchPoint> points, double seconds) {
  if (points.empty()) return 0.0;
  // Finds the first point after seconds, so the points must be in time order for the two around it
  // to be found.
  auto after = std::find_if(points.begin(), points.end(), [&](const PitchPoint& point) { return point.seconds > seconds; });
  if (after == points.begin()) return points.front().hertz;
  if (after == points.end()) return points.back().hertz;
  const PitchPoint& before = *(after - 1);
  const double span = after->seconds - before.seconds;
  // Between (0.1 s, 100 Hz) and (0.3 s, 140 Hz), the time 0.15 s asks for 100 + 0.05 / 0.2 × 40 =
  // 110 Hz.
  return span > 0 ? before.hertz + (seconds - before.seconds) / span * (after->hertz - before.hertz) : after->hertz;
}

std::vector<bool> FramesVoicedThroughout(std::span<const int16_t> samples, int rate, const PitchSettings& settings) {
  std::vector<bool> throughout;
  if (rate <= 0) return throughout;
  // Frames are cut at the recording's own rate, not at TrackPitch's 8 kHz, but over the same
  // seconds. Rounding can leave the two frame counts apart, and FramesAnOctaveFromAsked skips
  // frames beyond this list.
  const auto frameLength = static_cast<std::size_t>(std::lround(settings.frameSeconds * rate));
  const auto hop = static_cast<std::size_t>(std::max(1L, std::lround(settings.hopSeconds * rate)));
  // At 44100 Hz a 30 ms frame is 1323 samples and each third is 441. Samples past three whole
  // thirds are not examined.
  const std::size_t third = frameLength / 3;
  for (std::size_t start = 0; third > 0 && start + frameLength <= samples.size(); start += hop) {
    bool voiced = true;
    for (std::size_t part = 0; part < 3; ++part) {
      double power = 0.0;
      std::size_t crossings = 0;
      for (std::size_t i = start + part * third; i < start + (part + 1) * third; ++i) {
        power += static_cast<double>(samples[i]) * samples[i];
        // A crossing is a change between negative and not negative. It is counted against the
        // previous sample even when that sample lies before the third.
        crossings += i > 0 && (samples[i] < 0) != (samples[i - 1] < 0);
      }
      // quietest is compared with raw 16-bit samples here, without TrackPitch's full-scale
      // division. A 441-sample third at 44100 Hz lasts 10 ms, so 30 crossings reach 3000 per
      // second and mark it as noise.
      voiced = voiced && std::sqrt(power / static_cast<double>(third)) >= settings.quietest &&
               static_cast<double>(crossings) * rate / static_cast<double>(third) < kMostVoicedCrossings;
    }
    throughout.push_back(voiced);
  }
  return throughout;
}

std::size_t FramesAnOctaveFromAsked(std::span<const double> pitch, std::span<const PitchPoint> points,
                                    const std::vector<bool>& throughout, const PitchSettings& settings) {
  std::size_t off = 0;
  for (std::size_t i = 0; i < pitch.size(); ++i) {
    // The edges of a voiced stretch, where voice gives way to noise or silence, are not
    // judged: the tracker may take any multiple of the pitch there.
    if (i == 0 || i + 1 >= pitch.size() || pitch[i - 1] <= 0.0 || pitch[i + 1] <= 0.0) continue;
    if (i >= throughout.size() || !throughout[i]) continue;
    // The frame's middle: with a 10 ms hop and a 30 ms frame, frame 10 is asked about at 0.115 s.
    const double asked = PitchAsked(points, static_cast<double>(i) * settings.hopSeconds + settings.frameSeconds / 2);
    if (pitch[i] <= 0.0 || asked <= 0.0) continue;
    // Counts distances of 9 to 15 semitones, a wider band than FramesAnOctaveOff's 10 to 14.
    off += std::abs(std::abs(Semitones(pitch[i]) - Semitones(asked)) - 12.0) <= 3.0;
  }
  return off;
}

std::size_t ClicksNearJoins(std::span<const std::size_t> clicks, int rate, std::span<const double> joins,
                            double reachSeconds) {
  std::size_t near = 0;
  for (std::size_t click : clicks) {
    const double at = static_cast<double>(click) / rate;
    // Each click counts at most once, however many joins lie within reach. At 22050 Hz, click 3087
    // lies at 0.14 s.
    near += std::any_of(joins.begin(), joins.end(), [&](double join) { return std::abs(join - at) <= reachSeconds; });
  }
  return near;
}

std::vector<int16_t> FromUnsigned8(std::span<const uint8_t> samples) {
  std::vector<int16_t> wide;
  wide.reserve(samples.size());
  // Unsigned 8-bit sound is centred on 128: 128 becomes 0, 0 becomes -32768 and 255 becomes 32512.
  for (uint8_t sample : samples) wide.push_back(static_cast<int16_t>((sample - 128) * 256));
  return wide;
}

}  // namespace orfea_measure
