// The whole Orfea front end on any text, with a small fixed rule set: normalisation,
// tokens and intonation, transcription, prosody.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engines/orfea/front_end.h"
#include "engines/orfea/prosody.h"
#include "fuzz/orfea_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool loaded = [] {
    std::string folder = "/tmp/orfea-text-fuzz-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    orfea_fixture::WriteRules(folder);
    orfea::SetProsodyMessageShower([](std::string_view) {});
    bool ok = orfea::loadRuleFiles(folder, "portug").empty();
    std::filesystem::remove_all(folder);
    return ok;
  }();
  if (!loaded) __builtin_trap();
  std::string text(reinterpret_cast<const char*>(data), size);
  orfea::textToPhonemeLines(text, 0.8, 1.0);
  return 0;
}
