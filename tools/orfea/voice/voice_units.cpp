#include "tools/orfea/voice/voice_units.h"

#include <algorithm>
#include <cmath>

#include "tools/orfea/phoneme_set.h"

namespace orfea_voice {

using recordings::PhonemeMark;
using recordings::Signal;
using sonira_mbrola::PitchMark;

namespace {

constexpr std::string_view kPause = "_";
// Silence added before and after the carrier: more than any cut reaches beyond it.
constexpr double kPaddingMs = 100.0;
// A voiceless stop's closure is looked for this far back from its burst.
constexpr double kLongestClosureMs = 60.0;
// A voiced stop's burst is looked for this long after its closure started.
constexpr double kVoiceBarMs = 20.0;
constexpr double kFrameMs = 2.5;
constexpr double kClosureSilence = 0.001;

std::size_t Samples(double ms) { return static_cast<std::size_t>(std::lround(ms * kRate / 1000.0)); }

bool IsVoicelessStop(std::string_view phoneme) {
  return phoneme == "p" || phoneme == "t" || phoneme == "k" || phoneme == "tS";
}

double Rms(const Signal& signal, std::size_t begin, std::size_t end) {
  double energy = 0.0;
  for (std::size_t i = begin; i < end; ++i) energy += signal[i] * signal[i];
  return end > begin ? std::sqrt(energy / static_cast<double>(end - begin)) : 0.0;
}

// RMS of the wave's slope over [begin, end): high for a burst or frication, low for the
// murmur of a closed voiced stop.
double SlopeRms(const Signal& signal, std::size_t begin, std::size_t end) {
  double energy = 0.0;
  for (std::size_t i = std::max<std::size_t>(begin, 1); i < end; ++i) {
    const double slope = signal[i] - signal[i - 1];
    energy += slope * slope;
  }
  return end > begin + 1 ? std::sqrt(energy / static_cast<double>(end - begin - 1)) : 0.0;
}

// Whether espeak-ng would read `first` followed by `second` as another phoneme (t and S
// as tS, t and s as ts, a tap and a tap as the trill).
bool RunTogether(std::string_view first, std::string_view second) {
  const std::string joined = std::string(first) + std::string(second);
  std::vector<std::string> known = {"**", "ts", "dz"};
  for (const std::string& name : orfea_rules::PhonemeSet()) known.emplace_back(orfea_rules::EspeakPhoneme(name));
  return std::any_of(known.begin(), known.end(), [&](const std::string& mnemonic) {
    return mnemonic.size() > first.size() && mnemonic.starts_with(first) && joined.starts_with(mnemonic);
  });
}

struct Said {
  std::string mnemonic;
  bool stressed = false;
};

// The end of the phoneme at `index`.
std::size_t EndOf(const Utterance& utterance, std::size_t index) { return utterance.ends[index]; }

bool Inserted(std::string_view name) { return name == ";" || name == "@-"; }

// The voiced mark nearest to `at` within `reach` samples, if any.
std::optional<std::size_t> NearestVoicedMark(const std::vector<PitchMark>& marks, std::size_t at,
                                             std::size_t reach) {
  std::optional<std::size_t> nearest;
  for (const PitchMark& mark : marks) {
    if (!mark.voiced) continue;
    const std::size_t distance = mark.at > at ? mark.at - at : at - mark.at;
    if (distance <= reach && (!nearest || distance < (*nearest > at ? *nearest - at : at - *nearest)))
      nearest = mark.at;
  }
  return nearest;
}

// Where a voiced stop's closure bursts: the first frame, a little after the closure began,
// whose slope is well above the murmur's.
std::size_t VoicedBurst(const Utterance& utterance, std::size_t index) {
  const Signal& signal = utterance.samples;
  const std::size_t start = utterance.phonemes[index].sample;
  const std::size_t end = EndOf(utterance, index);
  const std::size_t frame = Samples(kFrameMs);
  std::vector<double> murmur;
  for (std::size_t at = start + Samples(5.0); at + frame <= std::min(end, start + Samples(30.0)); at += frame)
    murmur.push_back(SlopeRms(signal, at, at + frame));
  if (!murmur.empty()) {
    std::nth_element(murmur.begin(), murmur.begin() + static_cast<long>(murmur.size() / 2), murmur.end());
    const double level = std::max(4.0 * murmur[murmur.size() / 2], 0.004);
    for (std::size_t at = start + Samples(kVoiceBarMs); at + frame <= end; at += frame) {
      if (SlopeRms(signal, at, at + frame) > level) return at;
    }
  }
  return start + (end - start) * 3 / 5;
}

// The middle of the phoneme at `index`, where units part: a stop's burst, the time middle
// of anything else, moved onto the nearest mark when the sound there is voiced.
std::size_t MiddleOf(const Utterance& utterance, std::size_t index, std::string_view name,
                     const std::vector<PitchMark>& marks, double basePeriod) {
  const std::size_t start = utterance.phonemes[index].sample;
  // The voice reports a voiceless stop where it bursts, its closure being the silence before.
  if (IsVoicelessStop(name)) return start > Samples(1.0) ? start - Samples(1.0) : start;
  if (IsStop(name)) {
    const std::size_t burst = VoicedBurst(utterance, index);
    // The last period of the murmur before the burst, so its phase carries on.
    for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
      if (mark->at <= burst && mark->voiced && burst - mark->at <= static_cast<std::size_t>(basePeriod * 1.2))
        return mark->at;
      if (mark->at <= burst) break;
    }
    return burst;
  }
  const std::size_t middle = (start + EndOf(utterance, index)) / 2;
  return NearestVoicedMark(marks, middle, static_cast<std::size_t>(basePeriod * 0.6)).value_or(middle);
}

// Where the phoneme at `index` starts: a voiceless stop where the silence of its closure
// begins (not before `earliest`), anything else at its mark.
std::size_t StartOf(const Utterance& utterance, std::size_t index, std::string_view name, std::size_t earliest) {
  std::size_t start = utterance.phonemes[index].sample;
  if (!IsVoicelessStop(name)) return start;
  // Never after the cut before the burst.
  start = start > Samples(1.0) ? start - Samples(1.0) : start;
  const std::size_t frame = Samples(kFrameMs);
  const std::size_t limit = std::max(earliest, start > Samples(kLongestClosureMs) ? start - Samples(kLongestClosureMs) : 0);
  while (start >= limit + frame && Rms(utterance.samples, start - frame, start) < kClosureSilence) start -= frame;
  return start;
}

}  // namespace

