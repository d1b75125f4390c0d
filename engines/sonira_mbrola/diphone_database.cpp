/*
 * Writes a diphone voice as one little-endian binary image and reads it back. EncodeDatabase sorts
 * and checks the units, then writes a header, one fixed-size record per unit, all pitch marks and
 * all 16-bit samples, each in unit order. DecodeDatabase checks that the header's counts add up
 * exactly to the file size and rebuilds each unit from its record's offsets into the mark and
 * sample areas, applying the same unit checks. Units are ordered by left and then right name
 * without ASCII case, and Database::find's binary search depends on that order.
 */
#include "engines/sonira_mbrola/diphone_database.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sonira_mbrola {

namespace {

// Only ASCII A–Z are folded, so names compare without case only in ASCII.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// When one name is a prefix of the other, the shorter comes first: "a" sorts before "aa".
int CompareNames(std::string_view a, std::string_view b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]) ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareUnit(const Diphone& unit, std::string_view left, std::string_view right) {
  const int first = CompareNames(unit.left, left);
  return first != 0 ? first : CompareNames(unit.right, right);
}

// A good name has 1 to kLongestName characters, each printable ASCII other than space.
bool GoodName(std::string_view name) {
  if (name.empty() || name.size() > kLongestName) return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c > ' ' && c < 127; });
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes exactly four bytes, zero-padded, and cuts a longer name. GetName stops at the first zero
// byte.
void PutName(std::vector<uint8_t>& out, std::string_view name) {
  for (std::size_t i = 0; i < 4; ++i) out.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
}

// The caller must make sure four bytes exist at `at`.
uint32_t Get32(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

std::string GetName(std::span<const uint8_t> bytes, std::size_t at) {
  std::string name;
  for (std::size_t i = 0; i < 4 && bytes[at + i] != 0; ++i) name.push_back(static_cast<char>(bytes[at + i]));
  return name;
}

// Why a unit cannot be stored, or empty.
std::string UnitFault(const Diphone& unit) {
  if (!GoodName(unit.left) || !GoodName(unit.right)) return "a unit has a bad phoneme name";
  const std::string name = unit.left + "-" + unit.right;
  if (unit.samples.empty() || unit.samples.size() > kLongestUnit) return "unit " + name + " has a bad length";
  if (unit.boundary > unit.samples.size()) return "unit " + name + " has its boundary outside it";
  for (std::size_t i = 0; i < unit.marks.size(); ++i) {
    if (unit.marks[i].at >= unit.samples.size() || (i > 0 && unit.marks[i].at <= unit.marks[i - 1].at))
      return "unit " + name + " has a pitch mark out of place";
  }
  return {};
}

}  // namespace

bool SameName(std::string_view a, std::string_view b) { return CompareNames(a, b) == 0; }

bool UnitBefore(const Diphone& a, const Diphone& b) { return CompareUnit(a, b.left, b.right) < 0; }

const Diphone* Database::find(std::string_view left, std::string_view right) const {
  // The value 0 is only a placeholder: the comparator ignores it and compares each unit with the
  // (left, right) key.
  auto at = std::lower_bound(units.begin(), units.end(), 0, [&](const Diphone& unit, int) {
    return CompareUnit(unit, left, right) < 0;
  });
  return at != units.end() && CompareUnit(*at, left, right) == 0 ? &*at : nullptr;
}

std::vector<uint8_t> EncodeDatabase(Database database, std::string& error) {
  // The database is taken by value, so sorting leaves the caller's units in their order.
  std::sort(database.units.begin(), database.units.end(), UnitBefore);
  if (database.units.size() > kMostUnits) {
    error = "too many units";
    return {};
  }
  uint64_t marks = 0;
  uint64_t samples = 0;
  for (std::size_t i = 0; i < database.units.size(); ++i) {
    const Diphone& unit = database.units[i];
    if (error = UnitFault(unit); !error.empty()) return {};
    // After sorting, units that do not strictly increase name the same pair in some letter case,
    // such as "A-b" and "a-B".
    if (i > 0 && !UnitBefore(database.units[i - 1], unit)) {
      error = "unit " + unit.left + "-" + unit.right + " is there twice";
      return {};
    }
    marks += unit.marks.size();
    samples += unit.samples.size();
  }
  // Keeps the byte sizes of the sample area (2 bytes each) and the mark area (4 bytes each) within
  // 32 bits.
  if (database.sampleRate == 0 || samples > UINT32_MAX / 2 || marks > UINT32_MAX / 4) {
    error = "the database is too large or has no sample rate";
    return {};
  }
  std::vector<uint8_t> out(std::begin(kMagic), std::end(kMagic));
  // Sample rate, base pitch, unit count, mark count and sample count, followed by a zero word;
  // DecodeDatabase reads them at offsets 8 to 24.
  for (uint64_t value : {uint64_t{database.sampleRate}, uint64_t{database.basePitch},
                         uint64_t{database.units.size()}, marks, samples, uint64_t{0}})
    Put32(out, static_cast<uint32_t>(value));
  uint32_t firstSample = 0;
  uint32_t firstMark = 0;
  for (const Diphone& unit : database.units) {
    PutName(out, unit.left);
    PutName(out, unit.right);
    // Each record's first sample and first mark are running totals, so units of 300 and 200
    // samples start at samples 0 and 300.
    for (uint32_t value : {firstSample, static_cast<uint32_t>(unit.samples.size()), unit.boundary, firstMark,
                           static_cast<uint32_t>(unit.marks.size()), uint32_t{0}})
      Put32(out, value);
    firstSample += static_cast<uint32_t>(unit.samples.size());
    firstMark += static_cast<uint32_t>(unit.marks.size());
  }
  for (const Diphone& unit : database.units) {
    // The voiced flag shares the 32-bit word with the position, in kVoicedBit.
    for (const PitchMark& mark : unit.marks) Put32(out, mark.at | (mark.voiced ? kVoicedBit : 0));
  }
  for (const Diphone& unit : database.units) {
    for (int16_t sample : unit.samples) {
      // Each sample is written as its two's-complement 16-bit pattern, low byte first.
      const auto value = static_cast<uint16_t>(sample);
      out.push_back(static_cast<uint8_t>(value));
      out.push_back(static_cast<uint8_t>(value >> 8));
    }
  }
  return out;
}

