// Orfea's synthesizer library and voice database replaced by what no voice can be: a damaged
// copy, a pipe, a device, a huge sparse file. The program starts as always, the built-in voice
// speaks, and it never holds much memory for them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/orfea_rules.h"
#include "session.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;

// A sanitizer's shadow memory dwarfs the program's own: measured only without one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif
constexpr long kMostMemoryKb = 64 * 1024;

const std::string kOurLibrary = std::filesystem::path(QUADRILO_BINARY).parent_path() / "libsonira-mbrola.so";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string PreparedVoice() {
  const char* root = std::getenv("SONIRA_ROOT");
  const char* home = std::getenv("HOME");
  const std::string folder = root != nullptr && *root != '\0'
                                 ? root
                                 : std::string(home != nullptr ? home : "") + "/.local/share/sonira";
  return ReadFile(folder + "/kirvas/orfeatts/br4");
}

uint64_t Le(const std::string& bytes, std::size_t at, int size) {
  uint64_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// Every bit of the library's machine code flipped: whatever of it runs, the loader's start-up
// code first, goes wrong.
std::string FlipCodeBits(std::string library) {
  const uint64_t sections = Le(library, 0x28, 8);
  const uint64_t entrySize = Le(library, 0x3A, 2);
  const uint64_t count = Le(library, 0x3C, 2);
  const uint64_t names = Le(library, sections + Le(library, 0x3E, 2) * entrySize + 0x18, 8);
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t header = sections + i * entrySize;
    if (std::strcmp(library.c_str() + names + Le(library, header, 4), ".text") != 0) continue;
    const uint64_t offset = Le(library, header + 0x18, 8);
    for (uint64_t at = offset; at < offset + Le(library, header + 0x20, 8); ++at)
      library[at] = static_cast<char>(~library[at]);
  }
  return library;
}

// Bits of the header and the first units' descriptions flipped.
std::string FlipTableBits(std::string voice) {
  for (std::size_t at = 0; at < voice.size() && at < 65536; at += 97)
    voice[at] = static_cast<char>(voice[at] ^ 0x10);
  return voice;
}

enum class Made { Unchanged, Damaged, Pipe, Device, Sparse };

// What stands at `path`, a file made of `contents` or something else; answers the path to
// name in the settings.
std::string Make(Made made, const std::string& path, const std::string& contents) {
  switch (made) {
    case Made::Unchanged:
    case Made::Damaged:
      std::ofstream(path, std::ios::binary) << contents;
      return path;
    case Made::Pipe:
      EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
      return path;
    case Made::Device:
      return "/dev/zero";
    case Made::Sparse:
      std::ofstream(path).close();
      std::filesystem::resize_file(path, std::uintmax_t{3} << 30);
      return path;
  }
  return path;
}

TEST(OrfeaLibraryTrial, WhatCannotBeALibraryOrAVoiceLeavesTheBuiltInVoiceSpeaking) {
  const std::string library = ReadFile(kOurLibrary);
  const std::string voice = PreparedVoice();
  ASSERT_FALSE(library.empty()) << kOurLibrary;
  ASSERT_FALSE(voice.empty()) << "no voice: prepare the data folder first (make data)";
  struct Case {
    const char* name;
    Made library, database;
  };
  const Case cases[] = {
      {"both as they are", Made::Unchanged, Made::Unchanged},
      {"a library with its code's bits flipped", Made::Damaged, Made::Unchanged},
      {"a pipe as the library", Made::Pipe, Made::Unchanged},
      {"/dev/zero as the library", Made::Device, Made::Unchanged},
      {"a sparse 3 GiB library", Made::Sparse, Made::Unchanged},
      {"a database with bits flipped", Made::Unchanged, Made::Damaged},
      {"a pipe as the database", Made::Unchanged, Made::Pipe},
      {"/dev/zero as the database", Made::Unchanged, Made::Device},
      {"a sparse 3 GiB database", Made::Unchanged, Made::Sparse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionSandbox sandbox;
    const std::string libraryPath = Make(c.library, sandbox.directory() + "/libsynth.so",
                                         c.library == Made::Damaged ? FlipCodeBits(library) : library);
    const std::string databasePath = Make(c.database, sandbox.directory() + "/voz",
                                          c.database == Made::Damaged ? FlipTableBits(voice) : voice);
    sandbox.WriteSystemConfig(
        "[TRADUTOR]\r\nSAPI=S\r\n[SERVFALA]\r\nTIPOSAPI=3\r\n[ORFEATTS]\r\nBIBLIOTECA=" + libraryPath +
        "\r\nMBROLA_DB=" + databasePath + "\r\n");
    std::filesystem::create_directories(sandbox.directory() + "/root/kirvas/orfeatts");
    orfea_fixture::WriteRules(sandbox.directory() + "/root/kirvas/orfeatts");
    const SessionResult result = sandbox.Run("<Esc>");
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    if (c.library == Made::Unchanged && c.database == Made::Unchanged) {
      EXPECT_THAT(result.soundLog, Contains(StartsWith("engine Op")));
    } else {
      EXPECT_THAT(result.soundLog, Contains(StartsWith("speak Op")));
      EXPECT_THAT(result.soundLog, Not(Contains(StartsWith("engine "))));
    }
    // The largest of this test's sessions so far: ctest runs each test in a process of its own.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    if (kMemoryMeasured) {
      EXPECT_LT(usage.ru_maxrss, kMostMemoryKb);
    }
  }
}

}  // namespace
