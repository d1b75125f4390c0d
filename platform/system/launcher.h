// Starting other programs: always with an argument vector, never through a shell, so no
// word of a document can change what runs.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts `program` (a native path, or a name looked up in PATH) with the arguments, in
// the current folder, without waiting for it, its output discarded. False when it cannot
// be started.
bool LaunchProgram(const std::string& program, const std::vector<std::string>& arguments);

// Whether the native path names a program this user may run: a file with the right to run
// it that is a compiled program or a script.
bool IsProgramFile(const std::string& nativePath);

}  // namespace platform
