// The MBROLA synthesizer, a shared library opened by name when the Orfea voice opens. A
// library lacking any of the 23 functions of the interface is refused as incomplete,
// though the engine calls only eight. A library is code the program would run blindly: it
// is first tried by a helper program in a process of its own, and opened here only when the
// helper ended well.
#pragma once

#include <memory>
#include <string>

#include "platform/system/shared_library.h"

namespace orfea {

inline constexpr const char* kDefaultMbrolaLibrary = "libsonira-mbrola.so";
// The helper that tries a library, found beside the program.
inline constexpr const char* kMbrolaTrialProgram = "sonira-mbrola-trial";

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

  // Tries the library (found beside the program, else by the system's search) with the
  // database (a native path; empty: without one), then opens it and resolves its functions;
  // a library that fails the trial is never opened here, an incomplete one is freed again.
  bool load(const std::string& libraryName, const std::string& database = "");
  // Opens and resolves without a trial: for the helper, in the process that tries.
  bool loadUntried(const std::string& libraryName);
  // Frees the library if it is loaded.
  void unload();
  bool loaded() const { return library != nullptr; }
};

// The helper's work: the library opened, the database initialised, a short phoneme line
// synthesised and read, everything closed. False when the library is incomplete or refuses
// the database; a crash or hang is the trial's to see.
bool ExerciseMbrola(const std::string& libraryName, const std::string& database);

}  // namespace orfea
