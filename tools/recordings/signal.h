// Sound as floating-point samples in [-1, 1], and the steps that turn the voice's output
// into short, tight, evenly loud 8-bit recordings.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace recordings {

using Signal = std::vector<double>;

Signal FromPcm16(std::span<const int16_t> samples);

// Changes the sample rate through a Kaiser-windowed sinc low-pass whose cut-off lies below
// the lower of the two Nyquist frequencies, so nothing folds back when the rate drops.
Signal Resample(const Signal& input, int fromRate, int toRate);

// Cuts the silence before and after the sound: everything quieter than `thresholdDb`
// below the loudest moment, keeping short margins so that soft onsets and endings stay.
struct TrimSettings {
  double thresholdDb = -40.0;
  double leadMs = 1.0;
  double tailMs = 12.0;
};
Signal TrimSilence(const Signal& input, int rate, const TrimSettings& settings = {});

// Scales to a common loudness (`targetRms`) unless that would lift the peak above `peak`.
void Normalise(Signal& signal, double peak, double targetRms);

// Linear fades at the start and the end so that no sound starts or stops with a click.
void FadeEdges(Signal& signal, int rate, double fadeInMs, double fadeOutMs);

double Peak(const Signal& signal);
double Rms(const Signal& signal);

// 8-bit unsigned samples: 128 is silence, -1 and 1 are 1 and 255, anything beyond is clipped.
std::vector<uint8_t> ToUnsigned8(const Signal& signal);

}  // namespace recordings
