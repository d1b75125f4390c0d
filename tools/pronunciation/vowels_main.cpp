// sonira-vowels: makes the list of stressed e and o both voices read before their rules
// (kirvas/vogais.exc in the data folder): every word of the Brazilian word list whose
// stressed e or o either voice's rules, as copied into the data folder, read open where
// espeak-ng's Brazilian voice reads it closed, or the other way round. Quick and silent when
// neither espeak-ng, the rules nor the word list changed; never writes over a list the
// user replaced.
//
//   sonira-vowels [--root DIR] [--words FILE]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engines/diphone/translator.h"
#include "engines/orfea/letter_rules.h"
#include "engines/orfea/stress.h"
#include "engines/pronunciation/stressed_vowels.h"
#include "platform/files/paths.h"
#include "tools/orfea/phoneme_set.h"
#include "tools/pronunciation/stressed_vowel_readings.h"
#include "tools/recordings/manifest.h"
#include "tools/recordings/voice.h"

namespace fs = std::filesystem;

namespace {

// Changes whenever the way the list is made changes.
constexpr std::string_view kGeneratorVersion = "sonira-vowels 1";
constexpr std::string_view kListName = "kirvas/vogais.exc";
constexpr std::string_view kManifestName = "kirvas/.sonira-vowels";

std::string ReadText(const fs::path& file) {
  const auto bytes = recordings::ReadWholeFile(file);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

int Usage() {
  std::fprintf(stderr, "usage: sonira-vowels [--root DIR] [--words FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path root = platform::DataRoot();
  fs::path wordListFile = "/usr/share/dict/brazilian";
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--root" && i + 1 < argc) root = argv[++i];
    else if (argument == "--words" && i + 1 < argc) wordListFile = argv[++i];
    else return Usage();
  }
  const auto started = std::chrono::steady_clock::now();
  const fs::path orfea = root / "kirvas/orfeatts", diphones = root / "kirvas/som/difones";
  const fs::path ruleFiles[] = {orfea / "portug.nrl", orfea / "portug.exc", diphones / "regras.rgr",
                                diphones / "portug.exc"};
  const std::string wordList = ReadText(wordListFile);
  if (wordList.empty()) {
    std::printf("No list of stressed e and o made: the word list %s was not found (Debian package wbrazilian).\n",
                wordListFile.c_str());
    return 0;
  }
  std::string inputs = std::string(kGeneratorVersion) + "\n" + recordings::VoiceVersion() + "\n";
  for (const fs::path& file : ruleFiles) inputs += std::to_string(recordings::Checksum(ReadText(file))) + "\n";
  inputs += std::to_string(recordings::Checksum(wordList));
  const std::string stamp = std::to_string(recordings::Checksum(inputs));

  const fs::path manifestFile = root / kManifestName;
  const recordings::Manifest previous = recordings::ReadManifest(manifestFile);
  std::error_code error;
  if (previous.stamp == stamp && fs::exists(root / kListName, error)) return 0;
  if (recordings::IsUsersFile(root, std::string(kListName), previous)) {
    std::printf("The list of stressed e and o %s was left alone: the user changed it.\n",
                (root / kListName).c_str());
    return 0;
  }

  // The rules alone: the list is what they miss.
  pronunciation::ResetStressedVowels();
  if (!orfea::loadRules(ruleFiles[0].string()) || !orfea::loadExceptions(ruleFiles[1].string()) ||
      !LoadTranslatorRules(ruleFiles[2].string()) || !LoadTranslatorExceptions(ruleFiles[3].string())) {
    std::fprintf(stderr, "sonira-vowels: the voices' rules are not all in %s\n", root.c_str());
    return 1;
  }
  std::string problem;
  auto voice = recordings::Voice::Open(problem);
  if (!voice) {
    std::fprintf(stderr, "sonira-vowels: %s\n", problem.c_str());
    return 1;
  }

  std::string list;
  std::size_t entries = 0, words = 0;
  for (const std::string& word : pronunciation::LowerCaseWords(wordList)) {
    const std::string theirs = pronunciation::EspeakStressedVowel(word);
    if (!pronunciation::IsEOrO(theirs)) continue;
    ++words;
    const std::string upper = orfea_rules::Upper(word);
    const int position = orfea::findStress(upper);
    const char letter = position > 0 ? upper[static_cast<std::size_t>(position - 1)] : '\0';
    if (letter != theirs[0] - 'a' + 'A') continue;
    if (pronunciation::OrfeaStressedVowel(upper) == theirs && pronunciation::BuiltInStressedVowel(word) == theirs) {
      continue;
    }
    list += upper + "=" + pronunciation::AccentStressedVowel(upper, position, theirs.size() == 2) + "\n";
    ++entries;
  }

  recordings::Manifest next;
  const std::vector<uint8_t> content(list.begin(), list.end());
  if (recordings::PlaceFile(root, std::string(kListName), content, previous, next) == recordings::Placement::kFailed) {
    std::fprintf(stderr, "sonira-vowels: %s cannot be written\n", (root / kListName).c_str());
    return 1;
  }
  next.stamp = stamp;
  if (!recordings::WriteManifest(manifestFile, next, "sonira-vowels")) {
    std::fprintf(stderr, "sonira-vowels: %s cannot be written\n", manifestFile.c_str());
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("List of stressed e and o %s: %zu of %zu words, %.1f s.\n", (root / kListName).c_str(), entries, words,
              seconds);
  return 0;
}
