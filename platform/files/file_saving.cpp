#include "platform/files/file_saving.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>
#include <string_view>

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
// name the file system takes can be saved; a save holds a lock on its file from before the file
// has a name until it has taken the old one's place.
constexpr std::string_view kTemporaryPrefix = ".qdl-";
constexpr std::string_view kTemporaryPattern = "XXXXXX";
constexpr int kNameAttempts = 100;

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Files a save left behind when the program was killed in the middle: none holds a lock any more.
void RemoveLeftovers(const std::string& folder) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return;
  while (dirent* entry = readdir(directory)) {
    if (!IsSaveLeftover(entry->d_name)) continue;
    int fd = openat(dirfd(directory), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) continue;
    struct stat opened {};
    struct stat named {};
    // The name is checked again once locked: it may meanwhile belong to another save's file.
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(dirfd(directory), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(opened, named)) {
      unlinkat(dirfd(directory), entry->d_name, 0);
    }
    close(fd);
  }
  closedir(directory);
}

std::string TemporaryName(const std::string& folder) {
  static constexpr std::string_view kLetters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::string name = folder + std::string(kTemporaryPrefix);
  for (std::size_t i = 0; i < kTemporaryPattern.size(); ++i) name += kLetters[random() % kLetters.size()];
  return name;
}

// The save's file, locked; `name` stays empty while it has none.
struct Temporary {
  int fd = -1;
  std::string name;
};

// The link that gives a file without a name its name goes through the process's own table of
// open files.
constexpr const char* kOpenFiles = "/proc/self/fd/";

// A file without a name cannot be taken by any clean-up. File systems without such files (and
// systems that cannot name one later) get a named one: should a clean-up remove it before it is
// locked, another is made.
Temporary CreateTemporary(const std::string& folder) {
  Temporary temporary;
  if (access(kOpenFiles, F_OK) == 0) {
    temporary.fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (temporary.fd >= 0) {
      flock(temporary.fd, LOCK_EX);
      return temporary;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return temporary;
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryName(folder);
    int fd = open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) return temporary;
    flock(fd, LOCK_EX);
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) == 0 && lstat(name.c_str(), &named) == 0 && SameFile(opened, named)) {
      temporary.fd = fd;
      temporary.name = std::move(name);
      return temporary;
    }
    close(fd);
  }
  return temporary;
}

// Gives the locked file without a name one of the temporary pattern, from which it can be renamed.
bool LinkTemporary(Temporary& temporary, const std::string& folder) {
  if (!temporary.name.empty()) return true;
  std::string self = kOpenFiles + std::to_string(temporary.fd);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string name = TemporaryName(folder);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary.name = std::move(name);
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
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
  Temporary temporary = CreateTemporary(folder);
  if (temporary.fd < 0) return SaveResult::CannotCreate;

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
  bool saved = fchmod(temporary.fd, mode) == 0 && WriteAll(temporary.fd, contents) &&
               fsync(temporary.fd) == 0 && LinkTemporary(temporary, folder) &&
               rename(temporary.name.c_str(), nativePath.c_str()) == 0;
  if (!saved && !temporary.name.empty()) unlink(temporary.name.c_str());
  close(temporary.fd);
  return saved ? SaveResult::Saved : SaveResult::WriteFailed;
}

void SimulateDiskSpace(std::optional<uint64_t> bytes) { simulatedSpace = bytes; }

}  // namespace platform
