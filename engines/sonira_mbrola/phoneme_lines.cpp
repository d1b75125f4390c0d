/*
 * Turns one line of text into a phoneme, a flush, nothing, or an error message. Comments are cut
 * at ";", NextField takes fields off the front one at a time, and Number rejects any number
 * outside its wide range; numbers inside it are then clamped to the synthesizer's limits.
 */
#include "engines/sonira_mbrola/phoneme_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engines/sonira_mbrola/diphone_database.h"

namespace sonira_mbrola {

namespace {

bool Blank(char c) { return c == ' ' || c == '\t'; }

// The next blank-separated field of `rest`, taken off it; empty at the end.
std::string_view NextField(std::string_view& rest) {
  std::size_t from = 0;
  while (from < rest.size() && Blank(rest[from])) ++from;
  std::size_t to = from;
  while (to < rest.size() && !Blank(rest[to])) ++to;
  const std::string_view field = rest.substr(from, to - from);
  rest.remove_prefix(to);
  return field;
}

// A finite, non-negative number no larger than `largest`, written in full.
std::optional<double> Number(std::string_view field, double largest) {
  double value = 0;
  // The field must be a number to its last character, so "50x" and an empty field are both
  // rejected.
  const auto [end, fault] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (fault != std::errc{} || end != field.data() + field.size() || !std::isfinite(value) || value < 0 ||
      value > largest)
    return std::nullopt;
  return value;
}

PhonemeLine Bad(std::string error) { return {LineKind::kBad, {}, std::move(error)}; }

}  // namespace

PhonemeLine ReadPhonemeLine(std::string_view line) {
  line = line.substr(0, line.find(';'));
  std::string_view rest = line;
  const std::string_view name = NextField(rest);
  // A blank or comment-only line yields kNothing.
  if (name.empty()) return {};
  const std::string_view duration = NextField(rest);
  // Only a "#" with nothing after it is a flush; "# 50" goes on as a phoneme named "#".
  if (name == "#" && duration.empty()) return {LineKind::kFlush, {}, {}};
  const std::string shown(line);
  if (name.size() > kLongestName) return Bad("phoneme name too long: " + shown);
  if (duration.empty()) return Bad("phoneme without a duration: " + shown);
  const auto milliseconds = Number(duration, kLargestDurationMs);
  if (!milliseconds) return Bad("bad duration: " + shown);
  PhonemeLine result{
      LineKind::kPhoneme, {std::string(name), std::min(*milliseconds, kLongestPhonemeMs), {}}, {}};
  // Fields are read in pairs. A position with no pitch after it makes the line bad, while "a 80 50
  // 120" gives one point at 50% and 120 Hz.
  for (std::string_view field = NextField(rest); !field.empty(); field = NextField(rest)) {
    const std::string_view hertzField = NextField(rest);
    const auto position = Number(field, kLargestPosition);
    const auto hertz = hertzField.empty() ? std::nullopt : Number(hertzField, kLargestPitch);
    if (!position || !hertz) return Bad("bad pitch point: " + shown);
    if (result.phoneme.pitch.size() == kMostPitchPoints) return Bad("too many pitch points: " + shown);
    result.phoneme.pitch.push_back(
        {std::min(*position, 100.0), std::clamp(*hertz, kLowestPitch, kHighestPitch)});
  }
  // The sort is stable, so points with equal positions keep their written order.
  std::stable_sort(result.phoneme.pitch.begin(), result.phoneme.pitch.end(),
                   [](const PitchPoint& a, const PitchPoint& b) { return a.position < b.position; });
  return result;
}

}  // namespace sonira_mbrola
