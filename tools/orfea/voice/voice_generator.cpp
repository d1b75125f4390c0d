/*
 * Builds the diphone voice database and its pair list from espeak-ng speech. Run compares a stamp
 * of the inputs with the manifest and, when either file must be made, opens a Speaker that fixes
 * espeak-ng's pitch and measures it. Each pair is rendered through Say (utterance, phase-aligned
 * anchors, pitch marks, evened periods) and then cut into a unit. Level matches each phoneme's
 * loudness where units meet before the units become 16-bit diphones, are encoded and placed beside
 * the manifest. A SHA-256 of the current pair list tells whether a copy recorded as shipped is
 * still unchanged and so may be replaced.
 */
#include "tools/orfea/voice/voice_generator.h"

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "tools/orfea/phoneme_set.h"
#include "tools/orfea/voice/pitch_marks.h"
#include "tools/recordings/manifest.h"

namespace orfea_voice {

namespace fs = std::filesystem;
using recordings::Manifest;
using recordings::Signal;

namespace {

// One steady pitch, as high as espeak-ng's voice goes (about 158 Hz): Orfea asks for 170 to
// 300 Hz at its usual pitch, and the less the synthesizer has to move a unit's pitch, the
// better it sounds. A range of 0 keeps espeak-ng from moving it.
constexpr int kPitchBase = 100;
// The same speaking rate is used for the calibration carrier in Open and for every pair in Say, so
// the pitch measured once matches the pitch of every unit.
constexpr int kWordsPerMinute = 150;
// Only this pair's right phoneme is used: Open measures the base pitch over that vowel's stretch
// of the carrier.
const Pair kCalibration{"t", "a"};

// Each unit's loudness is measured and held steady over this much of each end. At 16000 Hz, for
// example, EdgeSamples gives 16000 × 20 / 1000 = 320 samples.
constexpr double kEdgeMs = 20.0;
// Gains beyond these would only lift noise or flatten a phoneme that espeak-ng made faint.
constexpr double kLeastGain = 0.125;
// A clamp example: an edge at RMS 0.01 whose phoneme's target is 0.2 would need a gain of 20 and
// gets 8.
constexpr double kMostGain = 8.0;
// An edge quieter than this is silence, not a loudness to match.
constexpr double kQuietEdge = 1e-4;
// The loudness of an open a where units meet, and the highest peak any unit may reach.
constexpr double kVowelLevel = 0.2;
constexpr double kPeak = 0.95;

// Pause and stop edges set no target and get no gain of their own; they take the gain of the
// unit's other edge, or the usual gain.
bool FreeEdge(const std::string& phoneme) { return phoneme == "_" || IsStop(phoneme); }

std::size_t EdgeSamples() { return static_cast<std::size_t>(kEdgeMs * kRate / 1000.0); }

// The window of an edge: [begin, end).
std::pair<std::size_t, std::size_t> EdgeWindow(const Unit& unit, bool left) {
  // The boundary is clamped to the unit's length, and each window stops at it, so each window
  // measures only its own phoneme's half.
  const std::size_t n = unit.samples.size();
  const std::size_t boundary = std::min(unit.boundary, n);
  if (left) return {0, std::min(EdgeSamples(), boundary)};
  // Example: n = 1000, boundary = 300 and 320 edge samples give a left window of [0, 300) and a
  // right one of [680, 1000); with n = 200 the right window starts at the boundary.
  return {std::max(boundary, n > EdgeSamples() ? n - EdgeSamples() : 0), n};
}

// Takes a copy, since nth_element reorders it, and answers the upper middle for an even count: {3,
// 1, 2, 4} gives index 2, that is 3. An empty list gives 1.0, a gain that changes nothing.
double Median(std::vector<double> values) {
  if (values.empty()) return 1.0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// Always 16 lower-case hex digits, zero-padded on the left.
std::string Hex(uint64_t value) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, value);
  return hex;
}

// The span borrows the string's bytes, so the text must outlive every use of it.
std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// What the files are made from (the phoneme set with the way espeak-ng is asked to say each
// phoneme); any change makes them again.
std::string Stamp(std::span<const Pair> pairs) {
  // The generator's and the voice's versions are part of the text, so a change to either also
  // changes the stamp and makes the files again.
  std::string inputs = std::string(kGeneratorVersion) + "\n" + recordings::VoiceVersion() + "\n";
  for (const std::string& name : orfea_rules::PhonemeSet())
    inputs += name + "=" + std::string(orfea_rules::EspeakPhoneme(name)) + " ";
  inputs += "\n";
  for (const Pair& pair : pairs) inputs += PairName(pair) + " ";
  return Hex(recordings::Checksum(inputs));
}

// The lines of the shipped record, and whether it says that `relative` is still the copy
// it made.
struct Shipped {
  std::vector<std::string> lines;
  bool unchanged = false;
};

// With no record, or no readable copy of `relative`, the answer has `unchanged` false; the last
// line naming `relative` decides it otherwise.
Shipped ReadShipped(const fs::path& root, const std::string& relative) {
  Shipped shipped;
  const auto record = recordings::ReadWholeFile(root / kShippedName);
  if (!record) return shipped;
  const auto current = recordings::ReadWholeFile(root / relative);
  const std::string sum = current ? Sha256Hex(*current) : std::string();
  std::istringstream in(std::string(record->begin(), record->end()));
  for (std::string line; std::getline(in, line);) {
    shipped.lines.push_back(line);
    std::istringstream fields(line);
    std::string checksum;
    std::string name;
    fields >> checksum >> name;
    // Each line is read as a checksum and a name separated by whitespace; the checksum is compared
    // with the SHA-256 of the file as it is now.
    if (name == relative && current) shipped.unchanged = checksum == sum;
  }
  return shipped;
}

// Forgets that `relative` was shipped, so the next copy of the data leaves it to us.
bool ForgetShipped(const fs::path& root, const std::string& relative, const Shipped& shipped) {
  std::string text;
  for (const std::string& line : shipped.lines) {
    std::istringstream fields(line);
    std::string checksum;
    std::string name;
    fields >> checksum >> name;
    if (name != relative) text += line + "\n";
  }
  return recordings::WriteFileAtomically(root / kShippedName, Bytes(text));
}

// SHA-256 (FIPS 180-4).
constexpr std::array<uint32_t, 64> kRounds = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// A right rotation by `by` bits; every call here passes 2 to 25.
uint32_t Rotate(uint32_t value, int by) { return (value >> by) | (value << (32 - by)); }

}  // namespace

