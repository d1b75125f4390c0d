// The clipboard, as plain 8-bit text. The system clipboard is used through the
// console's window while one is shown, else through the desktop's clipboard tool when
// one is installed; otherwise, and always in headless runs, the program keeps a clipboard of
// its own, and a copy also reaches the terminal's clipboard when the program runs in one (over
// SSH too).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class PasteResult { Unavailable, NoText, Text };

// Replaces the clipboard's contents (Windows-1252 text); false when it cannot be opened.
bool ClipboardCopy(std::string_view text);
PasteResult ClipboardPaste(std::string& text);

// While a window is shown, the system clipboard is reached through it (UTF-8 at its
// edge); empty functions go back to the desktop's tools.
void ClipboardThroughWindow(std::function<bool(std::string_view)> copy,
                            std::function<PasteResult(std::string&)> paste);

void UseInternalClipboard(bool internalOnly);
// Where a copy goes when no clipboard tool takes it: the control sequence that sets a
// terminal's clipboard, given to `send` (set by the terminal console while it is open).
void SetTerminalClipboard(std::function<void(std::string_view controlSequence)> send);
void ResetClipboard();

}  // namespace platform
