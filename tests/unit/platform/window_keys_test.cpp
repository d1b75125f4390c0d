// The window's keyboard events, through the console's key translation, as the bytes the
// program reads; and the sizes the window takes.
#include "platform/window/window_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/console/key_translation.h"

namespace {

using platform::KeyEvent;

std::vector<int> BytesOf(const std::vector<KeyEvent>& events) {
  // Only Bytes actions add bytes; events that translate to other actions, such as ending the
  // program, add none.
  std::vector<int> bytes;
  for (const KeyEvent& event : events) {
    TranslatedKey key = TranslateKey(event);
    if (key.action != KeyAction::Bytes) continue;
    for (int i = 0; i < key.count; ++i) bytes.push_back(key.bytes[i]);
  }
  return bytes;
}

std::vector<KeyEvent> KeyDown(SDL_Keycode key, uint16_t modifiers) {
  // A key-down that gives no KeyEvent becomes an empty list.
  std::optional<KeyEvent> event = platform::KeyEventFromKeyDown(key, modifiers);
  return event ? std::vector<KeyEvent>{*event} : std::vector<KeyEvent>{};
}

constexpr uint16_t kNone = KMOD_NONE;
// The left-side modifiers are used unless a case names the right one.
constexpr uint16_t kCtrl = KMOD_LCTRL;
constexpr uint16_t kShift = KMOD_LSHIFT;
constexpr uint16_t kAlt = KMOD_LALT;
constexpr uint16_t kCtrlAlt = KMOD_LCTRL | KMOD_LALT;
constexpr uint16_t kNumLock = KMOD_NUM;

TEST(WindowKeys, KeyDownEventsGiveTheProgramsBytes) {
  struct Case {
    const char* what;
    SDL_Keycode key;
    uint16_t modifiers;
    std::vector<int> bytes;
  };
  // Extended keys give 0 followed by a second byte, as Up gives {0, 72}. Letters without Ctrl, and
  // keypad keys with Num Lock, give nothing on key-down because they arrive as text; plain F10,
  // Alt+Up and Alt+letter give nothing at all.
  const Case cases[] = {
      {"Up", SDLK_UP, kNone, {0, 72}},
      {"Ctrl+Up", SDLK_UP, kCtrl, {0, 113}},
      {"Shift+Up", SDLK_UP, kShift, {0, 72}},
      {"Right Ctrl+Down", SDLK_DOWN, KMOD_RCTRL, {0, 114}},
      {"Ctrl+Insert", SDLK_INSERT, kCtrl, {0, 255}},
      {"Shift+Insert", SDLK_INSERT, kShift, {0, 254}},
      {"Ctrl+Page Up", SDLK_PAGEUP, kCtrl, {0, 132}},
      {"Delete", SDLK_DELETE, kNone, {0, 83}},
      {"Ctrl+Alt+A", SDLK_a, kCtrlAlt, {0, 30}},
      {"Ctrl+Alt+Z", SDLK_z, kCtrlAlt, {0, 44}},
      {"Ctrl+Alt+1", SDLK_1, kCtrlAlt, {0, 120}},
      {"Ctrl+Alt+0", SDLK_0, kCtrlAlt, {0, 129}},
      {"Enter", SDLK_RETURN, kNone, {13}},
      {"Ctrl+Enter", SDLK_RETURN, kCtrl, {10}},
      {"keypad Enter", SDLK_KP_ENTER, kNone, {13}},
      {"Backspace", SDLK_BACKSPACE, kNone, {8}},
      {"Ctrl+Backspace", SDLK_BACKSPACE, kCtrl, {127}},
      {"Tab", SDLK_TAB, kNone, {9}},
      {"Esc", SDLK_ESCAPE, kNone, {27}},
      {"Ctrl+C", SDLK_c, kCtrl, {3}},
      {"Ctrl+[", SDLK_LEFTBRACKET, kCtrl, {27}},
      {"F1", SDLK_F1, kNone, {0, 59}},
      {"Ctrl+F10", SDLK_F10, kCtrl, {0, 103}},
      {"F10 is the window system's", SDLK_F10, kNone, {}},
      {"F12", SDLK_F12, kNone, {0, 70}},
      {"Alt+Left", SDLK_LEFT, kAlt, {0, 75}},
      {"Alt+Right", SDLK_RIGHT, kAlt, {0, 77}},
      {"Alt+Up does nothing", SDLK_UP, kAlt, {}},
      {"Alt+letter does nothing", SDLK_a, kAlt, {}},
      {"a letter arrives as text", SDLK_a, kNone, {}},
      {"Shift+letter arrives as text", SDLK_a, kShift, {}},
      {"keypad 8 without Num Lock", SDLK_KP_8, kNone, {0, 72}},
      {"keypad 3 without Num Lock", SDLK_KP_3, kNone, {0, 81}},
      {"keypad 8 with Num Lock arrives as text", SDLK_KP_8, kNumLock, {}},
      {"Shift alone", SDLK_LSHIFT, kShift, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BytesOf(KeyDown(c.key, c.modifiers)), c.bytes) << c.what;
  }
}

TEST(WindowKeys, CtrlBreakEndsTheProgram) {
  // Ctrl+Pause gives the EndProgram action and no bytes.
  std::optional<KeyEvent> event = platform::KeyEventFromKeyDown(SDLK_PAUSE, kCtrl);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ(TranslateKey(*event).action, KeyAction::EndProgram);
}

TEST(WindowKeys, TextEventsGiveWindows1252Bytes) {
  struct Case {
    const char* what;
    std::string text;
    uint16_t modifiers;
    std::vector<int> bytes;
  };
  // Text is converted to Windows-1252 bytes, and characters with no such byte are dropped. With
  // the left Alt or with Ctrl held, text gives nothing, but the right Alt, as AltGr, still types.
  const Case cases[] = {
      {"a letter", "a", kNone, {'a'}},
      {"a capital", "A", kShift, {'A'}},
      {"c cedilla", "ç", kNone, {0xE7}},
      {"a with tilde", "ã", kNone, {0xE3}},
      {"the euro sign", "€", kNone, {0x80}},
      {"two characters of one event", "ab", kNone, {'a', 'b'}},
      {"outside the code page", "中", kNone, {}},
      {"a space", " ", kNone, {' '}},
      {"with the left Alt, text is the window system's", "a", kAlt, {}},
      {"with Ctrl, the key-down event speaks", "a", kCtrl, {}},
      {"AltGr on ABNT2", "/", KMOD_RALT, {'/'}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BytesOf(platform::KeyEventsFromText(c.text.c_str(), c.modifiers)), c.bytes) << c.what;
  }
}

// Chord entry goes by the key's place on the keyboard, whatever letter the layout gives it.
TEST(WindowKeys, LetterAndSpaceKeysAreChordKeys) {
  EXPECT_EQ(platform::ChordKeyFromScancode(SDL_SCANCODE_A), 'A');
  EXPECT_EQ(platform::ChordKeyFromScancode(SDL_SCANCODE_F), 'F');
  EXPECT_EQ(platform::ChordKeyFromScancode(SDL_SCANCODE_Z), 'Z');
  EXPECT_EQ(platform::ChordKeyFromScancode(SDL_SCANCODE_SPACE), ' ');
  // Digits, Enter, Ctrl and punctuation are not chord keys and give 0.
  for (SDL_Scancode other : {SDL_SCANCODE_1, SDL_SCANCODE_RETURN, SDL_SCANCODE_LCTRL, SDL_SCANCODE_SEMICOLON})
    EXPECT_EQ(platform::ChordKeyFromScancode(other), 0) << other;
}

TEST(WindowKeys, TheCellSizeComesFromTheSettingsOrTheDesktop) {
  struct Case {
    int width, height, usableWidth, usableHeight;
    int cellWidth, cellHeight;
  };
  // A width or height of 0 or below is computed from the desktop, scaled from 13 × 28 on 1024 ×
  // 734 and truncated: 1920 / 1024 × 13 = 24.375 gives 24. Results are kept between 4 and 256, and
  // a desktop of 0 × 0 gives 4 × 4.
  const Case cases[] = {
      {0, 0, 1024, 734, 13, 28},     // the desktop the proportions come from
      {0, 0, 1280, 1024, 16, 39},    // trunc(1280 / 1024 * 13), trunc(1024 / 734 * 28)
      {10, 20, 1280, 1024, 10, 20},  // configured
      {0, 22, 1920, 1050, 24, 22},   // one configured, the other computed
      {-3, 0, 1024, 734, 13, 28},    // a negative width counts as absent
      {1, 1, 1024, 734, 4, 4},       // too small to read
      {99999, 99999, 1024, 734, 256, 256},
      {0, 0, 0, 0, 4, 4},  // no usable area reported
  };
  for (const Case& c : cases) {
    platform::CellSize cell = platform::ChooseCellSize(c.width, c.height, c.usableWidth, c.usableHeight);
    EXPECT_EQ(cell.width, c.cellWidth) << c.width << " x " << c.height << " on " << c.usableWidth;
    EXPECT_EQ(cell.height, c.cellHeight) << c.width << " x " << c.height << " on " << c.usableWidth;
  }
}

TEST(WindowKeys, TheWindowHoldsAtMostTheScreenAndAtLeastSixteenColumnsByFourRows) {
  struct Case {
    platform::CellSize cell;
    int usableWidth, usableHeight;
    platform::WindowLimits limits;
  };
  // The minimum is 16 × 4 cells and the maximum is 80 × 25 cells capped by the desktop: 16 × 80 =
  // 1280 and 39 × 25 = 975 fit in 1280 × 1024. When the minimum exceeds the desktop, as 1600 × 400
  // does on 800 × 300, the maximum is raised to the minimum.
  const Case cases[] = {
      {{16, 39}, 1280, 1024, {256, 156, 1280, 975}},
      {{20, 48}, 1280, 1024, {320, 192, 1280, 1024}},  // the desktop is smaller than the text screen
      {{100, 100}, 800, 300, {1600, 400, 1600, 400}},  // never below the smallest size
  };
  for (const Case& c : cases) {
    platform::WindowLimits limits = platform::ChooseWindowLimits(c.cell, c.usableWidth, c.usableHeight);
    EXPECT_EQ(limits.minWidth, c.limits.minWidth);
    EXPECT_EQ(limits.minHeight, c.limits.minHeight);
    EXPECT_EQ(limits.maxWidth, c.limits.maxWidth);
    EXPECT_EQ(limits.maxHeight, c.limits.maxHeight);
  }
}

TEST(WindowKeys, TheMagnifiedAreaKeepsThePointedPointAndStaysInsideTheImage) {
  struct Case {
    const char* what;
    int x, y, zoom;
    SDL_Rect area;
  };
  // A 1280 x 975 image, the text screen in 16 x 39 cells.
  const Case cases[] = {
      {"zoom 2", 100, 60, 2, {50, 30, 640, 488}},
      {"zoom 3", 300, 90, 3, {200, 60, 427, 325}},
      {"the top left corner", 0, 0, 2, {0, 0, 640, 488}},
      {"the bottom right pixel stays under the pointer", 1279, 974, 2, {640, 487, 640, 488}},
      {"zoom 1 shows the image as it is", 700, 500, 1, {0, 0, 1280, 975}},
      {"dragged out to the left and up", -300, -40, 2, {0, 0, 640, 488}},
      {"dragged out to the right and down", 1900, 2000, 2, {640, 487, 640, 488}},
      {"far out with zoom 7", 30000, 30000, 7, {1097, 835, 183, 140}},
      {"no zoom counts as 1", 10, 10, 0, {0, 0, 1280, 975}},
  };
  // The area is the image divided by zoom, rounded up (975 / 2 gives 488, 1280 / 7 gives 183). Its
  // origin is the point less the point divided by zoom (100 − 50 = 50), then kept within 0 and the
  // image size less the area (1280 − 183 = 1097). A zoom of 0 is taken as 1.
  for (const Case& c : cases) {
    SDL_Rect area = platform::MagnifiedArea(c.x, c.y, c.zoom, 1280, 975);
    EXPECT_EQ(area.x, c.area.x) << c.what;
    EXPECT_EQ(area.y, c.area.y) << c.what;
    EXPECT_EQ(area.w, c.area.w) << c.what;
    EXPECT_EQ(area.h, c.area.h) << c.what;
  }
}

}  // namespace
