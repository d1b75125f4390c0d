// Speaks units with espeak-ng's Brazilian Portuguese voice and cuts them out of a carrier
// word. A unit that starts with a consonant follows a short neutral vowel, as inside a
// word. A unit with a vowel is stressed and followed by a stop, whose closure ends the
// vowel as in the middle of a word; a lone consonant is followed by a tap, which releases
// a stop as before the r of "pra". All units are said on one steady pitch, so that they
// do not jump where they meet, and kept from the start of their first phoneme (a stop
// with its closure) to the start of the carrier's consonant, without the silence before
// it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/recordings/signal.h"
#include "tools/recordings/voice.h"
#include "tools/voice/alphabet.h"

namespace voice {

// The espeak-ng text that says a unit inside its carrier word.
std::string CarrierText(const Pronunciation& unit);

// Where the unit lies among the phonemes of its carrier utterance: after the leading
// pauses and `before` phonemes, up to the last phoneme named `carrierStart`.
struct UnitMarks {
  std::size_t first = 0;
  std::size_t end = 0;
};
std::optional<UnitMarks> FindUnitMarks(std::span<const recordings::PhonemeMark> marks, std::size_t before,
                                       std::string_view carrierStart);

// The loudness of the loudest 50 ms of a signal (RMS).
double LoudestRms(const recordings::Signal& signal, int rate);

class Renderer {
 public:
  // Nothing, with the reason in `error`, when espeak-ng cannot be started. Units are said
  // at `wordsPerMinute`: a faster rate makes shorter units, for a faster voice.
  static std::unique_ptr<Renderer> Open(int wordsPerMinute, std::string& error);

  // The unit's samples, 11025 Hz, 8-bit unsigned. Every unit with a vowel is brought to
  // the same loudness at its loudest; a lone consonant keeps the loudness it has next to
  // a vowel. Empty when espeak-ng said nothing usable.
  std::vector<uint8_t> Render(const Pronunciation& unit);

  // The unit as cut, before the levels.
  recordings::Signal RenderSignal(const Pronunciation& unit);

 private:
  Renderer(std::unique_ptr<recordings::Voice> voice, int wordsPerMinute)
      : voice_(std::move(voice)), wordsPerMinute_(wordsPerMinute) {}
  std::unique_ptr<recordings::Voice> voice_;
  int wordsPerMinute_;
  double consonantGain_ = 1.0;
};

}  // namespace voice
