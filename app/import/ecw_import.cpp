#include "app/import/ecw_import.h"

#include <string>

#include "app/files/puzzle_files.h"
#include "app/import/ecw_format.h"
#include "app/messages/catalogue.h"
#include "app/puzzle/puzzle.h"
#include "platform/directory_search.h"
#include "platform/file_reading.h"
#include "platform/paths.h"
#include "runtime/chooser/file_chooser.h"
#include "runtime/console/text_console.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"

namespace {

// Answers whether the puzzle was saved beside the file it came from.
bool SaveBeside(std::string_view ecwPath) {
  std::string target = SiblingName("pzl", ecwPath);
  return SavePuzzle(target);
}

}  // namespace

bool ReadEcw(std::string_view path) {
  std::optional<std::string> bytes;
  if (!path.empty()) bytes = platform::ReadRegularFile(platform::NativePath(path), kLargestPuzzleFile);
  if (!bytes) return false;
  TPuzzle read = Puzzle();
  EcwReading reading = ParseEcw(*bytes, read);
  for (const std::string& line : reading.ignoredLines) {
    SayMessage("PZLINIGN", 1);
    WriteLineAndSpeak(line);
  }
  if (reading.errorLine) {
    SayMessage("PZERRECW", 0);
    WriteAndSpeakNumber(*reading.errorLine);
    ConsoleWrite("\r\n");
    return false;
  }
  Puzzle() = std::move(read);
  return true;
}

void ImportEcw() {
  if (!EnterGameFolder()) return;
  ReserveLines(10);
  ConsoleWrite("\r\n");
  SayMessage("PZESCARQ", 0);
  std::string name = ChooseFile(24 - CursorRow(), "*.ecw");
  Puzzle().PuzzleFile = name;
  ConsoleWriteLine(name);
  if (name.empty()) {
    SayMessage("PZNAOECW", 1);
  } else if (ReadEcw(name)) {
    SaveBeside(name);
  } else {
    SayMessage("PZPROBLE", 1);
  }
  Pause(1000);
}

void ImportEcwFolder() {
  if (!EnterGameFolder()) return;
  auto entries = platform::SearchDirectory(".", "*.ecw", platform::kArchiveAttribute);
  if (!entries || entries->empty()) {
    SayMessage("PZNAOECW", 1);
    return;
  }
  int count = 0;
  for (const platform::DirectoryEntry& entry : *entries) {
    if (!ReadEcw(entry.name) || !SaveBeside(entry.name)) continue;
    ConsoleWrite("*");
    ++count;
  }
  ConsoleWrite("\r\n");
  WriteLineAndSpeak(std::to_string(count));
}
