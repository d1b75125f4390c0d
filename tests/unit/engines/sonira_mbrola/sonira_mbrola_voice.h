// A small voice database made in memory for the synthesizer's tests, fuzz target and
// benchmark: every pair of a few phonemes, each half of a unit a few periods of its
// phoneme at the base pitch, with exact pitch marks.
//   vowels "a" "e" "i" "o" and "m": glottal-pulse-like periods (a decaying resonance at
//     the phoneme's own frequency, started by each pulse), marks at the pulses, voiced;
//   "s": noise, unvoiced marks every base period;
//   "_": silence, unvoiced marks.
// Each half's loudness depends on the unit, so that a phoneme's two units never match at
// their join.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "engines/sonira_mbrola/diphone_database.h"

namespace sonira_mbrola_test {

inline constexpr uint32_t kRate = 16000;
inline constexpr uint32_t kBasePitch = 100;
inline constexpr int kPeriod = kRate / kBasePitch;
inline constexpr int kPeriodsPerHalf = 5;

struct VoiceSound {
  const char* name;
  double resonance;  // Hz; 0 for noise, negative for silence
};

inline const std::vector<VoiceSound>& VoiceSounds() {
  static const std::vector<VoiceSound> sounds = {{"a", 750}, {"e", 500}, {"i", 320}, {"o", 450},
                                                 {"m", 250}, {"s", 0},   {"_", -1}};
  return sounds;
}

// Half a unit of `sound`, with its marks from `offset` on.
inline void AppendHalf(sonira_mbrola::Diphone& unit, const VoiceSound& sound, double loudness,
                       uint32_t& seed) {
  const auto offset = static_cast<uint32_t>(unit.samples.size());
  for (int period = 0; period < kPeriodsPerHalf; ++period) {
    unit.marks.push_back({offset + static_cast<uint32_t>(period * kPeriod), sound.resonance > 0});
    for (int n = 0; n < kPeriod; ++n) {
      double value = 0;
      if (sound.resonance > 0) {
        value = std::exp(-n / 30.0) * std::sin(2 * std::numbers::pi * sound.resonance * n / kRate);
      } else if (sound.resonance == 0) {
        seed = seed * 1664525u + 1013904223u;
        value = static_cast<double>(seed >> 8) / (1u << 24) * 2 - 1;
      }
      unit.samples.push_back(static_cast<int16_t>(std::lround(value * loudness)));
    }
  }
}

// Every pair of the sounds above except those named in `leftOut` ("a-o" ...).
inline sonira_mbrola::Database MakeVoice(const std::vector<std::string>& leftOut = {}) {
  sonira_mbrola::Database database;
  database.sampleRate = kRate;
  database.basePitch = kBasePitch;
  uint32_t seed = 12345;
  int serial = 0;
  for (const VoiceSound& left : VoiceSounds()) {
    for (const VoiceSound& right : VoiceSounds()) {
      const std::string name = std::string(left.name) + "-" + right.name;
      bool skipped = false;
      for (const std::string& out : leftOut) skipped = skipped || out == name;
      if (skipped) continue;
      sonira_mbrola::Diphone unit;
      unit.left = left.name;
      unit.right = right.name;
      ++serial;
      AppendHalf(unit, left, 6000 + 700 * (serial % 7), seed);
      unit.boundary = static_cast<uint32_t>(unit.samples.size());
      AppendHalf(unit, right, 6000 + 500 * (serial % 5), seed);
      database.units.push_back(std::move(unit));
    }
  }
  std::sort(database.units.begin(), database.units.end(), sonira_mbrola::UnitBefore);
  return database;
}

}  // namespace sonira_mbrola_test
