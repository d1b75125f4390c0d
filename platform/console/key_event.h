// A key press as the platform reports it, before the console turns it into key bytes.
#pragma once

#include <cstdint>

namespace platform {

enum class KeyName : uint8_t {
  Character,  // a typed character: `character` holds its Windows-1252 byte
  Enter,
  Escape,
  Tab,
  Backspace,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Break,
};

struct KeyEvent {
  KeyName name = KeyName::Character;
  uint8_t character = 0;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;

  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

inline KeyName FunctionKey(int number) {
  return static_cast<KeyName>(static_cast<int>(KeyName::F1) + number - 1);
}

}  // namespace platform
