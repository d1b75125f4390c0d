// How a key press becomes the bytes a program reads: characters as themselves, special
// keys as 0 followed by a key code, the way text-mode PC programs read the keyboard.
#pragma once

#include <cstdint>

#include "platform/console/key_event.h"

enum class KeyAction : uint8_t {
  Bytes,            // `bytes[0..count)` go to the key buffer
  Ignore,           // the key produces nothing
  EndProgram,       // Ctrl+Break: the program ends at once
  CloseWindow,      // Alt+F4
  BrailleOff,       // Ctrl+Alt+F12 or Ctrl+Shift+F12
  BrailleNextMode,  // Ctrl+Alt+F11 or Ctrl+Shift+F11
};

struct TranslatedKey {
  KeyAction action = KeyAction::Ignore;
  uint8_t bytes[2] = {0, 0};
  int count = 0;
};

TranslatedKey TranslateKey(const platform::KeyEvent& key);
