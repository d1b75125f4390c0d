// Where things live on this machine, and how the program's Windows-style paths map
// onto it. Paths inside the program are Windows-1252 text written as on the original
// platform ("c:\kirvas\som\quadrilo"); NativePath turns them into file-system paths.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// $SONIRA_ROOT, else ~/.local/share/sonira (native, without a trailing slash).
std::string DataRoot();
// $SONIRA_SYSDIR, else ~/.config/sonira: where the shared SONIRA.INI is looked up first.
std::string SystemDirectory();
// The current directory as program text (Windows-1252).
std::string CurrentDirectory();

// Whether a program path names its place by itself (a drive letter, a leading backslash or
// "/") rather than from the current directory.
bool IsRootedPath(std::string_view programPath);

// Maps a program path to a native one: a drive letter ("c:") or a leading backslash
// roots it at DataRoot(); a leading "/" keeps it native; backslashes become slashes.
// When the exact name does not exist, a name differing only in letter case is used.
std::string NativePath(std::string_view programPath);

// The native path itself when it exists; otherwise each missing component is replaced by
// an existing name differing only in letter case, until one has no such name. Repeated
// slashes are collapsed.
std::string MatchNativeCase(std::string_view nativePath);

// Makes a program path the process's current directory; answers whether it could.
bool SetCurrentDirectory(std::string_view programPath);

bool FileExists(std::string_view programPath);
// Whether anything at all (a file, folder, pipe, device) has that name.
bool PathExists(std::string_view programPath);
bool DirectoryExists(std::string_view programPath);

}  // namespace platform
