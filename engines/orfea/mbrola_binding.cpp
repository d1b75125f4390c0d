#include "engines/orfea/mbrola_binding.h"

#include <vector>

#include "platform/system/trial_run.h"

namespace orfea {

namespace {

// Functions of the interface the engine never calls, looked up only to check that the
// library is complete.
using AnyFunction = void (*)();

// Every voice has silence; a vowel of the Portuguese voices is skipped by any other, as the
// synthesizer is told to ignore missing pairs.
constexpr const char* kTrialLines = "_ 40\r\na 60 50 120\r\n_ 40\r\n";
// Far more than the lines' samples: a library that never stops giving is not waited for.
constexpr int kTrialReads = 64;

}  // namespace

bool MbrolaBinding::loadUntried(const std::string& libraryName) {
  unload();
  auto opened = std::make_unique<platform::SharedLibrary>(libraryName);
  AnyFunction unused = nullptr;
  opened->Find(init, "init_MBR");
  opened->Find(unused, "init_rename_MBR");
  opened->Find(write, "write_MBR");
  opened->Find(flush, "flush_MBR");
  opened->Find(read, "read_MBR");
  opened->Find(unused, "readtype_MBR");
  opened->Find(close, "close_MBR");
  opened->Find(reset, "reset_MBR");
  opened->Find(lastError, "lastError_MBR");
  opened->Find(unused, "lastErrorStr_MBR");
  opened->Find(setNoError, "setNoError_MBR");
  for (const char* name : {"getNoError_MBR", "setFreq_MBR", "getFreq_MBR", "setVolumeRatio_MBR",
                           "getVolumeRatio_MBR", "getVersion_MBR", "getDatabaseInfo_MBR", "setParser_MBR",
                           "init_Phone", "reset_Phone", "close_Phone", "appendf0_Phone"}) {
    opened->Find(unused, name);
  }
  if (!opened->complete()) {
    opened->Close();
    *this = MbrolaBinding{};
    return false;
  }
  library = std::move(opened);
  return true;
}

bool MbrolaBinding::load(const std::string& libraryName, const std::string& database) {
  unload();
  const std::string location = platform::LocateLibrary(libraryName);
  if (!platform::MayOpenLibrary(location)) return false;
  std::vector<std::string> arguments{location};
  if (!database.empty()) arguments.push_back(database);
  if (!platform::TrialSucceeds(platform::BesideProgram(kMbrolaTrialProgram), arguments)) return false;
  return loadUntried(location);
}

void MbrolaBinding::unload() {
  if (library != nullptr) library->Close();
  *this = MbrolaBinding{};
}

bool ExerciseMbrola(const std::string& libraryName, const std::string& database) {
  MbrolaBinding mbrola;
  if (!mbrola.loadUntried(libraryName)) return false;
  if (database.empty()) {
    mbrola.unload();
    return true;
  }
  std::string path = database;
  if (mbrola.init(path.data()) < 0) {
    mbrola.unload();
    return false;
  }
  mbrola.setNoError(1);
  mbrola.reset();
  std::string lines = kTrialLines;
  mbrola.write(lines.data());
  mbrola.flush();
  short samples[1024];
  int reads = 0;
  while (reads++ < kTrialReads && mbrola.read(samples, 1024) > 0) {
  }
  mbrola.close();
  mbrola.unload();
  return true;
}

}  // namespace orfea
