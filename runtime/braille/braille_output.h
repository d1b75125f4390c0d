// The line of a refreshable Braille display: while the program waits for a key it shows
// the screen row of the cursor, or the text field being edited, with the cursor, and
// pans along it in steps of the display's width to keep the cursor on it. A routing key
// reaches the program as the extended key kBrailleRouting when the code reading the next
// key has offered to take it; BrailleRoutedIndex() then says where in the line it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/braille/braille_display.h"
#include "platform/console/message_loop.h"

// Comes after 0, like the code of an extended key; no key of the keyboard gives it.
inline constexpr uint8_t kBrailleRouting = 240;

struct BrailleOutputState {
  std::unique_ptr<platform::BrailleDisplay> display;
  // The text field offered for the next key, shown instead of the cursor's row.
  bool fieldOffered = false;
  std::string fieldText;
  int fieldCursor = 0;
  bool routingOffered = false;
  // The line last shown, the index of its cursor, and the first index on the cells.
  std::string line;
  int cursor = 0;
  int panStart = 0;
  int routedIndex = -1;
};

BrailleOutputState& BrailleOutput();
void ResetBrailleOutput();

// Connects to the Braille display unless `[BRAILLE] LINHA` turns it off.
void StartBrailleOutput();
void UseBrailleDisplay(std::unique_ptr<platform::BrailleDisplay> display);

// For the next key only: the display shows this field's text (Windows-1252) with the
// cursor at 0-based `cursor`.
void OfferBrailleField(std::string_view text, int cursor);
// For the next key only: a routing key comes as 0, kBrailleRouting.
void OfferBrailleRouting();
// The 0-based index in the shown line (a screen column, a field position) of the last
// routing key that reached the program.
int BrailleRoutedIndex();

// The console calls these: when it starts waiting for a key, for each key of the display,
// and when a key was read.
void ShowBrailleLine();
void TakeBrailleKey(const platform::Message& message);
void BrailleKeyRead();
