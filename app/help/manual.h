// The user's manual, read aloud line by line inside the program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Where an installation keeps the manual (a program path: the data folder's
// kirvas/quadrilo/manual.md).
inline constexpr std::string_view kManualPath = "c:\\kirvas\\quadrilo\\manual.md";

// The lines worth hearing of a Markdown text (UTF-8), in Windows-1252: one a heading (without
// its "#"), list item (without its dash) or paragraph, whatever lines it was wrapped on; code
// without its backquotes; blank lines left out.
std::vector<std::string> ManualLines(std::string_view markdown);
// The manual in the panel as a list of lines, walked with the arrows, each said as it is
// reached; Esc or Enter leaves. A missing manual is said, with its path.
void ShowManual();
