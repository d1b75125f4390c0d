/*
 * Builds DOS-style listings of a native folder. SearchDirectory reads each entry, drops names the
 * program cannot use, converts the rest to Windows-1252, and fills in attributes, a clamped size
 * and a packed time. It then sorts the entries by name and derives short names for the whole
 * folder through MakeShortNames. Only after that does it filter by pattern and attributes.
 * MakeShortNames turns each long name into 8.3 parts through SplitForShortName and ShortNamePart,
 * which rely on Upper and PlainLetter. MatchesWildcard adds the DOS rules for a final "." and ".*"
 * around a backtracking matcher.
 */
#include "platform/files/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <set>

#include "platform/system/codepage.h"
#include "platform/files/file_saving.h"

namespace platform {

namespace {

// Year offset 0, month 1, day 1 in the high word; midnight in the low word.
constexpr uint32_t kEarliestDosTime = (1u << 5 | 1u) << 16;
// Year offset 127, month 12, day 31, and 23:59:58, since seconds are stored halved (29).
constexpr uint32_t kLatestDosTime = (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
constexpr std::size_t kShortBaseLength = 8;
constexpr std::size_t kShortExtensionLength = 3;

// Windows-1252 upper case.
uint8_t Upper(uint8_t byte) {
  if ((byte >= 'a' && byte <= 'z') || (byte >= 0xE0 && byte <= 0xFE && byte != 0xF7)) {
    return static_cast<uint8_t>(byte - 32);
  }
  // Outside the block above, only these bytes have capitals: three lie 0x10 lower, and 0xFF's lies
  // at 0x9F.
  switch (byte) {
    case 0x9A:
    case 0x9C:
    case 0x9E:
      return static_cast<uint8_t>(byte - 0x10);
    case 0xFF:
      return 0x9F;
    default:
      return byte;
  }
}

// The plain capital of a Windows-1252 letter with a mark, or 0.
char PlainLetter(uint8_t byte) {
  // Raising first lets both cases of a marked letter give the same plain capital; ShortNamePart
  // turns the 0 for other bytes into "_".
  uint8_t upper = Upper(byte);
  if (upper >= 0xC0 && upper <= 0xC5) return 'A';
  switch (upper) {
    case 0xC7:
      return 'C';
    case 0xC8:
    case 0xC9:
    case 0xCA:
    case 0xCB:
      return 'E';
    case 0xCC:
    case 0xCD:
    case 0xCE:
    case 0xCF:
      return 'I';
    case 0xD0:
      return 'D';
    case 0xD1:
      return 'N';
    case 0xD2:
    case 0xD3:
    case 0xD4:
    case 0xD5:
    case 0xD6:
    case 0xD8:
      return 'O';
    case 0xD9:
    case 0xDA:
    case 0xDB:
    case 0xDC:
      return 'U';
    case 0xDD:
    case 0x9F:
      return 'Y';
    case 0x8A:
      return 'S';
    case 0x8E:
      return 'Z';
    default:
      return 0;
  }
}

bool IsShortNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // A string_view made from a literal excludes its terminator, so the 0 given for upper-half bytes
  // is never found.
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

// One part of a long name in 8.3 characters; `changed` is set when more than letter case
// had to change.
std::string ShortNamePart(std::string_view part, bool& changed) {
  std::string result;
  for (char c : part) {
    auto byte = static_cast<uint8_t>(c);
    // Upper-half bytes become 0 here, so they never pass as they are and always go through
    // PlainLetter.
    char upper = static_cast<char>(byte < 0x80 ? Upper(byte) : 0);
    if (IsShortNameCharacter(upper)) {
      result += upper;
      continue;
    }
    // Anything but a raised letter, digit or allowed sign counts as a change, so the name loses
    // its exact form.
    changed = true;
    // Spaces and dots vanish: "my file" gives "MYFILE".
    if (c == ' ' || c == '.') continue;
    char plain = PlainLetter(byte);
    result += plain != 0 ? plain : '_';
  }
  return result;
}

struct ShortNameParts {
  std::string base;
  std::string extension;
  bool changed = false;
};

ShortNameParts SplitForShortName(std::string_view longName) {
  ShortNameParts parts;
  std::size_t start = longName.find_first_not_of('.');
  // For an empty or all-dot name, start is npos; that also counts as a change and leaves nothing
  // to split.
  if (start != 0) parts.changed = true;
  longName = start == std::string_view::npos ? std::string_view() : longName.substr(start);
  std::size_t dot = longName.rfind('.');
  // With no dot, substr(0, npos) keeps the whole name as base. "report.final.txt" splits into
  // "report.final" and "txt"; the inner dot is then dropped, giving base "REPORTFINAL" (changed,
  // and over 8) and extension "TXT".
  std::string_view base = longName.substr(0, dot);
  std::string_view extension = dot == std::string_view::npos ? std::string_view() : longName.substr(dot + 1);
  // "notes." ends in a dot that is lost, so the name counts as changed.
  if (dot != std::string_view::npos && extension.empty()) parts.changed = true;
  parts.base = ShortNamePart(base, parts.changed);
  parts.extension = ShortNamePart(extension, parts.changed);
  if (parts.base.empty()) {
    parts.base = "_";
    parts.changed = true;
  }
  if (parts.base.size() > kShortBaseLength || parts.extension.size() > kShortExtensionLength) {
    parts.changed = true;
  }
  // Only the extension is cut here; MakeShortNames cuts the base to fit the "~N" tail.
  parts.extension = parts.extension.substr(0, kShortExtensionLength);
  return parts;
}

std::string WithExtension(std::string base, const std::string& extension) {
  if (!extension.empty()) base += "." + extension;
  return base;
}

// The program builds paths from names, so a name must not hold a path separator, a drive
// colon or a character that would move the screen's cursor when written.
bool UsableAsProgramName(std::string_view name) {
  // The cast makes upper-half bytes, negative as char, count as 128 and above rather than as
  // control characters.
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return static_cast<uint8_t>(c) < 32 || c == '\\' || c == ':'; });
}

// Walks name and pattern together; on a mismatch after a "*", the star is retried one name
// character further on. "ab.txt" against "*.txt": '.' fails against 'a' and 'b', resumeAt reaches
// 2, then ".txt" matches.
bool MatchesPlainWildcard(std::string_view name, std::string_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t starAt = std::string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Upper(static_cast<uint8_t>(pattern[p])) ==
                                                               Upper(static_cast<uint8_t>(name[n])))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool AttributesPass(uint8_t attributes, uint8_t attributeMask) {
  // The mask 0 passes here, as any value ANDed with 0 equals 0.
  if ((attributes & attributeMask) == attributeMask) return true;
  return attributeMask == kArchiveAttribute && (attributes & (kFolderAttribute | kVolumeLabelAttribute)) == 0;
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  // "*.*" against "README" fails as it stands for lack of a dot; the recursive call with "*" then
  // matches.
  if (pattern.ends_with(".*")) {
    return MatchesPlainWildcard(name, pattern) ||
           MatchesWildcard(name, pattern.substr(0, pattern.size() - 2));
  }
  // "*." matches "README" but not "a.txt".
  if (pattern.ends_with('.')) {
    return name.find('.') == std::string_view::npos &&
           MatchesPlainWildcard(name, pattern.substr(0, pattern.size() - 1));
  }
  return MatchesPlainWildcard(name, pattern);
}

std::vector<std::string> MakeShortNames(const std::vector<std::string>& longNames) {
  std::vector<std::size_t> order(longNames.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // The indices are sorted rather than the names, so results come back in input order; std::string
  // compares bytes as unsigned, so this is byte order.
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return longNames[a] < longNames[b]; });

