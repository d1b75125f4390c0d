#include "platform/system/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

namespace platform {

namespace {

// A bare name is looked for in the program's own folder first, then by the system's search.
// The folder is searched here rather than through a run path, which a library that
// intercepts dlopen (a sanitizer's runtime) would make the system read from itself.
void* OpenLibrary(const std::string& fileName) {
  constexpr int kFlags = RTLD_NOW | RTLD_LOCAL;
  if (fileName.find('/') == std::string::npos) {
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program);
    if (length > 0 && static_cast<std::size_t>(length) < sizeof program) {
      const std::filesystem::path beside =
          std::filesystem::path(std::string(program, static_cast<std::size_t>(length))).parent_path() / fileName;
      std::error_code error;
      if (std::filesystem::is_regular_file(beside, error)) return dlopen(beside.c_str(), kFlags);
    }
  }
  return dlopen(fileName.c_str(), kFlags);
}

}  // namespace

SharedLibrary::SharedLibrary(const std::string& fileName) : handle_(OpenLibrary(fileName)) {}
void* SharedLibrary::Symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

void SharedLibrary::Close() {
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace platform
