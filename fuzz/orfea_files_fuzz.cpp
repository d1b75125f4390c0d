// The readers of the Orfea rule files on any bytes: the first byte chooses the reader
// (.nrl, .exc, .abr, .pro, .dfn), the rest is the file; what was read is then used.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engines/orfea/letter_rules.h"
#include "engines/orfea/prosody.h"
#include "engines/orfea/front_end.h"

namespace {

// Kept for the whole run (never destroyed), and removed when the run ends.
const std::string& Path() {
  static const std::string* path = [] {
    auto* made = new std::string("/tmp/orfea-files-fuzz-" + std::to_string(::getpid()));
    std::atexit([] { std::remove(Path().c_str()); });
    return made;
  }();
  return *path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& path = Path();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  orfea::SetProsodyMessageShower([](std::string_view) {});
  switch (data[0] % 5) {
    case 0:
      orfea::loadRules(path);
      for (int stress : {0, 1, 3}) {
        std::vector<std::string> list;
        orfea::transcribeWord("CASAS", stress, list);
        orfea::transcribeWord("\xC1GUA-S\xC3O", stress, list);
      }
      break;
    case 1:
      orfea::loadExceptions(path);
      orfea::applyException("CASAS");
      orfea::applyException("MSM");
      break;
    case 2:
      normaliser::loadAbbreviations(path, orfea::Abbreviations());
      orfea::normaliseText("Sr. Dra. PG. BH. 12 sr.");
      break;
    case 3:
      if (orfea::loadProsody(path)) {
        std::vector<std::string> coded = orfea::assignIntonation(orfea::tokenise("o gato de casa? Sim... n\xE3o!"));
        std::vector<std::string> phonemes;
        for (const std::string& line : coded) {
          phonemes.push_back(";" + line);
          phonemes.insert(phonemes.end(), {"k", ">a", "\xA8r2", "_,", "_ 20", "_", ""});
        }
        orfea::applyProsody(phonemes, 1.0, 1.0);
      }
      break;
    default:
      orfea::loadDefinitions(path);
      orfea::applyProsody({";555|ka", "k", ">a", "r2", ""}, 1.0, 1.0);
      break;
  }
  return 0;
}
