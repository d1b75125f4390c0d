/*
 * Turns a name found in text into a started program. Web addresses and documents go to a program
 * looked up in the SONIRA section of the system configuration, or to the desktop opener when none
 * is set, while executables are launched directly. DocumentNameAt picks the word at a 1-based
 * position and strips the prose marks around it.
 */
#include "runtime/editor/open_document.h"

#include <vector>

#include "platform/system/codepage.h"
#include "platform/system/launcher.h"
#include "platform/files/paths.h"
#include "runtime/config/config.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr const char* kDesktopOpener = "xdg-open";
// The marks of prose around a name, closing ones and trailing punctuation included, so
// that "(www.site.com.br)," opens the address.
constexpr std::string_view kSurroundingMarks = "\"(*-.<=>[_{)]},;!?";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  // Only the first prefix.size() characters are compared. On a shorter text, substr yields the
  // whole text, which differs in length and so compares unequal.
  return UpperText(text.substr(0, prefix.size())) == UpperText(prefix);
}

// A configured program is a path as the configuration writes it, or a bare name found in PATH.
std::string ProgramPath(const std::string& configured) {
  // Any slash, backslash or colon marks a path. A bare name such as "firefox" is only converted
  // from CP-1252 to UTF-8, while "C:\Prog\x.exe" goes through NativePath.
  bool bareName = configured.find_first_of("/\\:") == std::string::npos;
  return bareName ? platform::Cp1252ToUtf8(configured) : platform::NativePath(configured);
}

bool Launch(const std::string& program, const std::vector<std::string>& arguments) {
  // Waits for speech to end both before and after the start, so a failed start is reported by a
  // beep only after the silence.
  WaitForSilence();
  bool started = platform::LaunchProgram(program, arguments);
  WaitForSilence();
  if (!started) ErrorBeep();
  return started;
}

}  // namespace

bool OpenDocument(std::string_view target) {
  std::string name(target);
  if (StartsWithNoCase(name, "http://") || StartsWithNoCase(name, "https://") ||
      StartsWithNoCase(name, "www.")) {
    std::string browser = SystemConfigRead("SONIRA", "PROG.HTM");
    // The address is the only argument, converted to UTF-8.
    return Launch(browser.empty() ? kDesktopOpener : ProgramPath(browser), {platform::Cp1252ToUtf8(name)});
  }
  std::string path = platform::NativePath(name);
  // The extension starts after the first dot, is cut to three characters and uppercased:
  // "report.final.txt" gives "FIN" and "page.html" gives "HTM".
  std::size_t dot = name.find('.');
  std::string extension = dot == std::string::npos ? "" : UpperText(name.substr(dot + 1, 3));
  // EXE and COM files, and anything the platform reports as a program, run with no arguments.
  if (extension == "EXE" || extension == "COM" || platform::IsProgramFile(path)) return Launch(path, {});
  // Without an extension there is no lookup, so the desktop opener gets the path; otherwise
  // PROG.<EXT>, such as PROG.TXT, names the opener.
  std::string program = extension.empty() ? "" : SystemConfigRead("SONIRA", "PROG." + extension);
  return Launch(program.empty() ? kDesktopOpener : ProgramPath(program), {path});
}

std::string DocumentNameAt(std::string_view text, int position) {
  if (text.empty()) return "";
  // Turns the 1-based position into an index, treating zero or a negative position as the first
  // character and one past the end as the last.
  auto at = static_cast<std::size_t>(std::max(1, position) - 1);
  if (at >= text.size()) at = text.size() - 1;
  while (at > 0 && text[at] == ' ') --at;
  // Reached only when every character up to the position is blank, so there is no word to the
  // left.
  if (text[at] == ' ') return "";
  std::size_t first = text.rfind(' ', at);
  first = first == std::string_view::npos ? 0 : first + 1;
  std::size_t end = text.find(' ', at);
  // With no blank after the word, npos makes substr take the rest of the text.
  std::string_view word =
      text.substr(first, end == std::string_view::npos ? std::string_view::npos : end - first);
  std::size_t keepFrom = word.find_first_not_of(kSurroundingMarks);
  if (keepFrom == std::string_view::npos) return "";
  std::size_t keepTo = word.find_last_not_of(kSurroundingMarks);
  return std::string(word.substr(keepFrom, keepTo - keepFrom + 1));
}
