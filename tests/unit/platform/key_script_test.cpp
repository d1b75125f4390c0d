/*
 * Tests ParseKeyScript, which turns a text script into a list of scripted keys or sets an error
 * naming the line. Each scripted key holds a KeyEvent, an optional delay, a motion and a flag
 * marking keys from the Braille display. Tokens in angle brackets name keys with C-, A- and S-
 * prefixes, and "<+n>" sets a delay for the key that follows it. '#' starts a comment, and UTF-8
 * text becomes Windows-1252 characters.
 */
#include "platform/console/key_script.h"

#include <gtest/gtest.h>

namespace {

using platform::KeyEvent;
using platform::KeyName;
using platform::ParseKeyScript;

// KeyEvent fields go in brace order here and below: name, character, then the Ctrl, Alt and Shift
// flags. So {KeyName::Up, 0, true} is Ctrl+Up.
KeyEvent Char(uint8_t c) { return {KeyName::Character, c, false, false, false}; }

TEST(KeyScript, TokensBecomeKeys) {
  struct Case {
    const char* script;
    std::vector<KeyEvent> keys;
  };
  // Source text is UTF-8, and each character becomes one Windows-1252 byte, so "ção" gives 0xE7,
  // 0xE3 and 'o'. A '#' hides the rest of its line, "<Esc>" included, even with no space before
  // it, while "<#>", "<<>" and "<>>" give the bare characters.
  const Case cases[] = {
      {"<Esc>", {{KeyName::Escape}}},
      {"ab <Enter>", {Char('a'), Char('b'), {KeyName::Enter}}},
      {"<C-Up> <S-Right> <C-A-F9>",
       {{KeyName::Up, 0, true}, {KeyName::Right, 0, false, false, true}, {KeyName::F9, 0, true, true}}},
      {"<C-y> <C-Enter> <C-BS> <S-Ins>",
       {{KeyName::Character, 'y', true},
        {KeyName::Enter, 0, true},
        {KeyName::Backspace, 0, true},
        {KeyName::Insert, 0, false, false, true}}},
      {"<Space><Tab>", {Char(' '), {KeyName::Tab}}},
      {"ção", {Char(0xE7), Char(0xE3), Char('o')}},
      {"€", {Char(0x80)}},
      {"x # a comment <Esc>\ny", {Char('x'), Char('y')}},
      {"a#comment right after", {Char('a')}},
      {"<#> <<> <>>", {Char('#'), Char('<'), Char('>')}},
      {"<C-Break> <F12> <PgUp> <PgDn> <Home> <End> <Del>",
       {{KeyName::Break, 0, true},
        {KeyName::F12},
        {KeyName::PageUp},
        {KeyName::PageDown},
        {KeyName::Home},
        {KeyName::End},
        {KeyName::Delete}}},
      {"<é>", {Char(0xE9)}},
      {"", {}},
  };
  for (const Case& c : cases) {
    platform::KeyScript script = ParseKeyScript(c.script);
    EXPECT_EQ(script.error, "") << c.script;
    ASSERT_EQ(script.keys.size(), c.keys.size()) << c.script;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(script.keys[i].key, c.keys[i]) << c.script << " key " << i;
      // A delay of -1 marks a key with no delay given.
      EXPECT_EQ(script.keys[i].delayMs, -1) << c.script;
    }
  }
}

TEST(KeyScript, ADelayAppliesToTheNextKeyOnly) {
  platform::KeyScript script = ParseKeyScript("a <+250> <Esc> b");
  // The delay token adds no key of its own: the script yields three keys, and only the one right
  // after the token waits 250 ms.
  ASSERT_EQ(script.keys.size(), 3u);
  EXPECT_EQ(script.keys[0].delayMs, -1);
  EXPECT_EQ(script.keys[1].delayMs, 250);
  EXPECT_EQ(script.keys[2].delayMs, -1);
}