std::optional<Pair> ParsePair(std::string_view text) {
  const auto& set = orfea_rules::PhonemeSet();
  // "_" may stand on either side, so the dash is found by trying each split.
  for (std::size_t dash = text.find('-'); dash != std::string_view::npos; dash = text.find('-', dash + 1)) {
    const std::string left(text.substr(0, dash));
    const std::string right(text.substr(dash + 1));
    if (std::find(set.begin(), set.end(), left) != set.end() && std::find(set.begin(), set.end(), right) != set.end())
      return Pair{left, right};
  }
  return std::nullopt;
}

std::string PairName(const Pair& pair) { return pair.left + "-" + pair.right; }

std::vector<Pair> AllPairs() {
  std::vector<Pair> pairs;
  for (const std::string& left : orfea_rules::PhonemeSet()) {
    for (const std::string& right : orfea_rules::PhonemeSet()) pairs.push_back({left, right});
  }
  return pairs;
}

bool IsStop(std::string_view phoneme) {
  return IsVoicelessStop(phoneme) || phoneme == "b" || phoneme == "d" || phoneme == "g" || phoneme == "dZ";
}

Carrier CarrierOf(const Pair& pair) {
  Carrier carrier;
  std::vector<Said> said;
  const auto say = [&](std::string_view mnemonic, bool stressed) { said.push_back({std::string(mnemonic), stressed}); };
  const auto sayOurs = [&](const std::string& phoneme) {
    say(orfea_rules::EspeakPhoneme(phoneme), orfea_rules::IsVowel(phoneme));
  };
  // A starts the word after a t, as the second sound of a stressed syllable; B is followed
  // by an unstressed syllable when it is a vowel or glide, else it starts a stressed one.
  if (pair.left != kPause) {
    say("t", false);
    if (!orfea_rules::IsVowel(pair.left)) say("a", true);
    carrier.left = said.size();
    sayOurs(pair.left);
  }
  if (pair.right != kPause) {
    carrier.right = said.size();
    sayOurs(pair.right);
    if (orfea_rules::IsVowel(pair.right) || pair.right == "y" || pair.right == "w") {
      say("t", false);
      say("&", false);
    } else {
      say("a", true);
    }
  }
  if (said.empty()) return carrier;
  // espeak-ng lets an l before a consonant or a pause melt into the vowel; the l of a
  // syllable's end ("l-") keeps its sound.
  if (pair.left == "l" && !orfea_rules::IsVowel(pair.right)) said[*carrier.left].mnemonic = "l-";
  carrier.text = "[[";
  for (std::size_t i = 0; i < said.size(); ++i) {
    // Two consonants that would run together are kept apart by the stress mark of the
    // syllable the second one starts ("t'at'Sa"): a syllable break ("-") would cost the
    // first its closure.
    if (i > 0 && i + 1 < said.size() && said[i + 1].stressed && RunTogether(said[i - 1].mnemonic, said[i].mnemonic)) {
      said[i].stressed = true;
      said[i + 1].stressed = false;
    }
    if (said[i].stressed) carrier.text += "'";
    carrier.text += said[i].mnemonic;
    carrier.phonemes.push_back(said[i].mnemonic);
  }
  carrier.text += "]]";
  return carrier;
}

