// The MBROLA synthesizer, a shared library opened by name when the Orfea voice opens. A
// library lacking any of the 23 functions of the interface is refused as incomplete,
// though the engine calls only eight.
#pragma once

#include <memory>
#include <string>

#include "platform/system/shared_library.h"

namespace orfea {

inline constexpr const char* kDefaultMbrolaLibrary = "libsonira-mbrola.so";

struct MbrolaBinding {
  int (*init)(char* database) = nullptr;
  void (*setNoError)(int noError) = nullptr;
  void (*reset)() = nullptr;
  int (*write)(char* line) = nullptr;
  int (*lastError)() = nullptr;
  int (*flush)() = nullptr;
  int (*read)(short* samples, int wanted) = nullptr;
  void (*close)() = nullptr;
  std::unique_ptr<platform::SharedLibrary> library;

  // Opens the library (the system's search order for a bare name) and resolves its
  // functions; an incomplete library is freed again.
  bool load(const std::string& libraryName);
  // Frees the library if it is loaded.
  void unload();
  bool loaded() const { return library != nullptr; }
};

}  // namespace orfea
