// Pitch marks of speech said on one steady pitch: in voiced stretches one mark per period,
// in unvoiced stretches marks at the base period with the voiced bit clear. A voiced
// stretch's marks start from anchors (where units are cut, each at the same place of its
// phoneme's period in every utterance); between anchors they are spread evenly, a whole
// number of periods apart, as the pitch does not move.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <span>
#include <vector>

#include "engines/sonira_mbrola/diphone_database.h"
#include "tools/recordings/signal.h"

namespace orfea_voice {

// The period (in samples, within ±25 % of `basePeriod`) of the stretch of `signal` centred
// on `at`, by normalised autocorrelation over two base periods; nothing where the sound is
// too quiet or not periodic enough to be voiced, there or in the period centred on `at`.
std::optional<double> LocalPeriod(const recordings::Signal& signal, std::size_t at, double basePeriod);

// Places in each phoneme's period: the first time a phoneme is met, the peak of the energy of
// its period (the voice's pulse) near the place asked for; after that, the place whose two
// periods around it are most like that first one's, so every cut of a phoneme falls at
// the same point of its period and units meet in phase.
class PhaseReferences {
 public:
  std::size_t Align(const std::string& phoneme, const recordings::Signal& signal, std::size_t near,
                    double basePeriod);

 private:
  std::map<std::string, recordings::Signal> references_;
};

// Marks over the whole signal, strictly increasing; a mark on each anchor (increasing)
// that lies in a voiced stretch, else on the energy peak (the pulse) of the stretch's middle period.
std::vector<sonira_mbrola::PitchMark> FindPitchMarks(const recordings::Signal& signal, double basePeriod,
                                                     std::span<const std::size_t> anchors);

// espeak-ng's voice may alternate, period by period, between two slightly different
// pulses; a synthesizer that takes every other period then sounds an octave below the pitch
// asked for. Every voiced period between two voiced neighbours (marks apart by the base
// period, within 20 %) becomes half itself and a quarter each of its neighbours, sample by
// sample from the marks: what repeats every period stays, what alternates cancels.
void EvenOutPeriods(recordings::Signal& signal, std::span<const sonira_mbrola::PitchMark> marks, double basePeriod);

// The pitch of a stretch of steady voiced sound, in Hz: the period that repeats best
// between `lowest` and `highest` Hz, over the middle of the signal. 0 when none does.
double MeasurePitch(const recordings::Signal& signal, int rate, double lowest, double highest);

}  // namespace orfea_voice
