#include "platform/files/profile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <map>

#include "platform/system/codepage.h"
#include "platform/files/file_reading.h"

namespace platform {

namespace {

constexpr std::size_t kMaxValueLength = 254;
// Profiles are a few kilobytes; a file past this is not a profile and is not read.
constexpr std::size_t kMaxFileBytes = 16u << 20;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string ValueOf(std::string_view rawValue) {
  std::string_view value = Trim(rawValue);
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value.substr(0, kMaxValueLength));
}

std::string UpperName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = AsciiUpper(c);
  return upper;
}

// A profile as read: for each section its keys and values, upper-cased names; of repeated
// sections only the first counts, and within a section the first of a repeated key.
using Sections = std::map<std::string, std::map<std::string, std::string>>;

Sections ParseProfile(std::string_view text) {
  if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
  std::string converted;
  if (LooksLikeUtf8(text)) {
    converted = Utf8ToCp1252(text);
    text = converted;
  }
  Sections sections;
  std::map<std::string, std::string>* current = nullptr;
  while (!text.empty()) {
    std::size_t lineEnd = text.find('\n');
    std::string_view line = Trim(text.substr(0, lineEnd));
    text.remove_prefix(lineEnd == std::string_view::npos ? text.size() : lineEnd + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      std::size_t close = line.find(']');
      if (close == std::string_view::npos) continue;
      auto [section, isNew] = sections.try_emplace(UpperName(Trim(line.substr(1, close - 1))));
      current = isNew ? &section->second : nullptr;
      continue;
    }
    if (current == nullptr) continue;
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string_view name = Trim(line.substr(0, equals));
    if (!name.empty()) current->try_emplace(UpperName(name), ValueOf(line.substr(equals + 1)));
  }
  return sections;
}

// What tells that a file changed since it was read.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
  }
};

std::optional<FileStamp> StampOf(const std::string& nativePath) {
  struct stat info {};
  if (stat(nativePath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return FileStamp{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim};
}

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// File times move in clock ticks: a file changed again within the tick it was read in keeps its
// stamp. Like a racy entry of a version-control index, a file changed that close to its reading
// is read again next time.
constexpr int64_t kTickNs = 50'000'000;

struct ReadProfile {
  FileStamp stamp;
  int64_t readAtNs = 0;
  Sections sections;
  bool Current(const FileStamp& now) const {
    return stamp == now &&
           std::max(Nanoseconds(stamp.modified), Nanoseconds(stamp.changed)) + kTickNs < readAtNs;
  }
};

std::size_t filesRead = 0;

// Every setting is looked up in the same one or two files: each is read again only once it changed.
const Sections* ProfileSections(const std::string& nativePath) {
  static std::map<std::string, ReadProfile> read;
  std::optional<FileStamp> stamp = StampOf(nativePath);
  if (!stamp) {
    read.erase(nativePath);
    return nullptr;
  }
  auto known = read.find(nativePath);
  if (known != read.end() && known->second.Current(*stamp)) return &known->second.sections;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::optional<std::string> content = ReadRegularFile(nativePath, kMaxFileBytes);
  ++filesRead;
  // Stamped as it was before reading: a change made meanwhile is seen at the next look-up.
  if (!content) {
    read.erase(nativePath);
    return nullptr;
  }
  ReadProfile& entry = read[nativePath];
  entry = {*stamp, Nanoseconds(now), ParseProfile(*content)};
  return &entry.sections;
}

}  // namespace

std::size_t ProfileFilesRead() { return filesRead; }

std::optional<std::string> ReadProfileValue(const std::string& nativePath, std::string_view section,
                                            std::string_view key) {
  const Sections* sections = ProfileSections(nativePath);
  if (sections == nullptr) return std::nullopt;
  auto found = sections->find(UpperName(section));
  if (found == sections->end()) return std::nullopt;
  auto value = found->second.find(UpperName(key));
  if (value == found->second.end()) return std::nullopt;
  return value->second;
}

}  // namespace platform
