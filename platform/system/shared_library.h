// A shared library opened at run time, for optional parts of the program: missing, it
// leaves out only what needs it. Once opened it stays open until closed, or for the life of
// the process.
#pragma once

#include <string>

namespace platform {

class SharedLibrary {
 public:
  // A path, or a bare name looked for beside the program and then by the system's search.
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