std::optional<Database> DecodeDatabase(std::span<const uint8_t> bytes, std::string& error) {
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a voice database";
    return std::nullopt;
  }
  Database database;
  database.sampleRate = Get32(bytes, 8);
  database.basePitch = Get32(bytes, 12);
  const uint64_t unitCount = Get32(bytes, 16);
  const uint64_t markCount = Get32(bytes, 20);
  const uint64_t sampleCount = Get32(bytes, 24);
  // The areas follow each other with no gap: marks directly after the unit records, samples
  // directly after the marks. Counts are widened to 64 bits, so these sums cannot wrap.
  const uint64_t marksAt = kHeaderBytes + unitCount * kUnitBytes;
  const uint64_t samplesAt = marksAt + markCount * 4;
  // The samples must end exactly at the file's end. A sample rate above 96000, or a base pitch of
  // 0 or above 1000, is also refused.
  if (unitCount > kMostUnits || samplesAt + sampleCount * 2 != bytes.size() || database.sampleRate == 0 ||
      database.sampleRate > 96000 || database.basePitch == 0 || database.basePitch > 1000) {
    error = "the voice database is damaged";
    return std::nullopt;
  }
  database.units.resize(unitCount);
  for (uint64_t i = 0; i < unitCount; ++i) {
    const std::size_t at = kHeaderBytes + i * kUnitBytes;
    Diphone& unit = database.units[i];
    unit.left = GetName(bytes, at);
    unit.right = GetName(bytes, at + 4);
    const uint64_t firstSample = Get32(bytes, at + 8);
    const uint64_t length = Get32(bytes, at + 12);
    unit.boundary = Get32(bytes, at + 16);
    const uint64_t firstMark = Get32(bytes, at + 20);
    const uint64_t marks = Get32(bytes, at + 24);
    // Each unit's ranges must lie inside the mark and sample areas given in the header.
    if (firstSample + length > sampleCount || firstMark + marks > markCount || length > kLongestUnit) {
      error = "the voice database is damaged";
      return std::nullopt;
    }
    unit.samples.resize(length);
    for (uint64_t s = 0; s < length; ++s) {
      const std::size_t from = samplesAt + (firstSample + s) * 2;
      unit.samples[s] = static_cast<int16_t>(static_cast<uint16_t>(bytes[from] | bytes[from + 1] << 8));
    }
    unit.marks.resize(marks);
    for (uint64_t m = 0; m < marks; ++m) {
      const uint32_t value = Get32(bytes, marksAt + (firstMark + m) * 4);
      unit.marks[m] = {value & ~kVoicedBit, (value & kVoicedBit) != 0};
    }
    std::string fault = UnitFault(unit);
    // Comparing each unit with the one before refuses units that are out of order or repeated,
    // which keeps find's binary search valid.
    if (fault.empty() && i > 0 && !UnitBefore(database.units[i - 1], unit)) fault = "units out of order";
    if (!fault.empty()) {
      error = "the voice database is damaged: " + fault;
      return std::nullopt;
    }
  }
  return database;
}

std::optional<Database> LoadDatabase(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "the voice database " + path + " cannot be opened";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  std::size_t got = 0;
  // Reading stops once more than kLargestFile bytes are held, so at most one chunk past the limit
  // is read.
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= kLargestFile)
    bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  // Size is checked before read errors, so a file that is too large reports size even if a read
  // also failed.
  if (bytes.size() > kLargestFile) {
    error = "the voice database " + path + " is too large";
    return std::nullopt;
  }
  if (failed) {
    error = "the voice database " + path + " cannot be read";
    return std::nullopt;
  }
  return DecodeDatabase(bytes, error);
}

}  // namespace sonira_mbrola
