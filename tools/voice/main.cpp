// sonira-voice: makes the built-in voice's databases (kirvas/som/difones/DIFONES2 and
// DIFONES3, .IND and .DIF) in the data folder from the translator's rules there, the program's texts
// and the Brazilian Portuguese word list. Quick and silent when nothing changed.
//
//   sonira-voice [--root DIR] [--words FILE]
//
// The data folder is $SONIRA_ROOT (else ~/.local/share/sonira) unless --root is given.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/messages/catalogue.h"
#include "platform/system/codepage.h"
#include "platform/files/paths.h"
#include "tools/recordings/tables.h"
#include "tools/voice/generator.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: sonira-voice [--root DIR] [--words FILE]\n");
  return 2;
}

// What else the program says: the names of characters, letters, numbers and sounds
// (Windows-1252). Texts written in the voice's phoneme notation are left out.
std::vector<std::string> OtherTexts() {
  std::vector<std::string> texts;
  const auto add = [&texts](std::string_view utf8) {
    if (!utf8.empty() && utf8.find("[[") == std::string_view::npos)
      texts.push_back(platform::Utf8ToCp1252(utf8));
  };
  for (const auto& character : recordings::CharacterNames()) add(character.name);
  for (const auto& letter : recordings::PhoneticNames()) add(letter.name);
  for (const auto& word : recordings::NumberWords()) add(word.spoken.empty() ? word.word : word.spoken);
  for (const auto& sound : recordings::NamedSounds()) add(sound.spoken);
  return texts;
}

}  // namespace

int main(int argc, char** argv) {
  voice::RunOptions options;
  options.root = platform::DataRoot();
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--root" && i + 1 < argc) {
      options.root = argv[++i];
    } else if (argument == "--words" && i + 1 < argc) {
      options.wordList = argv[++i];
    } else {
      return Usage();
    }
  }

  const auto started = std::chrono::steady_clock::now();
  std::vector<std::string_view> catalogue;
  for (const CatalogueEntry& entry : Catalogue()) catalogue.push_back(entry.text);
  const std::vector<std::string> other = OtherTexts();
  const std::vector<std::string_view> otherViews(other.begin(), other.end());
  const voice::RunReport report = voice::Run(options, catalogue, otherViews);
  if (report.upToDate) return 0;
  const std::string folder = (options.root / voice::kDiphoneFolder).string();
  if (report.keptUsers)
    std::printf("A voice database in %s was left alone: the user changed it.\n", folder.c_str());
  if (report.keptUsers && report.databases == 0) return 0;
  if (!report.problem.empty()) {
    std::fprintf(stderr, "sonira-voice: no voice database was made: %s.\n", report.problem.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("Voice databases in %s: %d of %ld units, %zu + %zu bytes, %.1f s.\n", folder.c_str(),
              report.databases, report.units, report.indexBytes, report.dataBytes, seconds);
  if (report.wordListMissing) {
    std::printf(
        "  The word list %s was not found (Debian package wbrazilian): only the program's texts were used.\n",
        options.wordList.c_str());
  }
  if (report.unspoken > 0) std::printf("  %ld units had no sound.\n", report.unspoken);
  if (!report.catalogueMissing.empty()) {
    std::printf("  Units the messages ask for that are missing:");
    for (const std::string& name : report.catalogueMissing) std::printf(" %s", name.c_str());
    std::printf("\n");
  }
  if (!report.catalogueLetterSoundsMissing.empty()) {
    std::printf("  Letter sounds the messages ask for that are missing (make the recordings first):");
    for (const std::string& name : report.catalogueLetterSoundsMissing) std::printf(" %s", name.c_str());
    std::printf("\n");
  }
  return 0;
}