std::optional<Utterance> PrepareUtterance(const recordings::MarkedSpeech& speech, int rate, const Carrier& carrier) {
  const std::size_t padding = Samples(kPaddingMs);
  const Signal resampled = recordings::Resample(recordings::FromPcm16(speech.samples), rate, kRate);
  Utterance utterance;
  utterance.samples.assign(padding, 0.0);
  utterance.samples.insert(utterance.samples.end(), resampled.begin(), resampled.end());
  utterance.samples.resize(utterance.samples.size() + padding, 0.0);
  const auto place = [&](std::size_t sample) {
    return padding + std::min(resampled.size(),
                              static_cast<std::size_t>(std::llround(static_cast<double>(sample) * kRate / rate)));
  };
  utterance.soundEnd = padding + resampled.size();
  std::size_t expected = 0;
  for (const PhonemeMark& mark : speech.phonemes) {
    const bool pause = mark.name.starts_with('_');
    // Any mark ends the phoneme before it; the pause after the last one ends the sound.
    if (utterance.ends.size() < utterance.phonemes.size()) utterance.ends.push_back(place(mark.sample));
    if (pause && expected == carrier.phonemes.size()) {
      utterance.soundEnd = place(mark.sample);
      break;
    }
    if (pause || Inserted(mark.name)) continue;
    if (expected == carrier.phonemes.size() || mark.name != carrier.phonemes[expected]) return std::nullopt;
    utterance.phonemes.push_back({mark.name, place(mark.sample)});
    ++expected;
  }
  if (expected != carrier.phonemes.size()) return std::nullopt;
  if (utterance.ends.size() < utterance.phonemes.size()) utterance.ends.push_back(utterance.soundEnd);
  return utterance;
}

std::vector<std::pair<std::string, std::size_t>> CutAnchors(const Utterance& utterance, double basePeriod) {
  std::vector<std::pair<std::string, std::size_t>> anchors;
  for (std::size_t i = 0; i < utterance.phonemes.size(); ++i) {
    const std::string& name = utterance.phonemes[i].name;
    if (IsVoicelessStop(name)) continue;
    // The two l's are one phoneme of ours, and in phase with each other.
    const std::string phoneme = name == "l-" ? "l" : name;
    if (IsStop(name)) {
      const auto half = static_cast<std::size_t>(basePeriod / 2);
      anchors.emplace_back(phoneme, std::max(VoicedBurst(utterance, i), half) - half);
    } else {
      anchors.emplace_back(phoneme, (utterance.phonemes[i].sample + EndOf(utterance, i)) / 2);
    }
  }
  return anchors;
}

std::optional<Cut> CutPair(const Utterance& utterance, const Carrier& carrier, const std::vector<PitchMark>& marks,
                           double basePeriod) {
  const std::size_t halfPause = Samples(kHalfPauseMs);
  Cut cut;
  // The names are espeak-ng's, which are ours for the stops, the only ones that matter here.
  const std::vector<std::string>& names = carrier.phonemes;
  if (carrier.left) cut.begin = MiddleOf(utterance, *carrier.left, names[*carrier.left], marks, basePeriod);
  if (carrier.right) {
    cut.boundary = StartOf(utterance, *carrier.right, names[*carrier.right], carrier.left ? cut.begin + 1 : 0);
    cut.end = MiddleOf(utterance, *carrier.right, names[*carrier.right], marks, basePeriod);
  } else {
    cut.boundary = utterance.soundEnd;
    cut.end = std::min(utterance.samples.size(), cut.boundary + halfPause);
  }
  if (!carrier.left) cut.begin = cut.boundary > halfPause ? cut.boundary - halfPause : 0;
  if (cut.begin >= cut.boundary || cut.boundary >= cut.end || cut.end > utterance.samples.size()) return std::nullopt;
  return cut;
}

Unit TakeUnit(const Pair& pair, const Utterance& utterance, const Cut& cut, const std::vector<PitchMark>& marks) {
  Unit unit;
  unit.pair = pair;
  unit.samples.assign(utterance.samples.begin() + static_cast<long>(cut.begin),
                      utterance.samples.begin() + static_cast<long>(cut.end));
  unit.boundary = cut.boundary - cut.begin;
  for (const PitchMark& mark : marks) {
    if (mark.at >= cut.begin && mark.at < cut.end)
      unit.marks.push_back({static_cast<uint32_t>(mark.at - cut.begin), mark.voiced});
  }
  return unit;
}

Unit SilentUnit(double basePeriod) {
  const std::size_t halfPause = Samples(kHalfPauseMs);
  Unit unit;
  unit.pair = {std::string(kPause), std::string(kPause)};
  unit.samples.assign(2 * halfPause, 0.0);
  unit.boundary = halfPause;
  const auto period = static_cast<std::size_t>(std::lround(basePeriod));
  for (std::size_t at = period / 2; at < unit.samples.size(); at += period)
    unit.marks.push_back({static_cast<uint32_t>(at), false});
  return unit;
}

}  // namespace orfea_voice
