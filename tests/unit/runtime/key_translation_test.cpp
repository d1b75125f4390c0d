/*
 * Tests how TranslateKey turns a platform KeyEvent into a TranslatedKey: an action plus up to
 * `count` bytes that a program reads. Plain and control characters become a single byte, and
 * extended keys become two bytes led by 0. Keys with no translation give no bytes and the Ignore
 * action, while a few chords give a special action and type nothing. The helpers build KeyEvent
 * values in the field order name, character, Ctrl, Alt, Shift.
 */
#include "runtime/console/key_translation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::KeyEvent;
using platform::KeyName;

struct Case {
  const char* what;
  KeyEvent key;
  std::vector<int> bytes;
};

KeyEvent Plain(KeyName name) { return {name, 0, false, false, false}; }
KeyEvent Ctrl(KeyName name) { return {name, 0, true, false, false}; }
KeyEvent Shift(KeyName name) { return {name, 0, false, false, true}; }
KeyEvent Char(uint8_t c, bool ctrl = false, bool alt = false) {
  return {KeyName::Character, c, ctrl, alt, false};
}

std::vector<int> BytesOf(const TranslatedKey& key) {
  std::vector<int> bytes;
  // Copies only the first `count` bytes, so stale bytes past the count never affect the
  // comparison.
  for (int i = 0; i < key.count; ++i) bytes.push_back(key.bytes[i]);
  return bytes;
}

TEST(KeyTranslation, KeysBecomeTheBytesProgramsRead) {
  const Case cases[] = {
      {"letter", Char('a'), {'a'}},
      {"accented letter", Char(0xE7), {0xE7}},
      {"Enter", Plain(KeyName::Enter), {13}},
      {"Ctrl+Enter", Ctrl(KeyName::Enter), {10}},
      {"Backspace", Plain(KeyName::Backspace), {8}},
      {"Ctrl+Backspace", Ctrl(KeyName::Backspace), {127}},
      {"Tab", Plain(KeyName::Tab), {9}},
      {"Shift+Tab", Shift(KeyName::Tab), {9}},
      {"Esc", Plain(KeyName::Escape), {27}},
      {"Ctrl+A", Char('a', true), {1}},
      {"Ctrl+Z", Char('Z', true), {26}},
      {"Ctrl+backslash", Char('\\', true), {28}},
      {"Ctrl+digit", Char('1', true), {}},
      {"Up", Plain(KeyName::Up), {0, 72}},
      {"Ctrl+Up", Ctrl(KeyName::Up), {0, 113}},
      {"Shift+Up", Shift(KeyName::Up), {0, 72}},
      {"Down", Plain(KeyName::Down), {0, 80}},
      {"Ctrl+Down", Ctrl(KeyName::Down), {0, 114}},
      {"Left", Plain(KeyName::Left), {0, 75}},
      {"Ctrl+Left", Ctrl(KeyName::Left), {0, 115}},
      {"Right", Plain(KeyName::Right), {0, 77}},
      {"Ctrl+Right", Ctrl(KeyName::Right), {0, 116}},
      {"Home", Plain(KeyName::Home), {0, 71}},
      {"Ctrl+Home", Ctrl(KeyName::Home), {0, 119}},
      {"End", Plain(KeyName::End), {0, 79}},
      {"Ctrl+End", Ctrl(KeyName::End), {0, 117}},
      {"Page Up", Plain(KeyName::PageUp), {0, 73}},
      {"Ctrl+Page Up", Ctrl(KeyName::PageUp), {0, 132}},
      {"Page Down", Plain(KeyName::PageDown), {0, 81}},
      {"Ctrl+Page Down", Ctrl(KeyName::PageDown), {0, 118}},
      {"Insert", Plain(KeyName::Insert), {0, 82}},
      {"Ctrl+Insert", Ctrl(KeyName::Insert), {0, 255}},
      {"Shift+Insert", Shift(KeyName::Insert), {0, 254}},
      {"Delete", Plain(KeyName::Delete), {0, 83}},
      {"Ctrl+Delete", Ctrl(KeyName::Delete), {0, 83}},
      {"F1", Plain(KeyName::F1), {0, 59}},
      {"Ctrl+F1", Ctrl(KeyName::F1), {0, 94}},
      {"F9", Plain(KeyName::F9), {0, 67}},
      {"Ctrl+Alt+F9", KeyEvent{KeyName::F9, 0, true, true, false}, {0, 102}},
      {"Ctrl+Shift+F9", KeyEvent{KeyName::F9, 0, true, false, true}, {0, 102}},
      {"F10 belongs to the window system", Plain(KeyName::F10), {}},
      {"Ctrl+F10", Ctrl(KeyName::F10), {0, 103}},
      {"F11", Plain(KeyName::F11), {0, 69}},
      {"Ctrl+F11", Ctrl(KeyName::F11), {0, 104}},
      {"F12", Plain(KeyName::F12), {0, 70}},
      {"Ctrl+F12", Ctrl(KeyName::F12), {0, 105}},
      {"Ctrl+Alt+A", Char('a', true, true), {0, 30}},
      {"Ctrl+Alt+Q", Char('Q', true, true), {0, 16}},
      {"Ctrl+Alt+Z", Char('z', true, true), {0, 44}},
      {"Ctrl+Alt+1", Char('1', true, true), {0, 120}},
      {"Ctrl+Alt+9", Char('9', true, true), {0, 128}},
      {"Ctrl+Alt+0", Char('0', true, true), {0, 129}},
      {"AltGr symbol", Char('/', true, true), {'/'}},
      {"Ctrl+Alt+Up", KeyEvent{KeyName::Up, 0, true, true, false}, {0, 113}},
      {"Alt+Left", KeyEvent{KeyName::Left, 0, false, true, false}, {0, 75}},
      {"Alt+Right", KeyEvent{KeyName::Right, 0, false, true, false}, {0, 77}},
      {"Alt+letter", Char('x', false, true), {}},
      {"Alt+Up", KeyEvent{KeyName::Up, 0, false, true, false}, {}},
      {"Break without Ctrl", Plain(KeyName::Break), {}},
  };
  for (const Case& c : cases) {
    TranslatedKey key = TranslateKey(c.key);
    EXPECT_EQ(BytesOf(key), c.bytes) << c.what;
    // The action must be Bytes exactly when there are bytes, and Ignore otherwise. The chords that
    // act instead of typing are checked in the next test.
    EXPECT_EQ(key.action, c.bytes.empty() ? KeyAction::Ignore : KeyAction::Bytes) << c.what;
  }
}

