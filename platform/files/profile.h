// Reading profile files ("[SECTION]" headers and "KEY=value" lines).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of `key` in `section` of the profile file at `nativePath`, or nothing when
// the file, the section or the key is missing. Section and key names compare without
// regard to case; values are Windows-1252 and at most 254 characters.
std::optional<std::string> ReadProfileValue(const std::string& nativePath, std::string_view section,
                                            std::string_view key);

// How many times a profile file was read: each file is read again only after it changed.
std::size_t ProfileFilesRead();

}  // namespace platform
