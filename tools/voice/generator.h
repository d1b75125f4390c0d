// Makes the built-in voice's databases (DIFONES2 and DIFONES3, each an .IND and a .DIF) in
// the diphone folder of the data root: the units that the translator's rules and the synthesizer ask
// for over a corpus (the program's texts and a Brazilian Portuguese word list), with the
// units they fall back on, and every other unit the phonetic alphabet can form, each
// spoken by espeak-ng. Never touches a file the user replaced.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/voice/inventory.h"

namespace voice {

// Change whenever the sound of the units changes other than through the inputs (carrier,
// cutting, levels, alphabet), so that existing installations make the database again.
inline constexpr std::string_view kGeneratorVersion = "3";

inline constexpr std::string_view kDiphoneFolder = "kirvas/som/difones/";
inline constexpr std::string_view kLettersFolder = "kirvas/som/letras/";
// Both voices' list of stressed e and o, which the translator reads before its rules.
inline constexpr std::string_view kStressedVowelsFile = "kirvas/vogais.exc";
// The same units said at two rates: the clear voice of the slow speed levels, and a quicker one
// whose shorter units let the usual level speak about as fast as espeak-ng does.
struct DatabaseSpec {
  std::string_view name;
  int wordsPerMinute;
};
inline constexpr DatabaseSpec kDatabases[] = {{"DIFONES2", 200}, {"DIFONES3", 280}};
inline constexpr std::string_view kVoiceManifestName = ".sonira-generated-voice";
inline constexpr std::string_view kWordList = "/usr/share/dict/brazilian";

struct RunOptions {
  std::filesystem::path root;
  std::filesystem::path wordList{kWordList};
};

struct RunReport {
  bool upToDate = false;       // nothing had changed; nothing was done
  std::string problem;         // why no database could be made, if so
  int databases = 0;           // how many databases were written
  long units = 0;              // in each database
  long unspoken = 0;           // units espeak-ng gave no sound for
  std::size_t indexBytes = 0;  // of all databases written
  std::size_t dataBytes = 0;
  // Units the catalogue messages ask for that the database cannot hold or lacks.
  std::vector<std::string> catalogueMissing;
  // Letter sounds the catalogue messages ask for that the letters folder lacks.
  std::vector<std::string> catalogueLetterSoundsMissing;
  bool keptUsers = false;        // a database of the user's own was left in place
  bool wordListMissing = false;  // only the program's texts were used
  bool written = false;
};

// The program's own texts (Windows-1252) and the word list's words (UTF-8 lines), as the
// corpus the units are chosen from.
std::vector<CorpusText> BuildCorpus(std::span<const std::string_view> catalogue,
                                    std::span<const std::string_view> otherTexts, std::string_view wordList);

// `catalogue` and `otherTexts` are Windows-1252.
RunReport Run(const RunOptions& options, std::span<const std::string_view> catalogue,
              std::span<const std::string_view> otherTexts);

}  // namespace voice
