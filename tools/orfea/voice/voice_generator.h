// Makes Orfea's voice database (kirvas/orfeatts/br4) and the list of the pairs it holds
// (kirvas/orfeatts/portug.dfn) in the data folder: one unit for every pair of the phoneme
// set, spoken by espeak-ng on one steady pitch, cut mid-phoneme, with pitch marks, and
// levelled so that a phoneme is equally loud in every unit it ends or starts. Never
// touches a file the user replaced; returns at once when nothing changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/orfea/voice/pitch_marks.h"
#include "tools/orfea/voice/voice_units.h"
#include "tools/recordings/voice.h"

namespace orfea_voice {

// Change whenever the units' sound changes other than through espeak-ng or the phoneme set.
inline constexpr std::string_view kGeneratorVersion = "4";
inline constexpr std::string_view kDatabasePath = "kirvas/orfeatts/br4";
inline constexpr std::string_view kDefinitionsPath = "kirvas/orfeatts/portug.dfn";
inline constexpr std::string_view kOrfeaManifestName = ".sonira-generated-orfea";
// The record of the files tools/prepare-data.sh copied from the source's data folder.
inline constexpr std::string_view kShippedName = ".sonira-shipped";

// espeak-ng's pt-br voice saying carriers on one pitch.
class Speaker {
 public:
  // Nothing, with the reason in `error`, when espeak-ng cannot be started or its pitch
  // cannot be measured.
  static std::unique_ptr<Speaker> Open(std::string& error);

  double basePitch() const { return basePitch_; }  // Hz
  double basePeriod() const { return kRate / basePitch_; }  // samples at kRate

  // The carrier of the pair as said, with its pitch marks; nothing when espeak-ng did
  // not say the carrier's phonemes.
  struct Take {
    Carrier carrier;
    Utterance utterance;
    std::vector<sonira_mbrola::PitchMark> marks;
  };
  std::optional<Take> Say(const Pair& pair);
  // The pair's unit, before levelling; nothing when it could not be cut.
  std::optional<Unit> Render(const Pair& pair);

 private:
  explicit Speaker(std::unique_ptr<recordings::Voice> voice) : voice_(std::move(voice)) {}
  std::unique_ptr<recordings::Voice> voice_;
  double basePitch_ = 0.0;
  PhaseReferences phases_;
};

// The RMS of a unit at one edge: over the 20 ms next to its start (left) or its end
// (right), not crossing the boundary.
double EdgeRms(const Unit& unit, bool left);

// Brings every phoneme to one loudness where units meet (the median over the units that
// have it at an edge), ramping each unit's gain from its left edge to its right edge, then
// all units to one level with their peaks below clipping. Pauses and stops, whose edges
// are silence or a burst, take the gain of the unit's other edge.
void Level(std::vector<Unit>& units);

sonira_mbrola::Diphone ToDiphone(const Unit& unit);

// The pair list of the units, one "A-B" a line, in the phoneme set's order.
std::string DefinitionsText(std::span<const Pair> pairs);

// SHA-256 in lower-case hex, as sha256sum writes it.
std::string Sha256Hex(std::span<const uint8_t> bytes);

struct RunOptions {
  std::filesystem::path root;
  std::vector<Pair> pairs;  // empty: every pair
};

struct RunReport {
  bool upToDate = false;  // nothing had changed; nothing was done
  std::string problem;    // why no database could be made, if so
  long units = 0;
  std::vector<std::string> unspoken;  // pairs espeak-ng gave no usable unit for
  std::size_t databaseBytes = 0;
  double basePitch = 0.0;
  bool keptUsersDatabase = false;     // the user's br4 was left, and nothing made
  bool keptUsersDefinitions = false;  // the user's portug.dfn was left
  bool written = false;
};

RunReport Run(const RunOptions& options);

}  // namespace orfea_voice
