/*
 * Runs the import and export commands. Each source puzzle is read up to a size limit, parsed by
 * ParseImportFile and saved as a .pzl of the same name in the target folder, with its notices
 * printed to the message stream. Catalogue texts are in CP-1252 and are converted to UTF-8 before
 * printing. Export reads a .pzl, parses it and writes it out as .ipuz. Both commands answer 0 on
 * full success and 1 otherwise.
 */
#include "app/import/import_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/files/puzzle_format.h"
#include "app/import/import_formats.h"
#include "app/import/formats/ipuz_format.h"
#include "app/messages/catalogue.h"
#include "platform/system/codepage.h"
#include "platform/files/file_reading.h"
#include "platform/files/file_saving.h"

namespace fs = std::filesystem;

namespace {

std::string Said(const ImportNotice& notice) {
  // An empty key gives only the detail; the space between text and detail is added only for
  // notices with ownLine set.
  std::string text = notice.key.empty() ? std::string() : MessageText(notice.key);
  if (!text.empty() && !notice.detail.empty() && notice.ownLine) text += ' ';
  return platform::Cp1252ToUtf8(text + notice.detail);
}

// Answers whether the file was imported.
bool ImportOne(const fs::path& source, const fs::path& intoFolder, std::ostream& messages) {
  std::string name = source.filename().string();
  auto tell = [&](const std::string& text) { messages << source.string() << ": " << text << "\n"; };
  // The extension is replaced, so "a.puz" and "a.jpz" both map to "a.pzl", and the second one is
  // then refused because the file exists.
  fs::path target = intoFolder / source.filename();
  target.replace_extension(".pzl");
  std::error_code error;
  // symlink_status also counts a dangling link as existing; an existing target is not overwritten.
  if (fs::exists(fs::symlink_status(target, error))) {
    tell(platform::Cp1252ToUtf8(MessageText("PZIMPEXI")) + target.string());
    return false;
  }
  std::optional<std::string> bytes = platform::ReadRegularFile(source.string(), kLargestPuzzleFile);
  if (!bytes) {
    // Asks again why the read failed, to tell a missing file from any other problem.
    bool missing =
        platform::WhyNotRead(source.string(), kLargestPuzzleFile) == platform::ReadProblem::Missing;
    tell(platform::Cp1252ToUtf8(MessageText(missing ? "PZNAOECW" : "PZPROBLE")));
    return false;
  }
  TPuzzle puzzle;
  ImportReading reading = ParseImportFile(name, *bytes, puzzle);
  // Notices are printed even when the reading is then refused.
  for (const ImportNotice& notice : reading.notices) tell(Said(notice));
  if (reading.refusal) {
    tell(Said(*reading.refusal));
    return false;
  }
  if (platform::SaveFileContents(target.string(), FormatPuzzle(puzzle)) != platform::SaveResult::Saved) {
    tell(platform::Cp1252ToUtf8(MessageText("PZNAOGRV")));
    return false;
  }
  // On success only the new file's path is printed.
  messages << target.string() << "\n";
  return true;
}

}  // namespace

int ImportIntoFolder(const std::string& source, const std::string& intoFolder, std::ostream& messages) {
  std::error_code error;
  if (!fs::is_directory(intoFolder, error)) {
    messages << intoFolder << ": " << platform::Cp1252ToUtf8(MessageText("PZDIRNAO")) << "\n";
    return 1;
  }
  // A source that is not a directory is imported as a single file.
  if (!fs::is_directory(source, error)) return ImportOne(source, intoFolder, messages) ? 0 : 1;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(source, error)) {
    if (IsImportFile(entry.path().filename().string())) files.push_back(entry.path());
  }
  // A folder that cannot be listed, or one with no importable file names, is an error.
  if (error || files.empty()) {
    messages << source << ": " << platform::Cp1252ToUtf8(MessageText("PZNAOECW")) << "\n";
    return 1;
  }
  // Sorted so that files are imported and reported in a stable order.
  std::sort(files.begin(), files.end());
  int imported = 0;
  for (const fs::path& file : files) imported += ImportOne(file, intoFolder, messages) ? 1 : 0;
  messages << imported << "\n";
  // The count of imported files is printed; any single failure makes the result 1.
  return imported == static_cast<int>(files.size()) ? 0 : 1;
}

int ExportIpuzFile(const std::string& pzlPath, const std::string& ipuzPath, std::ostream& messages) {
  std::optional<std::string> bytes = platform::ReadRegularFile(pzlPath, kLargestPuzzleFile);
  if (!bytes) {
    std::string_view key = GameFileProblemKey(platform::WhyNotRead(pzlPath, kLargestPuzzleFile));
    messages << pzlPath << ": " << platform::Cp1252ToUtf8(MessageText(key)) << "\n";
    return 1;
  }
  // A parse error is reported by its message key, and nothing is written.
  PuzzleText text = ParsePuzzle(*bytes);
  if (!text.errorKey.empty()) {
    messages << pzlPath << ": " << platform::Cp1252ToUtf8(MessageText(text.errorKey)) << "\n";
    return 1;
  }
  TPuzzle puzzle;
  TakePuzzleText(text, puzzle);
  if (platform::SaveFileContents(ipuzPath, FormatIpuz(puzzle)) != platform::SaveResult::Saved) {
    messages << ipuzPath << ": " << platform::Cp1252ToUtf8(MessageText("PZNAOGRV")) << "\n";
    return 1;
  }
  return 0;
}
