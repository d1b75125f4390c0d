// Spoken menus: a vertical list of options walked with the arrows or by typing an
// option's initial, each option highlighted and heard when reached. A menu is drawn in
// place, or as a pop-up that gives back the screen cells under its box. There is one menu
// at a time; every run needs a new start and releases its options.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TOpcoes {
  int number = 0;  // 1-based position, what a run answers
  // The message whose recording is played when the option is reached; may be empty.
  std::string soundKey;
  std::string text;  // drawn, and spoken when there is no recording
};

// The cells under a pop-up's box, saved from PopupOpen to the end of PopupRun.
struct PopupBox {
  int cursorCol = 0;  // 0-based, as the console keeps it
  int cursorRow = 0;
  uint8_t attr = 0;
  // Window-relative, inclusive.
  int left = 1, top = 1, right = 0, bottom = 0;
  std::vector<uint8_t> chars;  // row by row
  std::vector<uint8_t> attrs;
};

struct MenuState {
  // Window-relative position of option 1's first character.
  int column = 1;
  int row = 1;
  int width = 0;
  int top = 1;  // the option drawn on the menu row
  std::vector<TOpcoes> options;
  std::string selectedText;
  std::optional<PopupBox> popup;
};

MenuState& Menus();
void ResetMenus();

// An in-place menu at (column, row); the screen is not touched until the run.
void MenuStart(int column, int row, int width);
void MenuAdd(std::string_view soundKey, std::string_view text);
// Runs the menu from `initial` (0: nothing selected and nothing heard until a key) and
// answers the chosen option's number, or 0 for Esc or Enter on no option.
int MenuRun(int initial);
// A menu inside a box on `background`, moved so that it fits on the screen.
void PopupOpen(int column, int row, int width, int height, uint8_t background);
// Runs the pop-up from option 1, then restores the cells, colours and cursor found by
// PopupOpen.
int PopupRun();
// The text of the option chosen by the last run; empty when it was cancelled.
const std::string& MenuSelectedText();
// Makes n free rows below the cursor, scrolling if needed, and keeps the cursor's column.
void ReserveLines(int n);
