/*
 * Resolves the speech-dispatcher client functions from a shared library on first request and
 * caches the outcome, success or failure, in one static LibraryState. Speechd opens the library at
 * most once per state, and UseSpeechdLibrary replaces that state so that the next call tries again
 * under another file name.
 */
#include "engines/speechd/speechd_library.h"

#include <optional>

#include "platform/system/shared_library.h"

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

std::optional<SpeechdLibrary> Open(const std::string& fileName) {
  platform::SharedLibrary speechd(fileName);
  SpeechdLibrary library;
  speechd.Find(library.getDefaultAddress, "spd_get_default_address");
  speechd.Find(library.freeAddress, "SPDConnectionAddress__free");
  speechd.Find(library.open, "spd_open2");
  speechd.Find(library.close, "spd_close");
  speechd.Find(library.listVoices, "spd_list_synthesis_voices");
  speechd.Find(library.freeVoices, "free_spd_voices");
  speechd.Find(library.setVoice, "spd_set_synthesis_voice");
  speechd.Find(library.setRate, "spd_set_voice_rate");
  speechd.Find(library.setDataMode, "spd_set_data_mode");
  speechd.Find(library.notifyOn, "spd_set_notification_on");
  speechd.Find(library.say, "spd_say");
  speechd.Find(library.cancel, "spd_cancel");
  // Unless every one of the twelve functions was found, no table is returned, so callers get all
  // the pointers or none.
  if (!speechd.complete()) return std::nullopt;
  return library;
}

}  // namespace

const SpeechdLibrary* Speechd() {
  LibraryState& s = State();
  // `tried` stays set after a failure, so a missing library is not searched for again on each
  // call.
  if (!s.tried) {
    s.tried = true;
    s.functions = Open(s.fileName);
  }
  return s.functions ? &*s.functions : nullptr;
}

void UseSpeechdLibrary(std::string fileName) {
  // Replacing the whole state also drops the cached table and the tried flag.
  State() = LibraryState{};
  State().fileName = std::move(fileName);
}
