/*
 * Reads the manual file, turns its Markdown into the lines ManualLines keeps, and shows them as
 * entries of a menu to walk.
 */
#include "app/help/manual.h"

#include <optional>

#include "app/messages/catalogue.h"
#include "platform/system/codepage.h"
#include "platform/files/file_reading.h"
#include "platform/files/paths.h"
#include "runtime/console/text_console.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr std::size_t kMaxManualBytes = 1024 * 1024;
constexpr int kLineWidth = 44;

std::string_view Trimmed(std::string_view line) {
  // Unlike TrimBlanks, tabs and the CR left by CR LF line ends are removed too.
  const std::size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = line.find_last_not_of(" \t\r");
  return line.substr(first, last - first + 1);
}

}  // namespace

std::vector<std::string> ManualLines(std::string_view markdown) {
  std::vector<std::string> lines;
  // True while the last kept line is a paragraph open for more text; an empty line closes it.
  bool inParagraph = false;
  std::size_t at = 0;
  while (at < markdown.size()) {
    std::size_t end = markdown.find('\n', at);
    if (end == std::string_view::npos) end = markdown.size();
    std::string_view line = Trimmed(markdown.substr(at, end - at));
    at = end + 1;
    if (line.empty()) {
      inParagraph = false;
      continue;
    }
    // A heading or a list item starts a line of its own; other text goes on the one before.
    const bool startsBlock = line.front() == '#' || line.starts_with("- ");
    while (!line.empty() && line.front() == '#') line.remove_prefix(1);
    if (line.starts_with("- ")) line.remove_prefix(2);
    std::string text;
    for (char c : Trimmed(line)) {
      if (c != '`') text += c;
    }
    text = platform::Utf8ToCp1252(text);
    if (inParagraph && !startsBlock) {
      // lines.back() exists here: inParagraph only becomes true after a line was pushed.
      lines.back() += " " + text;
    } else {
      lines.push_back(text);
    }
    inParagraph = true;
  }
  return lines;
}

void ShowManual() {
  const std::optional<std::string> text =
      platform::ReadRegularFile(platform::NativePath(kManualPath), kMaxManualBytes);
  if (!text) {
    SayMessage("PZSEMMAN", 0);
    WriteLineAndSpeak(kManualPath);
    return;
  }
  SayMessage("PZMANLEI", 1);
  // The menu opens at the cursor, with entries 44 characters wide.
  MenuStart(CursorCol(), CursorRow(), kLineWidth);
  for (const std::string& line : ManualLines(*text)) MenuAdd("", line);
  MenuRun(1);
}