TEST(KeyScript, TheBrailleDisplaysKeyTakesItsPlaceAmongTheKeys) {
  // "<Braille>" is a key in its own right, marked fromBrailleDisplay, and it does not change the
  // keys around it.
  platform::KeyScript script = ParseKeyScript("a<Braille>b <Braille>");
  ASSERT_EQ(script.keys.size(), 4u);
  EXPECT_FALSE(script.keys[0].fromBrailleDisplay);
  EXPECT_TRUE(script.keys[1].fromBrailleDisplay);
  EXPECT_EQ(script.keys[2].key.character, 'b');
  EXPECT_FALSE(script.keys[2].fromBrailleDisplay);
  EXPECT_TRUE(script.keys[3].fromBrailleDisplay);
}

// Physical keys for chord entry: 'A'-'Z', ' ', or 0 for any other key.
TEST(KeyScript, PressesAndReleasesAreKeysGoingDownAndUp) {
  using platform::KeyMotion;
  struct Motion {
    KeyMotion motion;
    uint8_t key;
    bool ctrl = false;
  };
  struct Case {
    const char* script;
    std::vector<Motion> keys;
  };
  // A chord presses its keys in order and then releases them in the same order, with '_' standing
  // for Space. Plain text after a chord comes out as Typed, and a C- prefix sets ctrl on a release
  // as well.
  const Case cases[] = {
      {"<Press-f> <Release-F>", {{KeyMotion::Down, 'F'}, {KeyMotion::Up, 'F'}}},
      {"<Press-Space><Release-Space>", {{KeyMotion::Down, ' '}, {KeyMotion::Up, ' '}}},
      {"<Release-Enter> <Release-1>", {{KeyMotion::Up, 0}, {KeyMotion::Up, 0}}},
      {"<C-Release-f>", {{KeyMotion::Up, 'F', true}}},
      {"<Chord-fd>",
       {{KeyMotion::Down, 'F'}, {KeyMotion::Down, 'D'}, {KeyMotion::Up, 'F'}, {KeyMotion::Up, 'D'}}},
      {"<Chord-_f>x",
       {{KeyMotion::Down, ' '}, {KeyMotion::Down, 'F'}, {KeyMotion::Up, ' '}, {KeyMotion::Up, 'F'},
        {KeyMotion::Typed, 'x'}}},
  };
  for (const Case& c : cases) {
    platform::KeyScript script = ParseKeyScript(c.script);
    EXPECT_EQ(script.error, "") << c.script;
    ASSERT_EQ(script.keys.size(), c.keys.size()) << c.script;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      EXPECT_EQ(script.keys[i].motion, c.keys[i].motion) << c.script << " key " << i;
      EXPECT_EQ(script.keys[i].key.character, c.keys[i].key) << c.script << " key " << i;
      EXPECT_EQ(script.keys[i].key.ctrl, c.keys[i].ctrl) << c.script << " key " << i;
    }
  }
}

TEST(KeyScript, ADelayBeforeAChordAppliesToItsFirstKey) {
  platform::KeyScript script = ParseKeyScript("<+40><Chord-fd>");
  ASSERT_EQ(script.keys.size(), 4u);
  // The delay goes on the chord's first press only; the second press carries -1.
  EXPECT_EQ(script.keys[0].delayMs, 40);
  EXPECT_EQ(script.keys[1].delayMs, -1);
}

TEST(KeyScript, MistakesNameTheirLine) {
  struct Case {
    const char* script;
    const char* error;
  };
  // Errors give the 1-based line and quote the offending token or run of text. A negative delay, a
  // digit in a chord and an empty chord all count as unknown keys. Text that is not UTF-8, or has
  // no Windows-1252 form, gets its own message.
  const Case cases[] = {
      {"<Esc>\n<Bogus>", "line 2: unknown key \"<Bogus>\""},
      {"<X-Up>", "line 1: unknown key \"<X-Up>\""},
      {"<+-5>", "line 1: unknown key \"<+-5>\""},
      {"\n\n日本", "line 3: characters outside Windows-1252 or not UTF-8 in \"日本\""},
      {"\xff", "line 1: characters outside Windows-1252 or not UTF-8 in \"\xff\""},
      {"<Chord-f1>", "line 1: unknown key \"<Chord-f1>\""},
      {"<Chord->", "line 1: unknown key \"<Chord->\""},
      {"<Press-Bogus>", "line 1: unknown key \"<Press-Bogus>\""},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseKeyScript(c.script).error, c.error) << c.script;
}

}  // namespace
