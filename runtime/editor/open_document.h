// Opening what a text names: a web address, a program or a document.
#pragma once

#include <string>
#include <string_view>

// Web addresses go to [SONIRA] PROG.HTM, documents to [SONIRA] PROG.<extension> (both of
// the system directory's SONIRA.INI only: they name code to run), each falling back to the
// desktop's opener; programs run by themselves. Waits for silence before and after. False
// (after an error beep) when nothing could be started.
bool OpenDocument(std::string_view target);

// The word of `text` at the 1-based `position` (the nearest one to its left when the
// position is on a blank), without the marks that surround names in prose.
std::string DocumentNameAt(std::string_view text, int position);
