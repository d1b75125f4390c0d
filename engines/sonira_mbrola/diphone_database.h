// The voice database of our MBROLA-compatible synthesizer: diphones, each cut from the
// middle of one phoneme to the middle of the next, with the pitch marks TD-PSOLA needs.
//
// The file, all numbers little-endian:
//   header, 32 bytes: "SNRDIPH1", sample rate, base pitch (Hz, the pitch the units were
//     spoken at), unit count, mark count, sample count, 0 (reserved);
//   units, 32 bytes each, sorted by their names compared without regard to case: left and
//     right phoneme names (zero-padded, 1 to 3 characters each, 4 bytes each), first
//     sample, sample count, boundary (where the right phoneme starts, from the unit's
//     start), first mark, mark count, 0 (reserved);
//   marks, 4 bytes each: a pitch mark's place from its unit's start in the low 31 bits,
//     the top bit set when the sound there is voiced; increasing within a unit;
//   samples, 16-bit signed.
// A unit's marks lie within it, its boundary within it, and its samples within the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sonira_mbrola {

inline constexpr char kMagic[8] = {'S', 'N', 'R', 'D', 'I', 'P', 'H', '1'};
inline constexpr std::size_t kHeaderBytes = 32;
inline constexpr std::size_t kUnitBytes = 32;
inline constexpr std::size_t kLongestName = 3;
inline constexpr uint32_t kVoicedBit = 0x80000000u;
// Bounds a database must keep, so that a damaged file cannot ask for absurd memory.
inline constexpr uint32_t kMostUnits = 65536;
inline constexpr uint32_t kLongestUnit = 16000 * 4;
inline constexpr std::size_t kLargestFile = std::size_t{512} << 20;

struct PitchMark {
  uint32_t at = 0;  // from the unit's start
  bool voiced = false;
  bool operator==(const PitchMark&) const = default;
};

struct Diphone {
  std::string left;
  std::string right;
  std::vector<int16_t> samples;
  uint32_t boundary = 0;
  std::vector<PitchMark> marks;
  bool operator==(const Diphone&) const = default;
};

struct Database {
  uint32_t sampleRate = 16000;
  uint32_t basePitch = 120;
  std::vector<Diphone> units;  // sorted as in the file

  // The unit joining `left` to `right` (names compared without regard to case), or null.
  const Diphone* find(std::string_view left, std::string_view right) const;
};

// Names are compared without regard to case, as the pair list is.
bool SameName(std::string_view a, std::string_view b);
// True when `a` sorts before `b` the way a database's units are kept.
bool UnitBefore(const Diphone& a, const Diphone& b);

// The file's bytes; the units are sorted first. Empty, with the reason in `error`, when a
// unit breaks the rules above or two units share their names.
std::vector<uint8_t> EncodeDatabase(Database database, std::string& error);

// Nothing, with the reason in `error`, unless the bytes are a whole and sound database.
std::optional<Database> DecodeDatabase(std::span<const uint8_t> bytes, std::string& error);

// Reads and decodes a file.
std::optional<Database> LoadDatabase(const std::string& path, std::string& error);

}  // namespace sonira_mbrola
