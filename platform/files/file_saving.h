// Saving a file so that it is never left half written: the new content goes to a fresh file
// in the same folder, which takes the old one's place only once all of it is on the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

enum class SaveResult {
  Saved,
  CannotCreate,  // the folder does not exist or does not let us write in it
  WriteFailed,   // the disk filled up or failed; the old file is untouched
};

// Leftovers of saves cut short are removed from the folder each time it is saved into.
SaveResult SaveFileContents(const std::string& nativePath, std::string_view contents);

// Whether a file name is one a save writes before it takes the saved file's place: such files
// are never shown to the user.
bool IsSaveLeftover(std::string_view name);

// Pretends the disk has room for only `bytes` more bytes of saved files (nothing: no limit),
// so that sessions and tests can show what a full disk does.
void SimulateDiskSpace(std::optional<uint64_t> bytes);

}  // namespace platform