// Padding follows SHA-256: a 0x80 byte, zeros until the length is 56 mod 64, then the message's
// bit count as 8 big-endian bytes. A 3-byte input becomes 3 + 1 + 52 + 8 = 64 bytes, one block.
// The answer is 64 lower-case hex digits.
std::string Sha256Hex(std::span<const uint8_t> bytes) {
  std::array<uint32_t, 8> hash = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                  0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::vector<uint8_t> message(bytes.begin(), bytes.end());
  const uint64_t bits = static_cast<uint64_t>(bytes.size()) * 8;
  message.push_back(0x80);
  while (message.size() % 64 != 56) message.push_back(0);
  for (int shift = 56; shift >= 0; shift -= 8) message.push_back(static_cast<uint8_t>(bits >> shift));
  for (std::size_t block = 0; block < message.size(); block += 64) {
    std::array<uint32_t, 64> w{};
    // Each block's 16 words are read big-endian, then extended to 64.
    for (std::size_t i = 0; i < 16; ++i) {
      const uint8_t* b = &message[block + 4 * i];
      w[i] = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
             static_cast<uint32_t>(b[2]) << 8 | b[3];
    }
    for (std::size_t i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotate(w[i - 15], 7) ^ Rotate(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotate(w[i - 2], 17) ^ Rotate(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    std::array<uint32_t, 8> v = hash;
    for (std::size_t i = 0; i < 64; ++i) {
      const uint32_t s1 = Rotate(v[4], 6) ^ Rotate(v[4], 11) ^ Rotate(v[4], 25);
      const uint32_t choice = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const uint32_t first = v[7] + s1 + choice + kRounds[i] + w[i];
      const uint32_t s0 = Rotate(v[0], 2) ^ Rotate(v[0], 13) ^ Rotate(v[0], 22);
      const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      const uint32_t second = s0 + majority;
      // One round shifts the eight working words along by one, with the two new sums going into
      // the first and fifth.
      v = {first + second, v[0], v[1], v[2], v[3] + first, v[4], v[5], v[6]};
    }
    for (std::size_t i = 0; i < 8; ++i) hash[i] += v[i];
  }
  std::string hex;
  for (uint32_t word : hash) {
    char part[9];
    std::snprintf(part, sizeof part, "%08" PRIx32, word);
    hex += part;
  }
  return hex;
}

// Pitch range 0 keeps espeak-ng on one pitch, so the single measurement made here stands for every
// later take.
std::unique_ptr<Speaker> Speaker::Open(std::string& error) {
  std::unique_ptr<recordings::Voice> voice = recordings::Voice::Open(error);
  if (!voice) return nullptr;
  voice->SetPitch(kPitchBase, 0);
  std::unique_ptr<Speaker> speaker(new Speaker(std::move(voice)));
  // The pitch of the calibration vowel, over its steady middle.
  const recordings::MarkedSpeech speech = speaker->voice_->SayMarked(CarrierOf(kCalibration).text, kWordsPerMinute);
  const Carrier carrier = CarrierOf(kCalibration);
  const std::optional<Utterance> utterance = PrepareUtterance(speech, speaker->voice_->sampleRate(), carrier);
  // Without a prepared utterance or a right phoneme the pitch is not measured here, and the check
  // below decides.
  if (utterance && carrier.right) {
    const std::size_t start = utterance->phonemes[*carrier.right].sample;
    const std::size_t end = utterance->ends[*carrier.right];
    const Signal vowel(utterance->samples.begin() + static_cast<long>(start),
                       utterance->samples.begin() + static_cast<long>(end));
    // The search is limited to 60 to 300 Hz.
    speaker->basePitch_ = MeasurePitch(vowel, kRate, 60.0, 300.0);
  }
  if (speaker->basePitch_ <= 0.0) {
    error = "the pitch of espeak-ng's voice could not be measured";
    return nullptr;
  }
  return speaker;
}

// Anchors are kept only where LocalPeriod finds voicing. The first take of a phoneme sets its
// phase reference in `phases_`, so the order in which pairs are rendered decides which take every
// later cut is aligned to.
std::optional<Speaker::Take> Speaker::Say(const Pair& pair) {
  Take take;
  take.carrier = CarrierOf(pair);
  if (take.carrier.text.empty()) return std::nullopt;
  const recordings::MarkedSpeech speech = voice_->SayMarked(take.carrier.text, kWordsPerMinute);
  std::optional<Utterance> utterance = PrepareUtterance(speech, voice_->sampleRate(), take.carrier);
  if (!utterance) return std::nullopt;
  take.utterance = std::move(*utterance);
  std::vector<std::size_t> anchors;
  for (const auto& [phoneme, near] : CutAnchors(take.utterance, basePeriod())) {
    if (LocalPeriod(take.utterance.samples, near, basePeriod()))
      anchors.push_back(phases_.Align(phoneme, take.utterance.samples, near, basePeriod()));
  }
  // FindPitchMarks needs increasing anchors, and Align may move them out of order.
  std::sort(anchors.begin(), anchors.end());
  take.marks = FindPitchMarks(take.utterance.samples, basePeriod(), anchors);
  // This runs after the marks are found because it reads them; it changes the take's samples in
  // place.
  EvenOutPeriods(take.utterance.samples, take.marks, basePeriod());
  return take;
}

std::optional<Unit> Speaker::Render(const Pair& pair) {
  // A pause on both sides needs no speech.
  if (pair.left == "_" && pair.right == "_") return SilentUnit(basePeriod());
  const std::optional<Take> take = Say(pair);
  if (!take) return std::nullopt;
  const std::optional<Cut> cut = CutPair(take->utterance, take->carrier, take->marks, basePeriod());
  if (!cut) return std::nullopt;
  return TakeUnit(pair, take->utterance, *cut, take->marks);
}

double EdgeRms(const Unit& unit, bool left) {
  const auto [begin, end] = EdgeWindow(unit, left);
  return recordings::Rms(Signal(unit.samples.begin() + static_cast<long>(begin),
                                unit.samples.begin() + static_cast<long>(end)));
}

// Three passes. The first gives each phoneme a target: the median RMS of its non-free, non-quiet
// edges in all units. The second gives each edge the gain that brings it to that target. The third
// scales every unit by one common factor.
void Level(std::vector<Unit>& units) {
  // The loudness of each phoneme where it meets others.
  std::map<std::string, std::vector<double>> heard;
  for (const Unit& unit : units) {
    for (bool left : {true, false}) {
      const std::string& phoneme = left ? unit.pair.left : unit.pair.right;
      const double rms = EdgeRms(unit, left);
      if (!FreeEdge(phoneme) && rms > kQuietEdge) heard[phoneme].push_back(rms);
    }
  }
  std::map<std::string, double> target;
  for (const auto& [phoneme, levels] : heard) target[phoneme] = Median(levels);

  struct Gains {
    std::optional<double> left, right;
  };
  std::vector<Gains> gains(units.size());
  std::vector<double> all;
  for (std::size_t i = 0; i < units.size(); ++i) {
    for (bool left : {true, false}) {
      const std::string& phoneme = left ? units[i].pair.left : units[i].pair.right;
      const double rms = EdgeRms(units[i], left);
      if (FreeEdge(phoneme) || rms <= kQuietEdge || !target.contains(phoneme)) continue;
      // Example: a target of 0.1 and an edge RMS of 0.04 give a gain of 2.5, inside the clamp.
      const double gain = std::clamp(target[phoneme] / rms, kLeastGain, kMostGain);
      (left ? gains[i].left : gains[i].right) = gain;
      all.push_back(gain);
    }
  }
  // If no edge got a gain, Median answers 1.0, so units without gains keep their loudness.
  const double usual = Median(all);
  for (std::size_t i = 0; i < units.size(); ++i) {
    Unit& unit = units[i];
    // A unit with one measured edge uses that gain on both sides; a unit with none uses the median
    // of all gains.
    const double left = gains[i].left.value_or(gains[i].right.value_or(usual));
    const double right = gains[i].right.value_or(left);
    // Steady over each edge's window, a raised-cosine ramp between them.
    const std::size_t rampBegin = EdgeWindow(unit, true).second;
    // The max keeps the ramp from running backwards when the two windows meet or overlap; then the
    // branch above applies every gain without dividing by zero.
    const std::size_t rampEnd = std::max(rampBegin, EdgeWindow(unit, false).first);
    for (std::size_t t = 0; t < unit.samples.size(); ++t) {
      double gain = left;
      if (t >= rampEnd) {
        gain = right;
      } else if (t >= rampBegin) {
        const double share = static_cast<double>(t - rampBegin) / static_cast<double>(rampEnd - rampBegin);
        // The curve gives `left` at share 0, `right` at share 1 and their mean at share 0.5, with
        // no jump at either end.
        gain = left + (right - left) * (1.0 - std::cos(share * 3.14159265358979323846)) / 2.0;
      }
      unit.samples[t] *= gain;
    }
  }

  const double vowel = target.contains("a") ? target["a"] : 0.0;
  double peak = 0.0;
  for (const Unit& unit : units) peak = std::max(peak, recordings::Peak(unit.samples));
  if (peak <= 0.0) return;
  // The gain brings an "a" at its target to kVowelLevel, unless the loudest sample would then pass
  // kPeak. Example: a target of 0.05 asks for 4, a peak of 0.5 allows 1.9, so 1.9 is used. With no
  // "a" target only the peak limit applies.
  const double common = std::min(vowel > 0.0 ? kVowelLevel / vowel : 1.0, kPeak / peak);
  for (Unit& unit : units) {
    for (double& sample : unit.samples) sample *= common;
  }
}

sonira_mbrola::Diphone ToDiphone(const Unit& unit) {
  sonira_mbrola::Diphone diphone;
  diphone.left = unit.pair.left;
  diphone.right = unit.pair.right;
  diphone.samples.reserve(unit.samples.size());
  for (double sample : unit.samples)
    diphone.samples.push_back(static_cast<int16_t>(std::clamp(std::lround(sample * 32767.0), -32767L, 32767L)));
  diphone.boundary = static_cast<uint32_t>(unit.boundary);
  diphone.marks = unit.marks;
  return diphone;
}

// Pairs are sorted by the position of the left phoneme in the phoneme set, then by the right's. A
// name not in the set ranks after all the names in it.
std::string DefinitionsText(std::span<const Pair> pairs) {
  std::string text =
      "; Orfea: the phoneme pairs the voice joins directly, the pause _ included: the units\n"
      "; of kirvas/orfeatts/br4, written with it by sonira-orfea-voice.\n";
  const auto& set = orfea_rules::PhonemeSet();
  const auto rank = [&set](const std::string& name) { return std::find(set.begin(), set.end(), name) - set.begin(); };
  std::vector<Pair> sorted(pairs.begin(), pairs.end());
  std::sort(sorted.begin(), sorted.end(), [&](const Pair& a, const Pair& b) {
    return std::pair(rank(a.left), rank(a.right)) < std::pair(rank(b.left), rank(b.right));
  });
  for (const Pair& pair : sorted) text += PairName(pair) + "\n";
  return text;
}

RunReport Run(const RunOptions& options) {
  RunReport report;
  // An empty list in the options means every pair.
  const std::vector<Pair> pairs = options.pairs.empty() ? AllPairs() : options.pairs;
  const std::string stamp = Stamp(pairs);
  const std::string database(kDatabasePath);
  const std::string definitions(kDefinitionsPath);
  const fs::path manifestFile = options.root / kOrfeaManifestName;
  Manifest previous = recordings::ReadManifest(manifestFile);
  std::error_code error;
  // Passing an error code keeps exists from throwing; an error counts as a missing file and the
  // files are made again.
  if (previous.stamp == stamp && fs::exists(options.root / database, error) &&
      fs::exists(options.root / definitions, error)) {
    report.upToDate = true;
    return report;
  }
  // The pair list belongs to the database: with the user's own database, neither is made.
  if (recordings::IsUsersFile(options.root, database, previous)) {
    report.keptUsersDatabase = true;
    return report;
  }
  // A pair list copied in from the source's data folder, still unchanged, is ours to replace.
  const Shipped shipped = ReadShipped(options.root, definitions);
  // Recording the shipped copy's current entry in `previous` lets PlaceFile treat it as the
  // generator's own file and overwrite it.
  if (shipped.unchanged && recordings::IsUsersFile(options.root, definitions, previous)) {
    if (const auto current = recordings::ReadWholeFile(options.root / definitions))
      previous.files[definitions] = recordings::EntryOf(*current);
  }

  std::string problem;
  std::unique_ptr<Speaker> speaker = Speaker::Open(problem);
  if (!speaker) {
    report.problem = problem;
    return report;
  }
  report.basePitch = speaker->basePitch();
  std::vector<Unit> units;
  for (const Pair& pair : pairs) {
    std::optional<Unit> unit = speaker->Render(pair);
    // Units longer than the database allows are reported as unspoken, together with the pairs that
    // could not be rendered.
    if (unit && unit->samples.size() <= sonira_mbrola::kLongestUnit) {
      units.push_back(std::move(*unit));
    } else {
      report.unspoken.push_back(PairName(pair));
    }
  }
  if (units.empty()) {
    report.problem = "espeak-ng said none of the units";
    return report;
  }
  Level(units);

  sonira_mbrola::Database built;
  built.sampleRate = kRate;
  built.basePitch = static_cast<uint32_t>(std::lround(speaker->basePitch()));
  std::vector<Pair> held;
  for (const Unit& unit : units) {
    built.units.push_back(ToDiphone(unit));
    held.push_back(unit.pair);
  }
  // The units' samples now live in `built`, so these are freed before encoding.
  units.clear();
  const std::vector<uint8_t> bytes = sonira_mbrola::EncodeDatabase(std::move(built), report.problem);
  // On an empty result EncodeDatabase has put its reason in report.problem, and nothing is
  // written.
  if (bytes.empty()) return report;
  report.units = static_cast<long>(held.size());
  report.databaseBytes = bytes.size();

  Manifest next;
  bool placed = true;
  const std::string pairText = DefinitionsText(held);
  for (const auto& [relative, content] :
       {std::pair{database, std::span<const uint8_t>(bytes)}, std::pair{definitions, Bytes(pairText)}}) {
    const recordings::Placement placement = recordings::PlaceFile(options.root, relative, content, previous, next);
    if (placement == recordings::Placement::kKeptUsers) report.keptUsersDefinitions = true;
    if (placement == recordings::Placement::kFailed) {
      placed = false;
      // The old file is still there and still the generator's own.
      if (const auto old = previous.files.find(relative); old != previous.files.end()) next.files.insert(*old);
    }
  }
  // The shipped line is dropped only when the generator now owns the pair list.
  if (shipped.unchanged && next.files.contains(definitions) && !ForgetShipped(options.root, definitions, shipped))
    placed = false;
  // Without the stamp, a run that could not write everything is made again next time.
  if (placed) next.stamp = stamp;
  // The manifest is written even after a failure, then without the stamp, so that it records what
  // was placed.
  if (!recordings::WriteManifest(manifestFile, next, "sonira-orfea-voice")) placed = false;
  if (!placed) {
    report.problem = "the voice could not be written in " + (options.root / "kirvas/orfeatts").string();
    return report;
  }
  report.written = true;
  return report;
}

}  // namespace orfea_voice