  std::vector<ShortNameParts> parts;
  parts.reserve(longNames.size());
  for (const std::string& name : longNames) parts.push_back(SplitForShortName(name));

  std::vector<std::string> shortNames(longNames.size());
  std::set<std::string> taken;
  // Unchanged names claim their exact forms first, in byte order. Of "A.TXT" and "a.txt", both
  // unchanged, "A.TXT" sorts first and takes the form, and "a.txt" goes on to numbering.
  for (std::size_t i : order) {
    if (parts[i].changed) continue;
    std::string exact = WithExtension(parts[i].base, parts[i].extension);
    if (taken.insert(exact).second) shortNames[i] = exact;
  }
  // Where the numbering of each base and extension stopped, so a crowded folder is not
  // searched from ~1 again for every name.
  std::map<std::string, int> nextNumber;
  for (std::size_t i : order) {
    if (!shortNames[i].empty()) continue;
    const ShortNameParts& p = parts[i];
    // Names sharing the base cut to 6 and the extension continue one count. "a.txt" has the key
    // "A.TXT" and becomes "A~1.TXT".
    std::string key = WithExtension(p.base.substr(0, kShortBaseLength - 2), p.extension);
    // The count stays at the last number used, so the next name with the same key finds it taken
    // and moves on. std::map nodes do not move, so the reference stays valid.
    int& number = nextNumber.try_emplace(key, 1).first->second;
    for (;; ++number) {
      std::string tail = "~" + std::to_string(number);
      // From 10 on, the tail has 3 characters and the base is cut to 5: "LONGFILENAME" with 10
      // gives "LONGF~10".
      std::string candidate =
          WithExtension(p.base.substr(0, kShortBaseLength - tail.size()) + tail, p.extension);
      if (taken.insert(candidate).second) {
        shortNames[i] = candidate;
        break;
      }
    }
  }
  return shortNames;
}

