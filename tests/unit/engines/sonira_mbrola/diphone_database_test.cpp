/*
 * Checks the diphone database's binary form: encoding sorts the units and they read back equal,
 * lookup ignores letter case, invalid units are refused when encoding, and damaged bytes are
 * refused when decoding. Every test starts from the same four-unit Sample, and the decoding test
 * spoils its encoding at fixed offsets past kHeaderBytes.
 */
#include "engines/sonira_mbrola/diphone_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace sonira_mbrola {
namespace {

Diphone Unit(std::string left, std::string right, std::size_t length, uint32_t boundary,
             std::vector<PitchMark> marks = {}) {
  Diphone unit{std::move(left), std::move(right), std::vector<int16_t>(length), boundary, std::move(marks)};
  // Sample values change with the index and wrap into the int16 range, so reordered or cut samples
  // no longer compare equal.
  for (std::size_t i = 0; i < length; ++i) unit.samples[i] = static_cast<int16_t>(i * 997 - 30000);
  return unit;
}

Database Sample() {
  Database database;
  database.basePitch = 110;
  // The units are listed out of order and mix letter case, so the encoder's sort and the
  // case-blind lookup are both observable; boundary 0 and a one-sample unit cover edge cases.
  database.units = {Unit("_", "a", 300, 120, {{10, false}, {150, true}, {295, true}}), Unit("a", "_", 200, 90),
                    Unit("A", "nh", 64, 0, {{0, true}}), Unit("s2", "x", 1, 1)};
  return database;
}

TEST(DiphoneDatabaseTest, WhatIsWrittenReadsBackSortedAndFoundWithoutRegardToCase) {
  std::string error;
  const std::vector<uint8_t> bytes = EncodeDatabase(Sample(), error);
  ASSERT_FALSE(bytes.empty()) << error;
  const std::optional<Database> read = DecodeDatabase(bytes, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->basePitch, 110u);
  // Sample sets no sample rate, yet 16000 reads back.
  EXPECT_EQ(read->sampleRate, 16000u);
  ASSERT_EQ(read->units.size(), 4u);
  EXPECT_TRUE(std::is_sorted(read->units.begin(), read->units.end(), UnitBefore));
  Database sorted = Sample();
  std::sort(sorted.units.begin(), sorted.units.end(), UnitBefore);
  EXPECT_EQ(read->units, sorted.units);
  // "_","A" finds the unit _/a. Order matters, so x/s2 is absent, and a/n does not match a/nh by
  // prefix.
  ASSERT_NE(read->find("_", "A"), nullptr);
  EXPECT_EQ(read->find("_", "A")->marks.size(), 3u);
  ASSERT_NE(read->find("a", "NH"), nullptr);
  EXPECT_EQ(read->find("S2", "x")->boundary, 1u);
  EXPECT_EQ(read->find("x", "s2"), nullptr);
  EXPECT_EQ(read->find("a", "n"), nullptr);
}

TEST(DiphoneDatabaseTest, UnitsThatCannotBeStoredAreRefused) {
  const struct {
    const char* what;
    std::function<void(Database&)> spoil;
  } cases[] = {
      {"a name too long", [](Database& d) { d.units[0].left = "abcd"; }},
      {"an empty name", [](Database& d) { d.units[0].right.clear(); }},
      {"no samples", [](Database& d) { d.units[1].samples.clear(); }},
      {"the boundary beyond the end", [](Database& d) { d.units[1].boundary = 201; }},
      {"a mark beyond the end", [](Database& d) { d.units[0].marks.back().at = 300; }},
      {"marks out of order", [](Database& d) { d.units[0].marks[1].at = 10; }},
      {"the same pair twice", [](Database& d) { d.units[3].left = "a"; d.units[3].right = "_"; }},
  };
  // Each spoil applies to a fresh Sample; encoding must return no bytes and must set an error.
  for (const auto& c : cases) {
    Database database = Sample();
    c.spoil(database);
    std::string error;
    EXPECT_TRUE(EncodeDatabase(database, error).empty()) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(DiphoneDatabaseTest, DamagedFilesAreRefused) {
  std::string error;
  const std::vector<uint8_t> good = EncodeDatabase(Sample(), error);
  const auto poke32 = [](std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
    // Writes value in little-endian order at offset at.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
  };
  const struct {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> spoil;
  } cases[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"another magic", [](std::vector<uint8_t>& b) { b[7] = '2'; }},
      {"cut short", [](std::vector<uint8_t>& b) { b.pop_back(); }},
      {"a byte too many", [](std::vector<uint8_t>& b) { b.push_back(0); }},
      {"a huge unit count", [&](std::vector<uint8_t>& b) { poke32(b, 16, 0xFFFFFFFF); }},
      {"no sample rate", [&](std::vector<uint8_t>& b) { poke32(b, 8, 0); }},
      {"a unit beyond the samples", [&](std::vector<uint8_t>& b) { poke32(b, kHeaderBytes + 8, 1000); }},
      {"a unit's marks beyond the marks", [&](std::vector<uint8_t>& b) { poke32(b, kHeaderBytes + 24, 99); }},
      {"a boundary beyond its unit", [&](std::vector<uint8_t>& b) { poke32(b, kHeaderBytes + 16, 5000); }},
      {"units out of order", [&](std::vector<uint8_t>& b) { b[kHeaderBytes] = 'z'; }},
  };
  // Each case spoils its own copy of the good encoding, which must then fail to decode.
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes = good;
    c.spoil(bytes);
    EXPECT_FALSE(DecodeDatabase(bytes, error)) << c.what;
  }
  // A path that does not exist fails to load.
  EXPECT_FALSE(LoadDatabase("/nonexistent/br4", error));
}

}  // namespace
}  // namespace sonira_mbrola
