#include "engines/orfea/mbrola_binding.h"

namespace orfea {

namespace {

// Functions of the interface the engine never calls, looked up only to check that the
// library is complete.
using AnyFunction = void (*)();

}  // namespace

bool MbrolaBinding::load(const std::string& libraryName) {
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

void MbrolaBinding::unload() {
  if (library != nullptr) library->Close();
  *this = MbrolaBinding{};
}

}  // namespace orfea
