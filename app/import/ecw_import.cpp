/*
 * Brings files of the import formats into the puzzle in play through ParseImportFile and saves
 * each beside itself as a puzzle file with SavePuzzle; ExportIpuz goes the other way, writing the
 * puzzle with FormatIpuz. Both imports first enter a games folder, so the file names they handle
 * are relative to it.
 */
#include "app/import/ecw_import.h"

#include <string>

#include "app/files/puzzle_files.h"
#include "app/import/import_formats.h"
#include "app/import/formats/ipuz_format.h"
#include "app/messages/catalogue.h"
#include "app/puzzle/puzzle.h"
#include "platform/files/directory_search.h"
#include "platform/files/file_reading.h"
#include "platform/files/file_saving.h"
#include "platform/files/paths.h"
#include "runtime/chooser/file_chooser.h"
#include "runtime/console/text_console.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"

namespace {

// Answers whether the puzzle was saved beside the file it came from.
bool SaveBeside(std::string_view ecwPath) {
  // When the source names no file, SiblingName gives an empty path, and SavePuzzle then asks for a
  // folder and a name.
  std::string target = SiblingName("pzl", ecwPath);
  return SavePuzzle(target);
}

}  // namespace

void SayImportNotice(const ImportNotice& notice) {
  // The message gets 0 only when a detail follows that does not take its own line.
  if (!notice.key.empty()) SayMessage(notice.key, notice.detail.empty() || notice.ownLine ? 1 : 0);
  if (!notice.detail.empty()) WriteLineAndSpeak(notice.detail);
}

bool ReadEcw(std::string_view path) {
  std::optional<std::string> bytes;
  // An empty path, or a file that cannot be read, answers false here without a message.
  if (!path.empty()) bytes = platform::ReadRegularFile(platform::NativePath(path), kLargestPuzzleFile);
  if (!bytes) return false;
  ImportReading reading = ParseImportFile(path, *bytes, Puzzle());
  // Notices are said even when the file is refused, before the refusal itself.
  for (const ImportNotice& notice : reading.notices) SayImportNotice(notice);
  if (reading.refusal) SayImportNotice(*reading.refusal);
  return !reading.refusal;
}

void ImportEcw() {
  if (!EnterGameFolder()) return;
  ReserveLines(10);
  ConsoleWrite("\r\n");
  SayMessage("PZESCARQ", 0);
  std::string name = ChooseFile(24 - CursorRow(), kImportMask);
  // The chosen name becomes the puzzle's file before reading, even when it is empty.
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
  auto entries = platform::SearchDirectory(".", "*.*", platform::kArchiveAttribute);
  if (entries)
    std::erase_if(*entries, [](const platform::DirectoryEntry& entry) { return !IsImportFile(entry.name); });
  if (!entries || entries->empty()) {
    SayMessage("PZNAOECW", 1);
    return;
  }
  int count = 0;
  for (const platform::DirectoryEntry& entry : *entries) {
    // A file counts only when it was both read and saved; one that fails is skipped, and each
    // success prints a '*'.
    if (!ReadEcw(entry.name) || !SaveBeside(entry.name)) continue;
    ConsoleWrite("*");
    ++count;
  }
  ConsoleWrite("\r\n");
  WriteLineAndSpeak(std::to_string(count));
}

void ExportIpuz() {
  TPuzzle& p = Puzzle();
  ClearWindow();
  // Empty when the puzzle's file names no file, so there is nowhere beside it to write.
  std::string target = SiblingName("ipuz", p.PuzzleFile);
  if (target.empty()) {
    SayMessage("PZEXPSAL", 1);
    return;
  }
  if (platform::PathExists(target)) {
    SayMessage("PZDESARQ", 0);
    uint8_t second = 0;
    uint8_t answer = ReadKeyEcho(second);
    ConsoleWrite("\r\n");
    // Only 'S' or 's' goes on to replace the file; any other key gives up.
    if (answer != 'S' && answer != 's') {
      SayMessage("PZDESIST", 1);
      return;
    }
  }
  SayMessage("PZGRAVAN", 0);
  WriteLineAndSpeak(target);
  if (platform::SaveFileContents(platform::NativePath(target), FormatIpuz(p)) ==
      platform::SaveResult::Saved) {
    SayMessage("PZOK", 1);
  } else {
    SayMessage("PZNAOGRV", 2);
  }
}
