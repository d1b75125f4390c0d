// TD-PSOLA synthesis from a diphone database: phonemes in, 16-bit samples out at the
// database's rate or another asked for (the units are then read at that rate, filtered).
//
// Each phoneme of d ms takes round(end) - round(start) samples of an utterance's exact
// time line, so lengths never drift. Its first part comes from the diphone joining it to
// the phoneme before (that unit's right part), its second from the diphone joining it to
// the phoneme after (the left part), each stretched in proportion to the database's
// lengths; the utterance's ends pair with "_", the silence. The pitch curve runs straight
// between the pitch points of successive phonemes and holds the first and last ones.
//
// Output pitch marks follow the curve where the unit is voiced and the base pitch's
// spacing where it is not. At each, a Hann-windowed grain of the unit around the nearest
// analysis mark (the exact mapped place where unvoiced, so noise never repeats) is added;
// neighbouring grains overlap, also across units, so joins have no step.
//
// Samples are made as they are read, and only where the phonemes and pitch points already
// written fix them: a phoneme's samples wait for the phoneme after it and for a pitch point
// past them, or for a flush. Memory stays bounded by what is written and not yet read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "engines/sonira_mbrola/diphone_database.h"
#include "engines/sonira_mbrola/phoneme_lines.h"

namespace sonira_mbrola {

inline constexpr const char* kSilence = "_";
// Audio written past the last pitch point before the pitch is taken as held there, so that
// lines without pitch points still come out before a flush.
inline constexpr double kLongestPitchWaitSeconds = 20.0;

// A phoneme on the output time line, in samples from the synthesizer's start.
struct PlacedPhoneme {
  std::string name;
  int64_t start = 0;
  int64_t split = 0;  // where the unit into it gives way to the unit out of it
  int64_t end = 0;
  const Diphone* into = nullptr;  // right part covers [start, split); null: silence
  const Diphone* out = nullptr;   // left part covers [split, end); null: silence
  bool closed = false;            // the phoneme after it is known, or the utterance ended
};

struct PitchTarget {
  double at = 0;  // samples
  double hertz = 0;
  uint64_t utterance = 0;
};

struct Synthesizer {
  const Database* database = nullptr;
  double volume = 1.0;
  // Samples per second made, and asked for by SetOutputRate.
  double outputRate = 16000;
  double wantedRate = 16000;

  // Writing: the utterance being written and the exact time, in samples, at its end.
  double clock = 0;
  uint64_t writing = 0;
  bool writingHasPhonemes = false;     // then the last of `phonemes` is its last, not yet closed
  std::deque<PlacedPhoneme> phonemes;  // from the one under the next mark on
  std::deque<PitchTarget> pitch;       // from the last one at or before the next mark on
  std::deque<int64_t> utteranceEnds;   // of the flushed utterances not yet made, in order

  // Making: output pitch marks of utterance `making`. The mark before `mark` and `mark`
  // bound the grain at `mark`, which is made once the mark after it is known.
  uint64_t making = 0;
  int64_t markBefore = 0;
  int64_t mark = 0;
  double markExact = 0;
  bool markIsReal = false;  // false at the start and the end of an utterance

  // Samples from `outputStart` on, summed grains; those before `finalEnd` are complete.
  std::vector<float> output;
  int64_t outputStart = 0;
  int64_t finalEnd = 0;
};

// Empty, over this database (kept by the caller while the synthesizer uses it).
void StartSynthesizer(Synthesizer& synthesizer, const Database* database);
// Drops everything written and not yet read; the database and volume stay.
void ResetSynthesizer(Synthesizer& synthesizer);

// Output samples per second from the next utterance begun after everything before it was
// made (at once when nothing is waiting); durations and pitch stay as written.
void SetOutputRate(Synthesizer& synthesizer, double rate);

// Queues a phoneme. Appends to `missing` the pairs ("a-b") the database lacks that it
// made known; their stretch of the phonemes is silent, faded in and out.
void AddPhoneme(Synthesizer& synthesizer, const Phoneme& phoneme, std::vector<std::string>& missing);
// Ends the utterance: all of it can now be read.
void FlushSynthesizer(Synthesizer& synthesizer, std::vector<std::string>& missing);

// Up to `samples.size()` samples; how many were ready.
std::size_t ReadSamples(Synthesizer& synthesizer, std::span<int16_t> samples);

}  // namespace sonira_mbrola
