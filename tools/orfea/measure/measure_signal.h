// What orfea-measure hears in a voice's speech: the pitch of every frame, how widely it
// moves, where it ends, and clicks (single sample steps far larger than the sound around
// them). Samples are 16-bit; 8-bit sound is brought to that scale first.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orfea_measure {

struct PitchSettings {
  double frameSeconds = 0.030;
  double hopSeconds = 0.010;
  double lowestHz = 60.0;
  double highestHz = 450.0;
  // A frame is voiced when its normalised autocorrelation peak reaches this...
  double voicing = 0.6;
  // ...and its RMS (16-bit scale) reaches this.
  double quietest = 200.0;
};

// The pitch of every frame (frame i starts at i × hop), 0 for an unvoiced one. The sound is
// brought to 8 kHz first; a lag within 90 % of the best peak at a shorter lag wins, so a
// period is not taken for two. Stray frames are then dropped, as below.
std::vector<double> TrackPitch(std::span<const int16_t> samples, int rate, const PitchSettings& settings = {});

// Makes unvoiced every voiced frame that no voiced frame within two frames of it comes within
// 3 semitones of: at the edges of voicing the tracker may take a noise or a half-period for the
// pitch, but never for several frames that agree.
void DropStrayFrames(std::vector<double>& pitch);

// The standard deviation in semitones of the voiced frames' pitch; 0 with fewer than two.
double SemitoneSpread(std::span<const double> pitch);

// The mean pitch, in semitones above 100 Hz, of the voiced frames lying within the last
// `seconds` before the last voiced frame (that one included); 0 when none is voiced.
double FinalSemitones(std::span<const double> pitch, double hopSeconds = 0.010, double seconds = 0.200);

// How many voiced frames lie an octave (12 ± 2 semitones) above or below the median of the
// voiced frames: a voice whose sound is periodic at twice its pitch, or the tracker taken in.
std::size_t FramesAnOctaveOff(std::span<const double> pitch);

// A pitch a phoneme line asks for, on the lines' time line.
struct PitchPoint {
  double seconds = 0;
  double hertz = 0;
};

// The pitch points of MBROLA phoneme lines ("name ms [position hertz]..."), in time order.
// Comments (";") and empty lines take no time.
std::vector<PitchPoint> PitchPoints(std::span<const std::string> lines);

// The pitch the points ask for at `seconds`, as the synthesizer follows them: straight
// between two points, held before the first and after the last; 0 without points.
double PitchAsked(std::span<const PitchPoint> points, double seconds);

// For every frame of TrackPitch, whether each third of it is voice: loud enough, and
// crossing zero less often than noise does. A frame that reaches over the end of a vowel
// into silence or a fricative may be tracked at any multiple of its pitch, and is not a
// voiced frame of its whole length.
std::vector<bool> FramesVoicedThroughout(std::span<const int16_t> samples, int rate,
                                           const PitchSettings& settings = {});

// How many voiced frames, among those sounding throughout and voiced on both sides (not at
// the edge of a voiced stretch), sound an octave (12 ± 3 semitones) above or below the
// pitch the points ask for at the frame's middle (frame i covers [i × hop, i × hop + frame)).
std::size_t FramesAnOctaveFromAsked(std::span<const double> pitch, std::span<const PitchPoint> points,
                                    const std::vector<bool>& throughout, const PitchSettings& settings = {});

struct ClickSettings {
  double ratio = 4.0;             // the step against the largest step around it
  double aroundSeconds = 0.002;   // how far around, either side
  double floor = 1000.0;          // steps no larger than this never count
};

// The places n where |x[n] - x[n-1]| is larger than the floor and more than `ratio` times
// every other step |x[m] - x[m-1]| with m within `aroundSeconds` of n (n >= 1).
std::vector<std::size_t> FindClicks(std::span<const int16_t> samples, int rate, const ClickSettings& settings = {});

// Where a diphone synthesizer joins its units in the speech of MBROLA phoneme lines, in
// seconds: the middle of every phoneme but the first and the last. Comments (";") and empty
// lines take no time.
std::vector<double> PhonemeJoins(std::span<const std::string> lines);

// How many of the clicks (sample positions) lie within `reachSeconds` of a join.
std::size_t ClicksNearJoins(std::span<const std::size_t> clicks, int rate, std::span<const double> joins,
                            double reachSeconds = 0.005);

// 8-bit unsigned samples on the 16-bit scale.
std::vector<int16_t> FromUnsigned8(std::span<const uint8_t> samples);

}  // namespace orfea_measure
