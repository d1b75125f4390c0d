// The pure parts of the window console: SDL's keyboard events as key presses, and the
// sizes of the character cell and the window. Apart from the backend so they can be
// tested without a display.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "platform/console/key_event.h"

namespace platform {

// A key-down event. Keys that type a character without Ctrl or Alt give nothing here:
// they arrive as text.
std::optional<KeyEvent> KeyEventFromKeyDown(SDL_Keycode key, uint16_t modifiers);

// A text-input event (UTF-8). Text typed with Ctrl or the left Alt held is left to the key-down
// events; characters outside Windows-1252 and control characters are dropped.
std::vector<KeyEvent> KeyEventsFromText(const char* utf8, uint16_t modifiers);

// The key of chord entry a physical key is, wherever the layout puts letters: 'A'-'Z'
// or ' ' for the letter and space keys, 0 for any other key.
uint8_t ChordKeyFromScancode(SDL_Scancode scancode);

struct CellSize {
  int width = 0;
  int height = 0;
};

// The character cell from the configured width and height in pixels (0: computed from
// the desktop's usable area), kept within sizes a screen can show.
CellSize ChooseCellSize(int configuredWidth, int configuredHeight, int usableWidth, int usableHeight);

struct WindowLimits {
  int minWidth, minHeight;
  int maxWidth, maxHeight;
};

// Inner sizes: at most the whole text screen (and no more than the desktop), at least
// 16 columns by 4 rows.
WindowLimits ChooseWindowLimits(CellSize cell, int usableWidth, int usableHeight);

// The part of a width x height image that the magnifier shows when the pointer is at
// (x, y), each of its pixels as a zoom x zoom block from the image's top left corner on:
// about width div zoom x height div zoom, placed so that the point under the pointer stays
// under it. Pointer positions outside the image (the pointer dragged out of the window)
// still give a part inside it.
SDL_Rect MagnifiedArea(int x, int y, int zoom, int width, int height);

}  // namespace platform
