// Key scripts: the keys of a scripted session, read from a text file.
//
// Tokens are separated by white space; "#" starts a comment to the end of the line.
// "<Name>" is a named key (Enter, Esc, Tab, BS, Space, Up, Down, Left, Right, Home, End,
// PgUp, PgDn, Ins, Del, F1 to F12, Break) or one character ("<#>", "<<>"), optionally
// with the prefixes "C-", "A-" and "S-" ("<C-Up>", "<C-A-F9>", "<C-y>", "<S-Ins>").
// "<+N>" makes the next key arrive N ms after the previous one, even while the program
// is busy (type-ahead); without it a key arrives when the program waits for a key and
// has none. "<Braille>" waits, on the real clock, for the next key of the Braille
// display when the program waits for a key.
// "<Press-f>" and "<Release-f>" are a physical key going down and up, for chord entry: a
// letter, "Space", or any named key (whose release clears chord entry's signs);
// "<C-Release-f>" is released with Ctrl held. "<Chord-fd>" presses the listed letter keys
// in order, then releases them in the same order; "_" in it is the space bar
// ("<Chord-_fd>"). Each press and release is one key of the script.
// Every other character types itself, so keys may stand together in one token
// ("casa<Enter>").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/console/key_event.h"

namespace platform {

// How a scripted key arrives: typed (a key press the console translates), or as a
// physical key going down or up (`key.character` 'A'-'Z', ' ', or 0 for another key).
enum class KeyMotion : uint8_t { Typed, Down, Up };

struct ScriptedKey {
  KeyEvent key;
  KeyMotion motion = KeyMotion::Typed;
  int delayMs = -1;  // -1: when the program waits for a key
  bool fromBrailleDisplay = false;
};

struct KeyScript {
  std::vector<ScriptedKey> keys;
  std::string error;  // empty when the script is well formed
};

KeyScript ParseKeyScript(std::string_view utf8Text);

}  // namespace platform
