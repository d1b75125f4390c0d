// The imitation 80 x 25 text screen and its keyboard. Coordinates given to these
// operations are 1-based and relative to the current output window unless said otherwise.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console_backend.h"

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kKeyBufferSize = 64;

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

struct ConsoleState {
  std::array<uint8_t, kScreenColumns * kScreenRows> chars{};
  std::array<uint8_t, kScreenColumns * kScreenRows> attrs{};
  // Background colour in the high nibble, text colour in the low one. Menus and editors
  // save, change and restore it directly.
  uint8_t currentAttr = 0x0F;
  // The output window, 0-based screen coordinates, inclusive.
  int windowLeft = 0;
  int windowTop = 0;
  int windowRight = kScreenColumns - 1;
  int windowBottom = kScreenRows - 1;
  // 0-based and window-relative; the column may stand one past the window's last column.
  int cursorCol = 0;
  int cursorRow = 0;
  std::array<uint8_t, 16> colourMap{};
  bool fixedColours = false;
  std::array<uint8_t, kKeyBufferSize> keyBuffer{};
  // The Shift, Ctrl and Alt keys held when each byte of the buffer was typed.
  std::array<KeyModifiers, kKeyBufferSize> keyModifiers{};
  int keyCount = 0;
  KeyModifiers lastKeyModifiers;
  bool created = false;
  bool waitingForKey = false;
  bool cursorMarkShown = false;
  std::string title;
  std::unique_ptr<platform::ConsoleBackend> backend;
  std::function<void(const platform::Message&)> waveDoneHandler;
  std::function<void(const platform::Message&)> engineNoticeHandler;
  // What the display asked to be said, spoken once the program waits for a key.
  std::string displayNotice;
  std::function<void(std::string_view)> displayNoticeSpeaker;
  std::function<void(uint8_t)> keyObserver;
};

ConsoleState& Console();
// Back to a console that is not created, on a headless display.
void ResetTextConsole();
// The display also becomes the source of input while the program waits.
void SetConsoleBackend(std::unique_ptr<platform::ConsoleBackend> backend);

void ConsoleWrite(std::string_view text);
void ConsoleWriteLine(std::string_view text);
// Reads a line with echo into `buffer`; the line ends with CR LF, included in the count.
std::size_t ConsoleReadLine(char* buffer, std::size_t size);

void MoveCursor(int col, int row);
int CursorCol();
int CursorRow();
void ClearWindow();
void ClearToLineEnd();
void SetTextColour(uint8_t colour);
void SetBackColour(uint8_t colour);
// 1-based screen coordinates; no check and no repaint.
void SetWindow(int left, int top, int right, int bottom);

void Pause(uint16_t milliseconds);
void PumpMessages();
bool KeyWaiting();
uint8_t ReadKey();
// Chord entry wants, or no longer wants, the display's key-down and key-up messages.
void WantKeyReleases(bool wanted);
// Puts 0 and `code` in the key buffer, as a key of no keyboard (a Braille display's).
void PutExtendedKey(uint8_t code);
// Which of Shift, Ctrl and Alt were held for the key ReadKey gave last.
KeyModifiers HeldModifiers();
// Sleeps until the next message arrives (waiting loops call this, then test again).
void SleepUntilMessage();
// The wave output takes the audio device's buffer-done notices.
void SetWaveDoneHandler(std::function<void(const platform::Message&)> handler);
// Told every byte the keyboard puts into the key buffer.
void SetKeyObserver(std::function<void(uint8_t)> observer);
// The external voice takes its service's notices.
void SetEngineNoticeHandler(std::function<void(const platform::Message&)> handler);
void SetDisplayNoticeSpeaker(std::function<void(std::string_view)> speaker);

uint8_t ScreenChar(int col, int row);
uint8_t ScreenAttr(int col, int row);
// One whole screen row (0-based), 80 characters.
std::string_view ScreenRowText(int screenRow);

void CopyToClipboard(std::string_view text);
void PasteFromClipboard(char* buffer, std::size_t size);

void SetTitle(std::string_view title);
const std::string& ConsoleTitle();

// Closes the display, if it is shown, without ending the program.
void CloseConsole();
[[noreturn]] void EndProgram(int exitCode = 0);

struct Date {
  int year, month, day, weekday;  // weekday 0 = Sunday
};
struct TimeOfDay {
  int hour, minute, second, hundredths;
};
Date TodayDate();
TimeOfDay CurrentTime();
