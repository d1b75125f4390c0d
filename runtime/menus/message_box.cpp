/*
 * Splits the text into rows of at most 74 characters and opens a pop-up as wide as the longest
 * row, with one extra row for an OK option. It fills the box with the text, speaks it, and runs
 * the pop-up, which restores the screen once Enter or Esc closes it.
 */
#include "runtime/menus/message_box.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/console/text_console.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr int kLongestRow = 74;
constexpr int kBoxColumn = 3;
constexpr int kBoxRow = 10;
constexpr uint8_t kBoxBackground = 1;  // blue
constexpr uint8_t kTextColour = 15;

}  // namespace

void ShowMessageBox(std::string_view text) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size(); at += kLongestRow) rows.emplace_back(text.substr(at, kLongestRow));
  // Empty text still gets one blank row, and the width starts at 2 so that "OK" fits.
  if (rows.empty()) rows.emplace_back();
  int width = 2;
  for (const std::string& row : rows) width = std::max(width, static_cast<int>(row.size()));
  int height = static_cast<int>(rows.size()) + 1;
  PopupOpen(kBoxColumn, kBoxRow, width, height, kBoxBackground);
  const PopupBox& box = *Menus().popup;
  // The OK button sits on the row under the text.
  Menus().row = box.top + height - 1;
  SetTextColour(kTextColour);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    std::string cell = rows[r];
    // Rows are padded to the box's final width, which PopupOpen may have clamped to the window.
    cell.resize(static_cast<std::size_t>(box.right - box.left + 1), ' ');
    MoveCursor(box.left, box.top + static_cast<int>(r));
    ConsoleWrite(cell);
  }
  MenuAdd("", "OK");
  Speak(text);
  PopupRun();
}
