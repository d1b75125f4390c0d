/*
 * Picks the reader for a crossword file made elsewhere by the lower-cased extension of its name
 * and runs it on the file's bytes. IsImportFile and ParseImportFile share LowerExtension and the
 * same five extensions, so a name the first accepts reaches a reader in the second. Any other
 * extension is refused with PZIMPFMT and leaves the puzzle alone.
 */
#include "app/import/import_formats.h"

#include "app/import/formats/ecw_format.h"
#include "app/import/formats/ipuz_format.h"
#include "app/import/formats/jpz_format.h"
#include "app/import/formats/puz_format.h"
#include "app/import/formats/xd_format.h"

namespace {

// Takes the last dot only when it follows the last slash or backslash, so "a.b/file" answers empty
// and "X.PUZ" answers ".puz"; only A-Z are lowered.
std::string LowerExtension(std::string_view name) {
  std::size_t dot = name.find_last_of('.');
  std::size_t separator = name.find_last_of("\\/");
  if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) return {};
  std::string extension(name.substr(dot));
  for (char& c : extension) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return extension;
}

// The .ecw reading sets the puzzle's defaults before it reads; a failed one must not show.
ImportReading ReadEcwText(std::string_view bytes, TPuzzle& puzzle) {
  TPuzzle read = puzzle;
  EcwReading ecw = ParseEcw(bytes, read);
  ImportReading reading;
  for (std::string& line : ecw.ignoredLines) reading.notices.push_back({"PZLINIGN", std::move(line), true});
  // An error line refuses the whole file, yet the ignored lines are still told, each on its own
  // line.
  if (ecw.errorLine) {
    reading.refusal = ImportNotice{"PZERRECW", std::to_string(*ecw.errorLine)};
  } else {
    puzzle = std::move(read);
  }
  return reading;
}

}  // namespace

bool IsImportFile(std::string_view name) {
  std::string extension = LowerExtension(name);
  for (std::string_view known : kImportExtensions) {
    if (extension == known) return true;
  }
  return false;
}

ImportReading ParseImportFile(std::string_view name, std::string_view bytes, TPuzzle& puzzle) {
  std::string extension = LowerExtension(name);
  if (extension == ".ecw") return ReadEcwText(bytes, puzzle);
  if (extension == ".puz") return ParsePuz(bytes, puzzle);
  if (extension == ".ipuz") return ParseIpuz(bytes, puzzle);
  if (extension == ".xd") return ParseXd(bytes, puzzle);
  if (extension == ".jpz") return ParseJpz(bytes, puzzle);
  ImportReading reading;
  reading.refusal = ImportNotice{"PZIMPFMT", ""};
  return reading;
}
