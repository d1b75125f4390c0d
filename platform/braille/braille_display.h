// A refreshable Braille display: one line of cells that shows text with a cursor, and
// keys above its cells (routing keys) and at its ends (panning) that come back to the
// program thread as posted messages.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {

// `code` of a MessageKind::BrailleKey message; `param1` is the cell of a routing key.
enum class BrailleKey : uint32_t {
  Route,     // the routing key above cell `param1` (0 the leftmost)
  PanLeft,   // show the part of the line left of the cells
  PanRight,  // show the part right of them
};

class BrailleDisplay {
 public:
  virtual ~BrailleDisplay() = default;
  // Cells in the line, at least 1.
  virtual int Width() const = 0;
  // Shows `cells` (Windows-1252, at most Width() of them, the rest blank) with the cursor
  // on cell `cursor`, or none when it is outside them.
  virtual void Show(std::string_view cells, int cursor) = 0;
};

// The display of the BrlAPI server (brltty) that the environment names (BRLAPI_HOST,
// BRLAPI_AUTH), or the usual local one; none without a server, a display or libbrlapi.
// Its keys are read while the program thread waits.
std::unique_ptr<BrailleDisplay> ConnectBrailleDisplay();

// Opens libbrlapi by that file name from now on (tests: one that is missing).
void UseBrlapiLibrary(std::string_view fileName);

}  // namespace platform
