#include "tools/voice/renderer.h"

#include <algorithm>
#include <cmath>

#include "tools/recordings/wave_file.h"
#include "tools/voice/cutting.h"

namespace voice {

using recordings::PhonemeMark;
using recordings::Signal;

namespace {

// One steady pitch, that of the message recordings (about 100 Hz), so the voice does not
// change between a recorded message and the next clue; units said at different heights would
// also jump where they meet.
constexpr int kPitchBase = 62;
constexpr int kPitchRange = 0;
// Loudness of every unit's vowel at its loudest, and the highest peak a unit may reach.
constexpr double kVowelRms = 0.2;
constexpr double kPeak = 0.95;
constexpr double kLoudestWindowMs = 50.0;
const Pronunciation kCalibration{"'a", false, true};
// A stop starts with its closure, silent before the burst that the voice marks; any
// other phoneme a little before its mark, which never comes early.
constexpr double kStopLeadMs = 25.0;
constexpr double kLeadMs = 1.0;
// Fades so short that they only take off what is left of a step at a cut.
constexpr double kEdgeFadeMs = 0.5;

constexpr std::string_view kBefore = "&";

bool IsPause(const PhonemeMark& mark) { return mark.name.starts_with('_'); }

bool IsStop(std::string_view name) {
  static constexpr std::string_view kStops[] = {"p", "b", "t", "d", "k", "g", "tS", "dZ"};
  return std::find(std::begin(kStops), std::end(kStops), name) != std::end(kStops);
}

// What follows the unit in its carrier word, and its first phoneme. After a vowel, a stop,
// whose closure ends the vowel cleanly. After a lone consonant, a tap, which releases a
// stop as in "pra"; but a stop after a tap or a nasal, which stay as at the end of a
// syllable, and a vowel after an l, which the voice does not sound before a consonant.
struct Carrier {
  std::string_view after;
  std::string_view start;
};

Carrier CarrierOf(const Pronunciation& unit) {
  if (unit.hasVowel) {
    if (unit.phonemes.ends_with('t') || unit.phonemes.ends_with("tS")) return {"p&", "p"};
    return {"t&", "t"};
  }
  if (unit.phonemes == "l") return {"'&", "&"};
  if (unit.phonemes == "*" || unit.phonemes == "m" || unit.phonemes == "n") return {"t'&", "t"};
  return {"*'&", "*"};
}

}  // namespace

std::string CarrierText(const Pronunciation& unit) {
  std::string text = "[[";
  if (unit.startsWithConsonant) text += kBefore;
  return text + unit.phonemes + std::string(CarrierOf(unit).after) + "]]";
}

std::optional<UnitMarks> FindUnitMarks(std::span<const PhonemeMark> marks, std::size_t before,
                                       std::string_view carrierStart) {
  std::size_t first = 0;
  while (first < marks.size() && IsPause(marks[first])) ++first;
  first += before;
  for (std::size_t end = marks.size(); end-- > first + 1;) {
    if (marks[end].name == carrierStart) return UnitMarks{first, end};
  }
  return std::nullopt;
}

double LoudestRms(const Signal& signal, int rate) {
  const auto window = std::max<std::size_t>(1, static_cast<std::size_t>(kLoudestWindowMs * rate / 1000.0));
  if (signal.size() <= window) return recordings::Rms(signal);
  double energy = 0.0;
  for (std::size_t i = 0; i < window; ++i) energy += signal[i] * signal[i];
  double loudest = energy;
  for (std::size_t i = window; i < signal.size(); ++i) {
    energy += signal[i] * signal[i] - signal[i - window] * signal[i - window];
    loudest = std::max(loudest, energy);
  }
  return std::sqrt(std::max(0.0, loudest) / static_cast<double>(window));
}

std::unique_ptr<Renderer> Renderer::Open(int wordsPerMinute, std::string& error) {
  std::unique_ptr<recordings::Voice> voice = recordings::Voice::Open(error);
  if (!voice) return nullptr;
  voice->SetPitch(kPitchBase, kPitchRange);
  std::unique_ptr<Renderer> renderer(new Renderer(std::move(voice), wordsPerMinute));
  const double loudest = LoudestRms(renderer->RenderSignal(kCalibration), recordings::kOutputRate);
  if (loudest <= 0.0) {
    error = "espeak-ng said nothing for " + CarrierText(kCalibration);
    return nullptr;
  }
  renderer->consonantGain_ = kVowelRms / loudest;
  return renderer;
}

Signal Renderer::RenderSignal(const Pronunciation& unit) {
  const recordings::MarkedSpeech speech = voice_->SayMarked(CarrierText(unit), wordsPerMinute_);
  const std::optional<UnitMarks> marks =
      FindUnitMarks(speech.phonemes, unit.startsWithConsonant ? 1 : 0, CarrierOf(unit).start);
  if (!marks) return {};
  CutSettings settings;
  settings.leadMs = IsStop(speech.phonemes[marks->first].name) ? kStopLeadMs : kLeadMs;
  return CutUnit(recordings::FromPcm16(speech.samples), voice_->sampleRate(), speech.phonemes, marks->first,
                 marks->end, recordings::kOutputRate, settings);
}

std::vector<uint8_t> Renderer::Render(const Pronunciation& unit) {
  Signal signal = RenderSignal(unit);
  const double loudest = LoudestRms(signal, recordings::kOutputRate);
  if (signal.empty() || loudest <= 0.0) return {};
  double gain = unit.hasVowel ? kVowelRms / loudest : consonantGain_;
  gain = std::min(gain, kPeak / recordings::Peak(signal));
  for (double& sample : signal) sample *= gain;
  recordings::FadeEdges(signal, recordings::kOutputRate, kEdgeFadeMs, kEdgeFadeMs);
  return recordings::ToUnsigned8(signal);
}

}  // namespace voice
