// A shared library opened at run time, for optional parts of the program: missing, it
// leaves out only what needs it. Once opened it stays open until closed, or for the life of
// the process.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// No library of ours or of the system comes near this size; anything larger is not one.
inline constexpr std::size_t kLargestLibrary = std::size_t{64} << 20;

// The native path of a file of that name in the program's own folder; empty when the
// program's folder is unknown.
std::string BesideProgram(const std::string& fileName);

// Where a library name leads: a bare name found beside the program becomes that file's path;
// a path, or a bare name left to the system's search, stays as it is.
std::string LocateLibrary(const std::string& fileName);

// Whether a located library may be opened: a path must name a regular file (never a pipe or a
// device, which would block or feed the loader without end) of at most kLargestLibrary bytes.
// A bare name is left to the system's search.
bool MayOpenLibrary(const std::string& location);

class SharedLibrary {
 public:
  // A path, or a bare name looked for beside the program and then by the system's search;
  // nothing is opened where MayOpenLibrary refuses.
  explicit SharedLibrary(const std::string& fileName);
  // Sets `function` to the library's function of that name, or to none.
  template <typename Function>
  void Find(Function& function, const char* name) {
    function = reinterpret_cast<Function>(Symbol(name));
    complete_ = complete_ && function != nullptr;
  }
  // Whether the library was opened and every function asked for was found.
  bool complete() const { return handle_ != nullptr && complete_; }
  // Frees the library; the functions found in it must not be called any more.
  void Close();

 private:
  void* Symbol(const char* name) const;
  void* handle_;
  bool complete_ = true;
};

}  // namespace platform