uint32_t PackDosTime(std::time_t when) {
  std::tm local{};
  // A time localtime_r cannot convert gives the earliest value.
  if (localtime_r(&when, &local) == nullptr) return kEarliestDosTime;
  int year = local.tm_year + 1900;
  if (year < 1980) return kEarliestDosTime;
  if (year > 2107) return kLatestDosTime;
  auto date = static_cast<uint32_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  // 14:30:45 packs as 14 << 11 | 30 << 5 | 22 = 29654, which reads back as 44 seconds.
  auto timeOfDay = static_cast<uint32_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  return date << 16 | timeOfDay;
}

std::optional<std::vector<DirectoryEntry>> SearchDirectory(const std::string& nativeFolder,
                                                           std::string_view pattern, uint8_t attributeMask) {
  DIR* folder = opendir(nativeFolder.c_str());
  if (folder == nullptr) return std::nullopt;
  std::vector<DirectoryEntry> entries;
  while (const dirent* item = readdir(folder)) {
    std::string_view nativeName = item->d_name;
    // Files left by interrupted saves are never listed.
    if (nativeName == "." || nativeName == ".." || IsSaveLeftover(nativeName)) continue;
    std::optional<std::string> name = Utf8ToCp1252Exact(nativeName);
    if (!name || !UsableAsProgramName(*name)) continue;
    struct stat info {};
    // Flag 0 follows links; an entry whose stat fails, such as a link to nothing, is skipped.
    if (fstatat(dirfd(folder), item->d_name, &info, 0) != 0) continue;
    DirectoryEntry entry;
    entry.name = std::move(*name);
    if (S_ISDIR(info.st_mode)) {
      entry.attributes = kFolderAttribute;
    } else if (S_ISREG(info.st_mode)) {
      entry.attributes = kArchiveAttribute;
      if ((info.st_mode & S_IWUSR) == 0) entry.attributes |= kReadOnlyAttribute;
      // Sizes above 4 GiB - 1 are held at 0xFFFFFFFF.
      entry.size = static_cast<uint32_t>(std::min<unsigned long long>(
          static_cast<unsigned long long>(info.st_size), std::numeric_limits<uint32_t>::max()));
    } else {
      // Sockets, devices and pipes are left out.
      continue;
    }
    entry.time = PackDosTime(info.st_mtime);
    entries.push_back(std::move(entry));
  }
  closedir(folder);

  // Short names are derived over every entry before filtering, so a file's short name does not
  // depend on the pattern or mask.
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  std::vector<std::string> longNames;
  longNames.reserve(entries.size());
  for (const DirectoryEntry& entry : entries) longNames.push_back(entry.name);
  std::vector<std::string> shortNames = MakeShortNames(longNames);
  for (std::size_t i = 0; i < entries.size(); ++i) entries[i].shortName = std::move(shortNames[i]);

  std::erase_if(entries, [&](const DirectoryEntry& entry) {
    return !MatchesWildcard(entry.name, pattern) || !AttributesPass(entry.attributes, attributeMask);
  });
  return entries;
}

}  // namespace platform
