// The spoken single-line text field: shows a window of the text on one row, speaks as the
// user types and moves, and answers the key that ended the editing, so that forms and
// menus can treat Enter, Esc, Tab and the arrows as navigation.
#pragma once

#include <string>
#include <string_view>

inline constexpr int kLineEditLongest = 2048;
// Results beside the ending bytes 13, 10, 27 and 9 and unhandled extended codes.
inline constexpr int kLineEditAltF1 = 104;
inline constexpr int kLineEditCtrlF9 = 102;

struct LineEditorState {
  // Typed characters are spoken; shared by every field.
  bool echo = true;
};

LineEditorState& LineEditor();
void ResetLineEditor();

// Edits `text` at (col, row) until an ending key and answers that key; the text comes back
// without trailing spaces.
int LineEdit(std::string& text, int col, int row, int maxLength, int visibleWidth, bool editable);
// LineEdit as wide as the window allows from `col`.
int LineEditAt(std::string& text, int col, int row, int maxLength, bool editable);
// A line typed at the cursor; Esc gives an empty text and blanks what was typed.
void ReadLineSpoken(std::string& text);
// The same with `text` offered first: Enter takes it, typing replaces it.
void EditLineSpoken(std::string& text);
// The telephone tone of each digit, "#" and "*"; a comma pauses one second.
void DialTones(std::string_view text);