TEST(KeyTranslation, SomeKeysActInsteadOfTyping) {
  EXPECT_EQ(TranslateKey(Ctrl(KeyName::Break)).action, KeyAction::EndProgram);
  EXPECT_EQ(TranslateKey(KeyEvent{KeyName::F4, 0, false, true, false}).action, KeyAction::CloseWindow);
  EXPECT_EQ(TranslateKey(KeyEvent{KeyName::F12, 0, true, true, false}).action, KeyAction::BrailleOff);
  EXPECT_EQ(TranslateKey(KeyEvent{KeyName::F11, 0, true, true, false}).action, KeyAction::BrailleNextMode);
}

// Ctrl+Shift stands in for Ctrl+Alt, which desktops take for switching consoles; it must
// not also type Ctrl+F11 or Ctrl+F12.
TEST(KeyTranslation, CtrlShiftF11AndF12SwitchChordEntryAndTypeNothing) {
  TranslatedKey next = TranslateKey(KeyEvent{KeyName::F11, 0, true, false, true});
  TranslatedKey off = TranslateKey(KeyEvent{KeyName::F12, 0, true, false, true});
  EXPECT_EQ(next.action, KeyAction::BrailleNextMode);
  EXPECT_EQ(off.action, KeyAction::BrailleOff);
  // Both counts must be zero, so neither chord sends any bytes along with its action.
  EXPECT_EQ(next.count + off.count, 0);
  // Ctrl alone or Shift alone on these keys still types as usual. Only the Ctrl+Shift pair
  // switches chord entry.
  EXPECT_EQ(BytesOf(TranslateKey(Ctrl(KeyName::F11))), (std::vector<int>{0, 104}));
  EXPECT_EQ(BytesOf(TranslateKey(Shift(KeyName::F12))), (std::vector<int>{0, 70}));
}

TEST(KeyTranslation, EveryLetterHasItsAltCode) {
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Codes are listed in the order of `letters`, one for each upper-case letter from A to Z.
  const int codes[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                       49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    // Upper-case letters are sent with Ctrl and Alt held, and each must give 0 followed by its
    // listed code.
    EXPECT_EQ(BytesOf(TranslateKey(Char(static_cast<uint8_t>(letters[i]), true, true))),
              (std::vector<int>{0, codes[i]}))
        << letters[i];
  }
}

}  // namespace
