/*
 * Builds Braille chords from key presses and turns each finished chord into a character.
 * ChordKeyDown sets a key's dot bit in both chord and held, while ChordKeyUp clears it from held
 * only, so chord keeps every key pressed and is looked up once held reaches zero. Mode 2 passes
 * the table character through ApplySigns, whose number, capital and caps-lock flags persist
 * between chords. SetBrailleMode numbers each change in modeChanges so that tones of an earlier
 * change stop sounding once a newer one begins.
 */
#include "runtime/braille/chord_entry.h"

#include <array>

#include "platform/audio/tone_player.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/sound_log.h"

namespace {

// Lies above the six dot bits, so any chord of 64 or more includes the space key, and chord & 63
// gives its dots.
constexpr uint8_t kSpaceBit = 64;
constexpr uint8_t kNumberSign = '#';
constexpr uint8_t kCapitalSign = '{';
constexpr uint16_t kToneMs = 200;

// Indexed by the dot bits; Windows-1252.
constexpr std::array<uint8_t, 64> kBrailleTable = {
    ' ',  'a',  ',',  'b',  '\'', 'k',  ';',  'l',  '^',  'c',  'i',  'f',  0xED, 'm',  's',  'p',
    '~',  'e',  ':',  'h',  '*',  'o',  '!',  'r',  0xAC, 'd',  'j',  'g',  0xE3, 'n',  't',  'q',
    0xFD, 0xE2, '?',  0xEA, '-',  'u',  '"',  'v',  '{',  0xEE, 0xF5, 0xE0, 0xF3, 'x',  0xE8, 0xE7,
    '$',  0xFB, 0xFF, 0xFC, '}',  'z',  '=',  0xE1, '_',  0xF4, 'w',  0xEF, '#',  'y',  0xFA, 0xE9,
};

uint8_t DotBit(uint8_t key) {
  switch (key) {
    case 'F':
      return 1;
    case 'D':
      return 2;
    case 'S':
      return 4;
    case 'J':
      return 8;
    case 'K':
      return 16;
    case 'L':
      return 32;
    case ' ':
      return kSpaceBit;
    default:
      return 0;
  }
}

bool IsLetterKey(uint8_t key) { return key >= 'A' && key <= 'Z'; }

void ClearSigns() {
  ChordEntryState& s = ChordEntry();
  s.capital = false;
  s.capsLock = false;
  s.numberMode = false;
}

// Sounds the tone unless a later mode change began while earlier tones of this one played.
void Tone(uint16_t hz, unsigned change) {
  // Pause lets other keys be handled while the tone sounds. If one of them changed the mode again,
  // the count has moved on and the remaining tones of this change are skipped.
  if (ChordEntry().modeChanges != change) return;
  LogTone(hz);
  platform::StartTone(hz);
  Pause(kToneMs);
  platform::StopTone();
}

uint8_t ApplySigns(uint8_t c) {
  ChordEntryState& s = ChordEntry();
  // In number mode, a to i become 1 to 9 ('c' gives '1' + 2 = '3'), j becomes 0 and the apostrophe
  // becomes a full stop. A '~' ends number mode and passes through unchanged.
  if (s.numberMode) {
    if (c == '\'') {
      c = '.';
    } else if (c >= 'a' && c <= 'i') {
      c = static_cast<uint8_t>('1' + c - 'a');
    } else if (c == 'j') {
      c = '0';
    } else if (c == '~') {
      s.numberMode = false;
    }
  }
  // Only ASCII a-z are raised, by 32. The signs are checked after this, so a capital sign arriving
  // while capital is already set turns on caps lock.
  if ((s.capital || s.capsLock) && c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
  if (c == kNumberSign) {
    s.numberMode = true;
    return kNoCharacter;
  }
  if (c == kCapitalSign) {
    if (s.capital) s.capsLock = true;
    s.capital = true;
    return kNoCharacter;
  }
  // Any character other than a sign ends a single capital. capsLock stays until ClearSigns, and
  // numberMode stays until ClearSigns or '~'.
  s.capital = false;
  return c;
}

uint8_t CompletedChord() {
  ChordEntryState& s = ChordEntry();
  // A chord with space ends all signs. Space alone types a space. Otherwise the dots' character
  // keeps only its low five bits: space plus dot 1 looks up 'a' (97), and 97 & 31 gives 1.
  if (s.chord >= kSpaceBit) {
    ClearSigns();
    if (s.chord == kSpaceBit) return ' ';
    return kBrailleTable[s.chord & 63] & 31;
  }
  uint8_t c = kBrailleTable[s.chord];
  return s.mode == 2 ? ApplySigns(c) : c;
}

}  // namespace

ChordEntryState& ChordEntry() {
  static ChordEntryState state;
  return state;
}

void ResetChordEntry() {
  platform::StopTone();
  // The count goes on, so tones due from before the reset stay cut.
  const unsigned modeChanges = ChordEntry().modeChanges;
  ChordEntry() = ChordEntryState{};
  ChordEntry().modeChanges = modeChanges + 1;
}

int BrailleMode() { return ChordEntry().mode; }

void SetBrailleMode(int mode) {
  ChordEntryState& s = ChordEntry();
  // Keeps the mode within 0 to 2: values above 2 become 1 and negatives become 0.
  if (mode > 2) mode = 1;
  if (mode < 0) mode = 0;
  // The off tone sounds only when a mode was on, so switching off twice sounds it once.
  const bool wasOn = s.mode != 0;
  if (mode == 0) {
    s.chord = 0;
    s.held = 0;
    ClearSigns();
  }
  // The new mode holds before its tones: keys handled while they sound must not leave a
  // half-typed chord behind chord entry switched off.
  s.mode = mode;
  WantKeyReleases(mode != 0);
  // The number this change's tones compare against. It is taken after the new mode is stored.
  const unsigned change = ++s.modeChanges;
  if (mode == 0) {
    if (wasOn) Tone(100, change);
  } else {
    Tone(800, change);
    Tone(mode == 1 ? 1600 : 400, change);
  }
}

bool ChordKeyDown(uint8_t key) {
  ChordEntryState& s = ChordEntry();
  uint8_t bit = DotBit(key);
  // Keys other than the six dot keys and space are not taken and leave the chord unchanged.
  if (bit == 0) return false;
  s.chord |= bit;
  s.held |= bit;
  return true;
}

ChordKeyUpResult ChordKeyUp(uint8_t key, bool ctrl) {
  ChordEntryState& s = ChordEntry();
  // Ctrl, or a key that is neither a letter nor space, clears the signs and is not taken. The
  // chord and held bits are kept.
  if (ctrl || (key != ' ' && !IsLetterKey(key))) {
    ClearSigns();
    return {};
  }
  s.held &= static_cast<uint8_t>(~DotBit(key));
  // While any key of the chord is still down, the release is taken but gives no character.
  if (s.held != 0) return {true, kNoCharacter};
  uint8_t character = CompletedChord();
  // The chord is cleared only after the lookup, ready for the next one.
  s.chord = 0;
  return {true, character};
}

// Only the low six bits index the table, so the space bit is ignored.
uint8_t BrailleTableCharacter(uint8_t dots) { return kBrailleTable[dots & 63]; }
