#include "engines/speechd/speechd_library.h"

#include <dlfcn.h>

#include <optional>
#include <type_traits>

namespace {

struct LibraryState {
  std::string fileName = "libspeechd.so.2";
  bool tried = false;
  std::optional<SpeechdLibrary> functions;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

// Stays open for the life of the process: its threads may outlive any one connection.
std::optional<SpeechdLibrary> Open(const std::string& fileName) {
  void* handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  SpeechdLibrary library;
  bool complete = true;
  auto find = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
    complete = complete && function != nullptr;
  };
  find(library.getDefaultAddress, "spd_get_default_address");
  find(library.freeAddress, "SPDConnectionAddress__free");
  find(library.open, "spd_open2");
  find(library.close, "spd_close");
  find(library.listVoices, "spd_list_synthesis_voices");
  find(library.freeVoices, "free_spd_voices");
  find(library.setVoice, "spd_set_synthesis_voice");
  find(library.setRate, "spd_set_voice_rate");
  find(library.setDataMode, "spd_set_data_mode");
  find(library.notifyOn, "spd_set_notification_on");
  find(library.say, "spd_say");
  find(library.cancel, "spd_cancel");
  if (!complete) return std::nullopt;
  return library;
}

}  // namespace

const SpeechdLibrary* Speechd() {
  LibraryState& s = State();
  if (!s.tried) {
    s.tried = true;
    s.functions = Open(s.fileName);
  }
  return s.functions ? &*s.functions : nullptr;
}

void UseSpeechdLibrary(std::string fileName) {
  State() = LibraryState{};
  State().fileName = std::move(fileName);
}
