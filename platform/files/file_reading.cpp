/*
 * Opens and reads files, with the checks made on the open descriptor. OpenRegularFile opens
 * without blocking, confirms with fstat that the file is regular, then turns blocking reads back
 * on. The readers check the reported size before reading, and ReadAll applies the same limit again
 * while reading. WhyNotRead looks at the path afterwards to name the cause of a failure.
 */
#include "platform/files/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// A regular file's size, or nothing for anything else.
std::optional<std::size_t> RegularSize(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::size_t>(info.st_size);
}

// Everything up to the end; nothing when a read fails or there is more than `maxBytes`
// (a file may grow while it is read).
std::optional<std::string> ReadAll(int fd, std::size_t maxBytes) {
  std::string bytes;
  // 64 KiB on the stack for each call.
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return bytes;
    // Checked for each chunk, so a file that grows past the limit fails after reading at most one
    // more buffer.
    if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) return std::nullopt;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

int OpenRegularFile(const std::string& nativePath) {
  if (nativePath.empty()) return -1;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (!RegularSize(fd)) {
    close(fd);
    return -1;
  }
  int flags = fcntl(fd, F_GETFL);
  // Later reads then wait normally; if F_GETFL fails, the descriptor stays non-blocking.
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

std::optional<std::string> ReadRegularFile(const std::string& nativePath, std::size_t maxBytes) {
  int fd = OpenRegularFile(nativePath);
  if (fd < 0) return std::nullopt;
  std::optional<std::size_t> size = RegularSize(fd);
  std::optional<std::string> contents;
  // The size check refuses a large file without reading it; ReadAll checks again because the file
  // may grow.
  if (size && *size <= maxBytes) contents = ReadAll(fd, maxBytes);
  close(fd);
  return contents;
}

std::optional<std::string> ReadCommandLineFile(const std::string& nativePath, std::size_t maxBytes) {
  if (nativePath.empty()) return std::nullopt;
  // Without O_NONBLOCK, opening a pipe waits for its writer, which process substitution supplies.
  int fd = open(nativePath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::string> contents;
  if (fstat(fd, &info) == 0 && (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)))
    contents = ReadAll(fd, maxBytes);
  close(fd);
  return contents;
}

ReadProblem WhyNotRead(const std::string& nativePath, std::size_t maxBytes) {
  struct stat info {};
  if (nativePath.empty()) return ReadProblem::Missing;
  if (stat(nativePath.c_str(), &info) != 0) {
    // stat follows links, so a link to nothing gives ENOENT and counts as Missing, like any other
    // error except EACCES and EIO.
    return errno == EACCES || errno == EIO ? ReadProblem::Unreadable : ReadProblem::Missing;
  }
  if (S_ISDIR(info.st_mode)) return ReadProblem::Folder;
  if (!S_ISREG(info.st_mode)) return ReadProblem::NotAFile;
  if (static_cast<uint64_t>(info.st_size) > maxBytes) return ReadProblem::TooLarge;
  // A regular file within the limit that still could not be read is taken as unreadable.
  return ReadProblem::Unreadable;
}

bool IsRegularFileWithin(const std::string& nativePath, std::size_t maxBytes) {
  int fd = OpenRegularFile(nativePath);
  if (fd < 0) return false;
  std::optional<std::size_t> size = RegularSize(fd);
  close(fd);
  return size && *size <= maxBytes;
}

std::FILE* OpenRegularStream(const std::string& nativePath, std::size_t maxBytes) {
  int fd = OpenRegularFile(nativePath);
  if (fd < 0) return nullptr;
  std::optional<std::size_t> size = RegularSize(fd);
  // On success the stream owns the descriptor and fclose releases it; otherwise it is closed here.
  std::FILE* stream = size && *size <= maxBytes ? fdopen(fd, "rb") : nullptr;
  if (stream == nullptr) close(fd);
  return stream;
}

}  // namespace platform
