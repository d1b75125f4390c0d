// The phoneme lines the synthesizer takes: "name duration [position pitch]...", the
// duration in milliseconds, each pitch point at a percentage of the phoneme with its pitch
// in hertz, fields separated by blanks or tabs, ";" starting a comment, "#" alone asking
// for everything written so far to be spoken. CR or LF ends a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sonira_mbrola {

// Values are clamped to these, so that no line can ask for unbounded time or memory.
inline constexpr double kLongestPhonemeMs = 10000.0;
inline constexpr double kLowestPitch = 30.0;
inline constexpr double kHighestPitch = 1000.0;
// Beyond these a number is taken for a mistake, not for something to clamp.
inline constexpr double kLargestDurationMs = 1e6;
inline constexpr double kLargestPitch = 1e5;
inline constexpr double kLargestPosition = 1e4;
// Pitch points kept per phoneme; more in one line make it a bad line.
inline constexpr std::size_t kMostPitchPoints = 64;

struct PitchPoint {
  double position = 0;  // percent of the phoneme, 0 to 100
  double hertz = 0;
  bool operator==(const PitchPoint&) const = default;
};

struct Phoneme {
  std::string name;
  double milliseconds = 0;
  std::vector<PitchPoint> pitch;  // by position
  bool operator==(const Phoneme&) const = default;
};

enum class LineKind { kNothing, kPhoneme, kFlush, kBad };

struct PhonemeLine {
  LineKind kind = LineKind::kNothing;
  Phoneme phoneme;    // for kPhoneme
  std::string error;  // for kBad: what is wrong with the line
};

// One line, without its line end.
PhonemeLine ReadPhonemeLine(std::string_view line);

// Calls `take` with every line of `text`, including text after the last line end.
template <typename Take>
void ForEachLine(std::string_view text, Take&& take) {
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    take(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace sonira_mbrola
