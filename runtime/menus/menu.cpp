/*
 * Draws and runs one spoken menu kept in a shared MenuState. MenuStart places it and clears the
 * options, MenuAdd numbers each option by its position, and MenuRun draws the visible options and
 * reads keys until Enter or Esc, highlighting and announcing each option reached. top is the
 * option drawn on the menu row, and KeepVisible moves it so the selection stays inside the window.
 * PopupOpen saves the cells its box covers into MenuState.popup; PopupRun runs from option 1 and
 * then writes those cells, colours and the cursor back.
 */
#include "runtime/menus/menu.h"

#include <algorithm>

#include "runtime/console/text_console.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr uint8_t kOptionColour = 15;
constexpr uint8_t kHighlightColour = 14;
constexpr int kPageSize = 10;

// Limits are the output window's, which is the whole screen unless a panel is in use;
// a row or column beyond them would be clamped onto the window's edge and overwrite it.
int LastRow() { return Console().windowBottom - Console().windowTop + 1; }
int LastColumn() { return Console().windowRight - Console().windowLeft + 1; }

int Count() { return static_cast<int>(Menus().options.size()); }
// With top 1, option 1 is on the menu row; with top 5, option 5 is, and options 1 to 4 lie above
// it, undrawn.
int OptionRow(int k) { return Menus().row + k - Menus().top; }

// Never past the window's right edge, so no option wraps onto the next row or scrolls
// the window.
void WriteAt(int col, int row, std::string_view text) {
  MoveCursor(col, row);
  // The columns left from col to the window's right edge: 80 columns and col 75 give 6. A col
  // below 1 counts as 1.
  int room = std::max(LastColumn() - std::max(col, 1) + 1, 0);
  ConsoleWrite(text.substr(0, static_cast<std::size_t>(room)));
}

void DrawOption(int k, bool highlighted) {
  int row = OptionRow(k);
  if (row < 1 || row > LastRow()) return;
  const MenuState& m = Menus();
  SetTextColour(highlighted ? kHighlightColour : kOptionColour);
  WriteAt(m.column, row, m.options[static_cast<std::size_t>(k - 1)].text);
}

void RedrawAll() {
  const MenuState& m = Menus();
  auto width = static_cast<std::size_t>(std::max(m.width, 0));
  for (int k = 1; k <= Count(); ++k) {
    int row = OptionRow(k);
    // Options scrolled above the menu row are skipped, and drawing stops at the window's bottom.
    if (row < m.row) continue;
    if (row > LastRow()) break;
    // Each option is cut or blank-padded to the menu width, so a redraw after scrolling covers the
    // text drawn before.
    std::string cell = m.options[static_cast<std::size_t>(k - 1)].text.substr(0, width);
    cell.resize(width, ' ');
    SetTextColour(kOptionColour);
    WriteAt(m.column, row, cell);
  }
}

void KeepVisible(int s) {
  MenuState& m = Menus();
  int top = m.top;
  // Scrolling up puts the selection on the menu row. Scrolling down makes it the bottom row: with
  // row 3, 24 rows and s 30, top becomes at least 9, which puts option 30 on row 3+30-9 = 24.
  if (s >= 1 && s < top) {
    top = s;
  } else {
    top = std::max(top, m.row + s - LastRow());
  }
  if (top == m.top) return;
  m.top = top;
  RedrawAll();
}

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Besides digits, capitals and four signs, bytes 1 to 26 count as initials; any other ordinary key
// leaves the selection where it is.
bool IsInitial(char upper) {
  auto byte = static_cast<uint8_t>(upper);
  return (byte >= 1 && byte <= 26) || upper == '*' || upper == '+' || upper == '-' || upper == '/' ||
         (upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'Z');
}

bool StartsWith(const TOpcoes& option, char upper) {
  std::size_t first = option.text.find_first_not_of(' ');
  return first != std::string::npos && AsciiUpper(option.text[first]) == upper;
}

// The next option from s whose text starts with `upper`, or count + 1; a search from
// past the end starts again at the first option.
int SearchInitial(int s, char upper) {
  int count = Count();
  // The search starts after s, so repeating a letter steps through every option with that initial.
  // It then lands past the end, which beeps, and wraps to the first option on the next press.
  if (s > count) s = 0;
  do {
    ++s;
  } while (s <= count && !StartsWith(Menus().options[static_cast<std::size_t>(s - 1)], upper));
  return std::min(s, count + 1);
}

struct MenuKey {
  uint8_t byte = ' ';
  bool extended = false;
};

MenuKey ReadMenuKey() {
  MenuKey key{ReadKey(), false};
  // Speech still running is cut as soon as a key arrives.
  StopSpeech();
  if (key.byte == 0) key = {ReadKey(), true};
  return key;
}

int Moved(int s, MenuKey key) {
  if (!key.extended) {
    char upper = AsciiUpper(static_cast<char>(key.byte));
    return IsInitial(upper) ? SearchInitial(s, upper) : s;
  }
  switch (key.byte) {
    case 80:
    case 9:
      return s + 1;
    case 72:
      return s - 1;
    case 81:
      // Page Down and Page Up move by kPageSize; any move may land past either end, which MenuRun
      // clamps to 0 or count+1 and beeps.
      return s + kPageSize;
    case 73:
      return s - kPageSize;
    case 71:
    case 132:
      return 1;
    case 79:
    case 118:
      return Count();
    default:
      return s;
  }
}

void Announce(const TOpcoes& option, bool spell) {
  if (spell) {
    SpellText(option.text);
  } else if (!option.soundKey.empty() && SoundExists(option.soundKey)) {
    PlayMessageSound(option.soundKey);
  } else {
    Speak(option.text);
  }
}

}  // namespace

