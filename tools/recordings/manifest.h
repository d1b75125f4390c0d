// The record of the files the generator wrote into the data folder, so that a file the
// user replaced is never overwritten or removed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace recordings {

inline constexpr std::string_view kManifestName = ".sonira-generated";

struct ManifestEntry {
  uint64_t size = 0;
  uint64_t checksum = 0;
  bool operator==(const ManifestEntry&) const = default;
};

struct Manifest {
  std::string stamp;                           // inputs of the last complete run
  std::map<std::string, ManifestEntry> files;  // path below the data root -> what was written
};

// FNV-1a, 64 bits.
uint64_t Checksum(std::span<const uint8_t> bytes);
uint64_t Checksum(std::string_view text);
ManifestEntry EntryOf(std::span<const uint8_t> content);

// An empty manifest when the file is missing or unreadable; malformed lines are skipped.
Manifest ReadManifest(const std::filesystem::path& file);
// `writer` names the program in the file's heading.
bool WriteManifest(const std::filesystem::path& file, const Manifest& manifest,
                   std::string_view writer = "sonira-recordings");

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::filesystem::path& file);
// Writes a temporary file beside the target and renames it over the target.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> content);

enum class Placement { kWritten, kAlreadyCurrent, kKeptUsers, kFailed };

// Puts `content` at root/relative unless a user's file is there. The file is written when
// it is missing or is still exactly what `previous` records; a file that already holds
// `content` is left as it is. What is now the generator's own is recorded in `next`.
Placement PlaceFile(const std::filesystem::path& root, const std::string& relative,
                    std::span<const uint8_t> content, const Manifest& previous, Manifest& next);

// Whether something is at root/relative that `previous` does not record as the generator's
// own: the user's file, never to be replaced.
bool IsUsersFile(const std::filesystem::path& root, const std::string& relative, const Manifest& previous);

enum class Removal { kRemoved, kKeptUsers, kAbsent };

// Removes root/relative if it is still exactly what `previous` records.
Removal RemoveGenerated(const std::filesystem::path& root, const std::string& relative,
                        const Manifest& previous);

}  // namespace recordings
