/*
 * Keeps one Braille line in shared state and shows a slice of it, as long as the display is wide,
 * on the connected display. ShowBrailleLine fills the line from a field offered by
 * OfferBrailleField, or else from the console's cursor row, and then moves panStart so the cursor
 * lands on the cells. TakeBrailleKey pans, or turns a routing key into the extended key
 * kBrailleRouting and records its index for BrailleRoutedIndex. Offers last for one key only,
 * because BrailleKeyRead clears them, so callers offer again before each read.
 */
#include "runtime/braille/braille_output.h"

#include <algorithm>

#include "runtime/config/config.h"
#include "runtime/console/text_console.h"

namespace {

// Sends the slice that starts at panStart, with the cursor given relative to the first cell. The
// start is capped at the line's length so substr cannot throw when panStart lies past a shorter
// line.
void Show() {
  BrailleOutputState& b = BrailleOutput();
  const int width = b.display->Width();
  const auto start = static_cast<std::size_t>(std::min<int>(b.panStart, static_cast<int>(b.line.size())));
  b.display->Show(std::string_view(b.line).substr(start, static_cast<std::size_t>(width)),
                  b.cursor - b.panStart);
}

// Moves the cells by whole widths, as far as the line goes.
void Pan(int steps) {
  BrailleOutputState& b = BrailleOutput();
  const int width = b.display->Width();
  // The start of the page that holds the line's last character. A 95-character line on a 40-cell
  // display gives (95-1)/40*40 = 80. An empty line gives 0.
  const int lastStart = std::max(0, static_cast<int>(b.line.size()) - 1) / width * width;
  b.panStart = std::clamp(b.panStart + steps * width, 0, lastStart);
  Show();
}

}  // namespace

BrailleOutputState& BrailleOutput() {
  static BrailleOutputState state;
  return state;
}

void ResetBrailleOutput() { BrailleOutput() = BrailleOutputState{}; }

void StartBrailleOutput() {
  if (ConfigNotNo(ProfileRead("BRAILLE", "LINHA", "S"))) UseBrailleDisplay(platform::ConnectBrailleDisplay());
}

void UseBrailleDisplay(std::unique_ptr<platform::BrailleDisplay> display) {
  BrailleOutput().display = std::move(display);
}

void OfferBrailleField(std::string_view text, int cursor) {
  BrailleOutputState& b = BrailleOutput();
  b.fieldOffered = true;
  b.fieldText = text;
  b.fieldCursor = cursor;
}

void OfferBrailleRouting() { BrailleOutput().routingOffered = true; }

int BrailleRoutedIndex() { return BrailleOutput().routedIndex; }

void ShowBrailleLine() {
  BrailleOutputState& b = BrailleOutput();
  if (!b.display) return;
  if (b.fieldOffered) {
    b.line = b.fieldText;
    b.cursor = b.fieldCursor;
  } else {
    const ConsoleState& c = Console();
    b.line = ScreenRowText(c.windowTop + c.cursorRow);
    b.cursor = std::min(c.windowLeft + c.cursorCol, kScreenColumns - 1);
  }
  const int width = b.display->Width();
  // The pan moves only when the cursor has left the cells, and then to the page that holds it.
  // Cursor 85 on a 40-cell display gives panStart 80, so cursor moves inside the shown page do not
  // shift the view.
  if (b.cursor < b.panStart || b.cursor >= b.panStart + width) b.panStart = b.cursor / width * width;
  Show();
}

void TakeBrailleKey(const platform::Message& message) {
  BrailleOutputState& b = BrailleOutput();
  if (!b.display) return;
  switch (static_cast<platform::BrailleKey>(message.code)) {
    case platform::BrailleKey::Route: {
      // param1 is a cell number, made an index in the whole line by adding panStart. The key is
      // dropped when routing was not offered or the index lies past the line's end.
      const auto index = static_cast<int>(b.panStart + message.param1);
      if (!b.routingOffered || index >= static_cast<int>(b.line.size())) return;
      b.routedIndex = index;
      PutExtendedKey(kBrailleRouting);
      return;
    }
    case platform::BrailleKey::PanLeft:
      Pan(-1);
      return;
    case platform::BrailleKey::PanRight:
      Pan(1);
      return;
  }
}

// Both offers end here, so neither carries over to a later key.
void BrailleKeyRead() {
  BrailleOutputState& b = BrailleOutput();
  b.fieldOffered = false;
  b.routingOffered = false;
}
