#include "platform/files/file_saving.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

namespace platform {

namespace {

std::optional<uint64_t> simulatedSpace;

bool WriteAll(int fd, std::string_view contents) {
  std::size_t written = 0;
  while (written < contents.size()) {
    std::size_t chunk = contents.size() - written;
    if (simulatedSpace) {
      if (*simulatedSpace == 0) return false;
      chunk = std::min<uint64_t>(chunk, *simulatedSpace);
    }
    ssize_t done = write(fd, contents.data() + written, chunk);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    written += static_cast<std::size_t>(done);
    if (simulatedSpace) *simulatedSpace -= static_cast<uint64_t>(done);
  }
  return true;
}

// New content is written to a file of this pattern beside the old one. The name is short, so any
// name the file system takes can be saved; a save holds a lock on its file while it lasts.
constexpr std::string_view kTemporaryPrefix = ".qdl-";
constexpr std::string_view kTemporaryPattern = "XXXXXX";

// Files a save left behind when the program was killed in the middle: none holds a lock any more.
void RemoveLeftovers(const std::string& folder) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return;
  while (dirent* entry = readdir(directory)) {
    if (!IsSaveLeftover(entry->d_name)) continue;
    int fd = openat(dirfd(directory), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      unlinkat(dirfd(directory), entry->d_name, 0);
    }
    close(fd);
  }
  closedir(directory);
}

}  // namespace

bool IsSaveLeftover(std::string_view name) {
  if (name.size() != kTemporaryPrefix.size() + kTemporaryPattern.size() ||
      !name.starts_with(kTemporaryPrefix)) {
    return false;
  }
  for (char c : name.substr(kTemporaryPrefix.size())) {
    bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric) return false;
  }
  return true;
}

SaveResult SaveFileContents(const std::string& nativePath, std::string_view contents) {
  std::size_t slash = nativePath.rfind('/');
  std::string folder = slash == std::string::npos ? "./" : nativePath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  if (name.empty()) return SaveResult::CannotCreate;
  // A file its owner made read-only is not replaced behind their back.
  if (access(nativePath.c_str(), F_OK) == 0 && access(nativePath.c_str(), W_OK) != 0) {
    return SaveResult::CannotCreate;
  }

  RemoveLeftovers(folder);
  std::string temporary = folder + std::string(kTemporaryPrefix) + std::string(kTemporaryPattern);
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return SaveResult::CannotCreate;
  temporary = pattern.data();
  flock(fd, LOCK_EX);

  // A replaced file keeps its permissions; a new one gets the usual ones.
  struct stat old {};
  mode_t mode = 0666;
  if (stat(nativePath.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  // Renamed while still locked, so that no other save takes it for a leftover.
  bool saved = fchmod(fd, mode) == 0 && WriteAll(fd, contents) && fsync(fd) == 0 &&
               rename(temporary.c_str(), nativePath.c_str()) == 0;
  if (!saved) unlink(temporary.c_str());
  close(fd);
  return saved ? SaveResult::Saved : SaveResult::WriteFailed;
}

void SimulateDiskSpace(std::optional<uint64_t> bytes) { simulatedSpace = bytes; }

}  // namespace platform
