// The units of Orfea's voice: for each pair of phonemes A-B, espeak-ng says a carrier word
// in which A is followed by B, and the unit is cut from the middle of A to the middle of B.
// Every vowel of a carrier is stressed, so it keeps its full quality. A stop's middle is the
// moment its closure bursts: the closure stays with the unit before, the burst with the
// unit after. A pause ("_") is the silence before or after the utterance.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/sonira_mbrola/diphone_database.h"
#include "tools/recordings/signal.h"
#include "tools/recordings/voice.h"

namespace orfea_voice {

inline constexpr int kRate = 16000;
// Silence a unit holds on its pause side: half of the shortest pause.
inline constexpr double kHalfPauseMs = 25.0;

struct Pair {
  std::string left;
  std::string right;
  bool operator==(const Pair&) const = default;
};

// "a-k"; a pair of names of the phoneme set only.
std::optional<Pair> ParsePair(std::string_view text);
std::string PairName(const Pair& pair);
// Every pair of the phoneme set, the pause included.
std::vector<Pair> AllPairs();

bool IsStop(std::string_view phoneme);

// What espeak-ng is given to say ("[[t'ak'a]]" for a-k), and the phonemes it should say,
// where A and B are among them (nothing for a pause). Empty text for "_-_".
struct Carrier {
  std::string text;
  std::vector<std::string> phonemes;
  std::optional<std::size_t> left;
  std::optional<std::size_t> right;
};
Carrier CarrierOf(const Pair& pair);

// The carrier as said, at kRate, with silence added at both ends so that every cut lies
// within it; phoneme starts moved with the samples, pauses and the glides espeak-ng puts
// between phonemes (";" after an i before a vowel) left out.
struct Utterance {
  recordings::Signal samples;
  std::vector<recordings::PhonemeMark> phonemes;
  std::vector<std::size_t> ends;  // where each phoneme ends: the next mark, or the sound's end
  std::size_t soundEnd = 0;       // where the last phoneme ends
};
// Nothing when espeak-ng did not say the carrier's phonemes in order.
std::optional<Utterance> PrepareUtterance(const recordings::MarkedSpeech& speech, int rate,
                                          const Carrier& carrier);

// Where the pitch marks are anchored, in order: near each place a unit may be cut in a
// voiced sound, the time middle of a phoneme, or the last period of a voiced stop's
// murmur before it bursts.
// Each with the phoneme's name.
std::vector<std::pair<std::string, std::size_t>> CutAnchors(const Utterance& utterance, double basePeriod);

struct Cut {
  std::size_t begin = 0;
  std::size_t boundary = 0;  // where B starts
  std::size_t end = 0;       // one past the last sample
};
// Where the unit lies in the utterance; `marks` are the utterance's pitch marks, and a
// voiced end is moved onto one of them. Nothing when the places do not make a unit.
std::optional<Cut> CutPair(const Utterance& utterance, const Carrier& carrier,
                           const std::vector<sonira_mbrola::PitchMark>& marks, double basePeriod);

// The unit: its samples (full scale 1), boundary and the marks inside it.
struct Unit {
  Pair pair;
  recordings::Signal samples;
  std::size_t boundary = 0;
  std::vector<sonira_mbrola::PitchMark> marks;
};
Unit TakeUnit(const Pair& pair, const Utterance& utterance, const Cut& cut,
              const std::vector<sonira_mbrola::PitchMark>& marks);

// The "_-_" unit: silence on both sides, unvoiced marks at the base period.
Unit SilentUnit(double basePeriod);

}  // namespace orfea_voice
