// The clipboard, as plain 8-bit text. The system clipboard is used through the
// desktop's clipboard tool when one is installed; otherwise, and always in headless
// runs, the program keeps a clipboard of its own, and a copy also reaches the terminal's
// clipboard when the program runs in one (over SSH too).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class PasteResult { Unavailable, NoText, Text };

// Replaces the clipboard's contents (Windows-1252 text); false when it cannot be opened.
bool ClipboardCopy(std::string_view text);
PasteResult ClipboardPaste(std::string& text);

void UseInternalClipboard(bool internalOnly);
// Where a copy goes when no clipboard tool takes it: the control sequence that sets a
// terminal's clipboard, given to `send` (set by the terminal console while it is open).
void SetTerminalClipboard(std::function<void(std::string_view controlSequence)> send);
void ResetClipboard();

}  // namespace platform
