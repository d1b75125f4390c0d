// Braille chord entry: the keys F D S J K L are dots 1 to 6, pressed together as a
// chord; when the last key of a chord is released its character goes to the key
// buffer. Mode 1 types the plain table; mode 2 also reads the number sign (dots 3456)
// and the capital sign (dots 46). Tones confirm every change of mode.
#pragma once

#include <cstdint>

// Stands for no character; never reaches the key buffer.
inline constexpr uint8_t kNoCharacter = 254;

struct ChordEntryState {
  int mode = 0;  // 0 off, 1 plain table, 2 with number and capital signs
  uint8_t chord = 0;  // bits of every key pressed since the last chord ended
  uint8_t held = 0;   // bits of the keys still down
  bool capital = false;
  bool capsLock = false;
  bool numberMode = false;
  unsigned modeChanges = 0;  // tells a mode change's tones that a newer one took over
};

ChordEntryState& ChordEntry();
void ResetChordEntry();

int BrailleMode();
// Modes above 2 are mode 1. Sounds 100 Hz when switched off, 800 Hz then 1600 Hz (mode 1)
// or 400 Hz (mode 2) when switched on, 200 ms each. A mode change made while the tones of
// another sound cuts the tones still due from the earlier one.
void SetBrailleMode(int mode);

// A key went down (`key` 'A'-'Z', ' ', or 0 for any other key); answers whether it was
// taken. The console calls it only while the mode is on and Ctrl is not held.
bool ChordKeyDown(uint8_t key);

struct ChordKeyUpResult {
  bool taken = false;
  uint8_t character = kNoCharacter;  // a completed chord's character
};
// A key went up while the mode is on.
ChordKeyUpResult ChordKeyUp(uint8_t key, bool ctrl);

// The character of dots 1-6 (bits 1, 2, 4, 8, 16, 32), Windows-1252.
uint8_t BrailleTableCharacter(uint8_t dots);