MenuState& Menus() {
  static MenuState state;
  return state;
}

void ResetMenus() { Menus() = MenuState{}; }

void MenuStart(int column, int row, int width) {
  MenuState& m = Menus();
  m.column = column;
  m.row = std::max(row, 1);
  m.width = width;
  m.top = 1;
  m.options.clear();
}

void MenuAdd(std::string_view soundKey, std::string_view text) {
  MenuState& m = Menus();
  m.options.push_back({Count() + 1, std::string(soundKey), std::string(text)});
}

int MenuRun(int initial) {
  MenuState& m = Menus();
  // Cleared first, so a cancelled run leaves it empty.
  m.selectedText.clear();
  int count = Count();
  // Any number beyond the list is simply past its end.
  int s = std::clamp(initial, 0, count + 1);
  RedrawAll();
  KeepVisible(s);
  // A preselected option is highlighted and heard at once, as if a blank had been typed.
  MenuKey key;
  // With initial 0, the first key is read at once. Otherwise the first pass uses the default blank
  // key, which moves nowhere, so the preselected option is highlighted and announced.
  bool readKey = initial == 0;
  for (;;) {
    if (readKey) key = ReadMenuKey();
    readKey = true;
    // The old selection is un-highlighted before any move.
    if (s >= 1 && s <= count) DrawOption(s, false);
    // Enter and Esc end the loop without moving; when they are pressed past an end, the beep still
    // sounds.
    bool ends = !key.extended && (key.byte == 13 || key.byte == 27);
    if (!ends) s = std::clamp(Moved(s, key), 0, count + 1);
    if (s == 0 || s == count + 1) {
      ErrorBeep();
    } else if (!ends) {
      KeepVisible(s);
      DrawOption(s, true);
      MoveCursor(m.column, OptionRow(s));
      // Extended code 77 spells the option instead of saying it.
      Announce(m.options[static_cast<std::size_t>(s - 1)], key.extended && key.byte == 77);
    }
    if (ends) break;
  }
  int result = 0;
  // Esc answers 0 even when an option is selected, and so does Enter past either end.
  if (s >= 1 && s <= count && key.byte != 27) {
    DrawOption(s, true);
    SetTextColour(kOptionColour);
    const TOpcoes& chosen = m.options[static_cast<std::size_t>(s - 1)];
    result = chosen.number;
    m.selectedText = chosen.text;
  }
  // The cursor goes below the last option, but never past the window's last row.
  MoveCursor(1, std::min(m.row + count, LastRow()));
  m.options.clear();
  return result;
}

void PopupOpen(int column, int row, int width, int height, uint8_t background) {
  PopupBox box;
  box.cursorCol = Console().cursorCol;
  box.cursorRow = Console().cursorRow;
  box.attr = Console().currentAttr;
  // Moves the box left or up until it fits: a box 20 wide at column 70 in 80 columns starts at 60,
  // and a box 5 high at row 22 in 24 rows starts at row 20.
  if (column + width > LastColumn()) column = LastColumn() - width;
  // A box wider than the window would start left of it.
  column = std::max(column, 1);
  if (row + height > LastRow()) row = LastRow() - height + 1;
  row = std::max(row, 1);
  SetBackColour(background);
  MenuStart(column, row, width);
  box.left = column;
  box.top = row;
  // Clamped, so a box larger than the window saves only the cells inside it.
  box.right = std::min(column + width - 1, LastColumn());
  box.bottom = std::min(row + height - 1, LastRow());
  for (int r = box.top; r <= box.bottom; ++r) {
    for (int c = box.left; c <= box.right; ++c) {
      // Saved row by row, in the order PopupRun writes them back.
      box.chars.push_back(ScreenChar(c, r));
      box.attrs.push_back(ScreenAttr(c, r));
    }
  }
  Menus().popup = std::move(box);
}

int PopupRun() {
  int result = MenuRun(1);
  // The box is taken out of MenuState, so a later run that was not opened as a pop-up finds none.
  std::optional<PopupBox> box = std::move(Menus().popup);
  Menus().popup.reset();
  if (!box) return result;
  auto width = static_cast<std::size_t>(std::max(box->right - box->left + 1, 0));
  std::size_t cell = 0;
  for (int r = box->top; r <= box->bottom; ++r) {
    MoveCursor(box->left, r);
    std::size_t rowEnd = cell + width;
    // Each row is written back in runs of one attribute, setting the colours once per run: five
    // blue cells followed by three white ones take two writes.
    while (cell < rowEnd) {
      uint8_t attr = box->attrs[cell];
      std::size_t runEnd = cell;
      while (runEnd < rowEnd && box->attrs[runEnd] == attr) ++runEnd;
      SetTextColour(attr & 0x0F);
      SetBackColour(static_cast<uint8_t>(attr >> 4));
      ConsoleWrite(std::string(box->chars.begin() + static_cast<std::ptrdiff_t>(cell),
                               box->chars.begin() + static_cast<std::ptrdiff_t>(runEnd)));
      cell = runEnd;
    }
  }
  Console().currentAttr = box->attr;
  // Set directly: the cursor may have stood one past the last column.
  Console().cursorCol = box->cursorCol;
  Console().cursorRow = box->cursorRow;
  return result;
}

const std::string& MenuSelectedText() { return Menus().selectedText; }

// The n line breaks scroll the window when the cursor is near the bottom. Moving back up n rows
// then leaves n free rows under the cursor, wherever it ended.
void ReserveLines(int n) {
  int col = CursorCol();
  for (int i = 0; i < n; ++i) ConsoleWrite("\r\n");
  MoveCursor(col, CursorRow() - std::max(n, 0));
}
