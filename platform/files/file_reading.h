// Reading files that come from outside the program: only regular files (after following links)
// are opened, never a pipe, device or folder, and no more than a size fitting the file's kind is
// read, so a damaged or hostile file can neither hang the program nor fill its memory. Every
// failure is an answer, never an exception.
#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

namespace platform {

// Opens a regular file for reading, close-on-exec; -1 when it is missing, not a regular file or
// cannot be opened.
int OpenRegularFile(const std::string& nativePath);

// The whole content of a regular file of at most `maxBytes` bytes; nothing when the file is
// missing, not a regular file, larger than that, or a read fails.
std::optional<std::string> ReadRegularFile(const std::string& nativePath, std::size_t maxBytes);

// A file named on the command line: a regular file or a pipe (a shell's process substitution),
// read to its end, at most `maxBytes`; nothing for a folder, a device or a failed read.
std::optional<std::string> ReadCommandLineFile(const std::string& nativePath, std::size_t maxBytes);

// Why a file could not be read, so that the user hears the real cause.
enum class ReadProblem {
  Missing,  // nothing of that name, or a link to nothing
  Folder,
  NotAFile,    // a pipe, device or socket
  TooLarge,    // larger than the reader takes
  Unreadable,  // not allowed to read it, or a read failed
};

// Looks at what stands at `nativePath` after one of the readers above gave nothing.
ReadProblem WhyNotRead(const std::string& nativePath, std::size_t maxBytes);

// Whether a regular file of at most `maxBytes` bytes stands there and may be opened, looked at
// without blocking on a pipe: for files handed whole to a library.
bool IsRegularFileWithin(const std::string& nativePath, std::size_t maxBytes);

// The same as an open stdio stream (close-on-exec), for readers that seek: nothing when the file
// is missing, not a regular file or larger than `maxBytes`.
std::FILE* OpenRegularStream(const std::string& nativePath, std::size_t maxBytes);

}  // namespace platform
