/*
 * Finds, checks and opens optional shared libraries, then looks up their functions. OpenLibrary
 * resolves a name through LocateLibrary, lets MayOpenLibrary refuse it, and only then calls
 * dlopen. SharedLibrary keeps the resulting handle, which is null when any step fails, so Symbol
 * and Find then find nothing.
 */
#include "platform/system/shared_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files/file_reading.h"

namespace platform {

namespace {

// The folder is searched here rather than through a run path, which a library that
// intercepts dlopen (a sanitizer's runtime) would make the system read from itself.
void* OpenLibrary(const std::string& fileName) {
  const std::string location = LocateLibrary(fileName);
  if (!MayOpenLibrary(location)) return nullptr;
  // RTLD_NOW resolves every symbol at opening, so a library with unresolved symbols fails here
  // rather than at a later call. RTLD_LOCAL keeps its symbols from resolving those of libraries
  // opened later.
  return dlopen(location.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

std::string BesideProgram(const std::string& fileName) {
  char program[4096];
  // readlink does not end the text with a NUL. A result that fills the whole buffer may have been
  // cut short, so it is refused.
  const ssize_t length = readlink("/proc/self/exe", program, sizeof program);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof program) return {};
  return (std::filesystem::path(std::string(program, static_cast<std::size_t>(length))).parent_path() /
          fileName)
      .string();
}

std::string LocateLibrary(const std::string& fileName) {
  // A name containing a slash, such as "./libx.so", is a path and is never searched for.
  if (fileName.find('/') != std::string::npos) return fileName;
  const std::string beside = BesideProgram(fileName);
  std::error_code error;
  return !beside.empty() && std::filesystem::is_regular_file(beside, error) ? beside : fileName;
}

bool MayOpenLibrary(const std::string& location) {
  if (location.empty()) return false;
  // A bare name has no file to check yet; dlopen searches for it itself.
  if (location.find('/') == std::string::npos) return true;
  return IsRegularFileWithin(location, kLargestLibrary);
}

SharedLibrary::SharedLibrary(const std::string& fileName) : handle_(OpenLibrary(fileName)) {}
void* SharedLibrary::Symbol(const char* name) const {
  return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

void SharedLibrary::Close() {
  // Clearing the handle makes later Symbol calls find nothing and a second Close do nothing.
  if (handle_ != nullptr) dlclose(handle_);
  handle_ = nullptr;
}

}  // namespace platform
