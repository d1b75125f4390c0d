// The clipboard, as plain 8-bit text. The system clipboard is used through the
// console's window while one is shown, else through the desktop's clipboard tool when
// one is installed; otherwise, and always in headless
// runs, the program keeps a clipboard of its own.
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
void ResetClipboard();

}  // namespace platform
