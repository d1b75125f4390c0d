// Listing a folder the way the program's file dialogs expect one: Windows-1252 long names,
// 8.3 short names, DOS attribute bits, 32-bit sizes and packed DOS times, and wildcard
// patterns matched with the DOS rules.
//
// Short names: the file system has none, so each entry gets one derived from its long name
// and unique within its folder. Leading dots are dropped; the rest splits at its last dot
// into base and extension. Letters are raised, accented letters become plain ones (Ç to C),
// spaces and further dots are dropped, "+,;=[]" and every other character an 8.3 name cannot
// hold become "_", and an empty base becomes "_". A name changed only in letter case, with a
// base of at most 8 and an extension of at most 3 characters, keeps that form. Any other name
// takes its base cut to 8 - length("~N") characters, "~N", and its extension cut to 3, with N
// counting up from 1 until the short name is free. Names are served in byte order, exact forms
// before the rest, so the same folder always gives the same short names.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr uint8_t kReadOnlyAttribute = 0x01;
inline constexpr uint8_t kVolumeLabelAttribute = 0x08;
inline constexpr uint8_t kFolderAttribute = 0x10;
inline constexpr uint8_t kArchiveAttribute = 0x20;

struct DirectoryEntry {
  std::string name;       // Windows-1252
  std::string shortName;  // 8.3 form, upper case
  // kFolderAttribute for a folder; kArchiveAttribute for a file, with kReadOnlyAttribute
  // when its owner may not write it.
  uint8_t attributes = 0;
  uint32_t size = 0;  // larger files give 0xFFFFFFFF, so they still sort last
  uint32_t time = 0;  // last write, local time; see PackDosTime
};

// The entries of a native folder whose names match `pattern` and whose attributes pass
// `attributeMask`, in byte order of their names; nothing when the folder cannot be read.
// Only files and folders are listed (links are followed), never "." and "..", and never a
// name the program could not open by it: one without a Windows-1252 form, or holding a
// control character, "\" or ":".
std::optional<std::vector<DirectoryEntry>> SearchDirectory(const std::string& nativeFolder,
                                                           std::string_view pattern, uint8_t attributeMask);

// An entry passes when it has every bit of the mask, or, for the mask kArchiveAttribute alone,
// when it is neither a folder nor a volume label. The mask 0 passes everything.
bool AttributesPass(uint8_t attributes, uint8_t attributeMask);

// "*" matches any run of characters, "?" exactly one, letters match in either case. A final
// ".*" may also match nothing, so "*.*" matches every name; a final "." matches only names
// without a dot.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// The short names of a folder's long names (Windows-1252), in the same order.
std::vector<std::string> MakeShortNames(const std::vector<std::string>& longNames);

// Date in the high word ((year - 1980) << 9 | month << 5 | day), time of day in the low one
// (hour << 11 | minute << 5 | second / 2), local time; clamped to 1980-01-01 … 2107-12-31.
uint32_t PackDosTime(std::time_t when);

}  // namespace platform
