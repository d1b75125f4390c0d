// How fast the built-in voice speaks at each speed level, in words per minute, beside
// espeak-ng at its default rate: every catalogue message and the first 50 clues of the
// shipped puzzles, spoken on the program's virtual clock with the pauses between phrases.
//
// Needs the data folder ($SONIRA_ROOT) and the installation's SONIRA.INI: run `make data`.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/files/puzzle_format.h"
#include "app/messages/catalogue.h"
#include "engines/diphone/diphone_voice.h"
#include "platform/audio/audio_device.h"
#include "platform/system/codepage.h"
#include "platform/console/console_backend.h"
#include "platform/files/file_reading.h"
#include "platform/console/message_loop.h"
#include "platform/files/paths.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/wave_output.h"
#include "tools/recordings/voice.h"

namespace {

// Caps the clues taken over all puzzles; once 50 are collected, the remaining files are still read
// and parsed but add nothing.
constexpr std::size_t kClueCount = 50;
constexpr int kEspeakDefaultRate = 175;

// The first clues of the shipped puzzles, folder by folder in name order.
std::vector<std::string> ShippedClues() {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  // With the error_code overload, a missing or unreadable folder ends the walk without throwing,
  // so the corpus is then just the catalogue.
  std::error_code error;
  for (const auto& entry :
       fs::recursive_directory_iterator(platform::DataRoot() + "/kirvas/cruzadas", error)) {
    // Puzzles whose own folder is named "modelos" are left out.
    if (entry.path().extension() == ".pzl" && entry.path().parent_path().filename() != "modelos") {
      files.push_back(entry.path());
    }
  }
  // Sorting the full paths makes the same clues be chosen on every run, whatever order the
  // directory walk gives.
  std::sort(files.begin(), files.end());
  std::vector<std::string> clues;
  for (const fs::path& file : files) {
    std::optional<std::string> bytes = platform::ReadRegularFile(file.string(), 1 << 22);
    // A puzzle file that cannot be read is skipped.
    if (!bytes) continue;
    PuzzleText puzzle = ParsePuzzle(*bytes);
    // The grid is walked row by row from 1, taking the Across clue before the Down clue of each
    // cell: (1,1) across, (1,1) down, (2,1) across, and so on.
    for (int row = 1; row <= puzzle.Height; ++row) {
      for (int col = 1; col <= puzzle.Width; ++col) {
        for (const TClueTable* table : {&puzzle.Across, &puzzle.Down}) {
          if (!table->At(col, row).empty() && clues.size() < kClueCount) clues.push_back(table->At(col, row));
        }
      }
    }
  }
  return clues;
}

// Counts runs of letter bytes: ASCII letters, digits, and any byte from 192 up, which covers
// accented Cp1252 letters. "Ol\xE1, 2 vezes" gives 3, and an apostrophe splits a word in two.
std::size_t Words(const std::vector<std::string>& texts) {
  std::size_t words = 0;
  for (const std::string& text : texts) {
    bool inWord = false;
    for (char c : text) {
      auto byte = static_cast<unsigned char>(c);
      bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 192 ||
                    (byte >= '0' && byte <= '9');
      if (letter && !inWord) ++words;
      inWord = letter;
    }
  }
  return words;
}

}  // namespace

int main() {
  std::vector<std::string> texts;
  for (const CatalogueEntry& entry : Catalogue()) texts.emplace_back(entry.text);
  std::vector<std::string> clues = ShippedClues();
  texts.insert(texts.end(), clues.begin(), clues.end());
  const std::size_t words = Words(texts);

  // Every NowMs reading below comes from this virtual clock, which starts at 0.
  platform::UseVirtualClock(0);
  SetConsoleBackend(platform::MakeHeadlessBackend());
  SetAudioDevice(platform::MakeCaptureAudioDevice());
  Speech().voice = MakeDiphoneVoice();
  std::printf("corpus: %zu texts (the catalogue and %zu clues), %zu words\n", texts.size(), clues.size(),
              words);
  // Each level is started and ended on its own, so levels do not share speech state.
  for (int level = 1; level <= 5; ++level) {
    SpeechStart(level, "c:\\kirvas\\som\\quadrilo");
    const int64_t started = platform::NowMs();
    for (const std::string& text : texts) {
      Speak(text);
      // Waiting after each text keeps texts from cutting one another and counts the pauses in the
      // time.
      WaitForSilence();
    }
    // Milliseconds to minutes: 3000 words over 1,200,000 ms is 20 minutes, or 150 words a minute.
    const double minutes = static_cast<double>(platform::NowMs() - started) / 60000.0;
    std::printf("built-in voice, level %d (%s): %.0f words a minute\n", level, Speech().voiceDatabase.c_str(),
                static_cast<double>(words) / minutes);
    SpeechEnd();
  }

  std::string error;
  auto espeak = recordings::Voice::Open(error);
  if (!espeak) {
    std::fprintf(stderr, "espeak-ng: %s\n", error.c_str());
    return 1;
  }
  double seconds = 0;
  for (const std::string& text : texts) {
    // The texts are Cp1252, so they are converted to UTF-8 for espeak-ng.
    std::vector<int16_t> samples = espeak->Say(platform::Cp1252ToUtf8(text), kEspeakDefaultRate);
    // Only the audio length is summed here: 44100 samples at 22050 Hz add 2 seconds.
    seconds += static_cast<double>(samples.size()) / espeak->sampleRate();
  }
  std::printf("espeak-ng at its default rate (%d): %.0f words a minute\n", kEspeakDefaultRate,
              static_cast<double>(words) / (seconds / 60.0));
  return 0;
}
