/*
 * Saves a file by writing the new content to a fresh file made by mkstemp beside the target. The
 * fresh file is given the target's permissions, synced and closed, and only then renamed over the
 * target. On any failure the fresh file is removed and the target keeps its old content. WriteAll
 * follows the cap set by SimulateDiskSpace, and that cap keeps shrinking across saves.
 */
#include "platform/file_saving.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace platform {

namespace {

// Bytes still allowed under the simulated cap, lowered by every byte written; nothing means no
// cap.
std::optional<uint64_t> simulatedSpace;

bool WriteAll(int fd, std::string_view contents) {
  std::size_t written = 0;
  while (written < contents.size()) {
    std::size_t chunk = contents.size() - written;
    if (simulatedSpace) {
      if (*simulatedSpace == 0) return false;
      // With 5 bytes left and 12 to write, 5 are written, then the next pass finds 0 and the write
      // fails.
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

}  // namespace

SaveResult SaveFileContents(const std::string& nativePath, std::string_view contents) {
  std::size_t slash = nativePath.rfind('/');
  std::string folder = slash == std::string::npos ? "." : nativePath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  if (name.empty()) return SaveResult::CannotCreate;
  // A file its owner made read-only is not replaced behind their back.
  if (access(nativePath.c_str(), F_OK) == 0 && access(nativePath.c_str(), W_OK) != 0) {
    return SaveResult::CannotCreate;
  }

  // "notes.txt" gives "./.notes.txt.XXXXXX"; "docs/a.txt" gives "docs/.a.txt.XXXXXX".
  std::string temporary = folder + (slash == std::string::npos ? "/" : "") + "." + name + ".XXXXXX";
  std::vector<char> pattern(temporary.begin(), temporary.end());
  pattern.push_back('\0');
  int fd = mkstemp(pattern.data());
  if (fd < 0) return SaveResult::CannotCreate;
  temporary = pattern.data();

  // A replaced file keeps its permissions; a new one gets the usual ones.
  struct stat old {};
  mode_t mode = 0666;
  if (stat(nativePath.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // The mask can only be read by setting it, so it is set back at once.
    mode_t mask = umask(0);
    umask(mask);
    mode &= ~mask;
  }
  bool saved = fchmod(fd, mode) == 0 && WriteAll(fd, contents) && fsync(fd) == 0;
  // close runs even after a failed write so the descriptor is always released, and its own failure
  // also fails the save.
  saved = close(fd) == 0 && saved;
  if (saved && rename(temporary.c_str(), nativePath.c_str()) == 0) return SaveResult::Saved;
  unlink(temporary.c_str());
  return SaveResult::WriteFailed;
}

void SimulateDiskSpace(std::optional<uint64_t> bytes) { simulatedSpace = bytes; }

}  // namespace platform
