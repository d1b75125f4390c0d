// What the text console needs from a display: paint runs of cells, show a cursor
// mark, set a title, beep. The screen model itself lives in the console; a backend
// only shows it and turns the user's input into posted messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/message_loop.h"

namespace platform {

struct Rgb {
  uint8_t red, green, blue;
};

// The sixteen colours of the text screen.
inline constexpr Rgb kPalette[16] = {{0, 0, 0},       {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
                                     {255, 0, 0},     {142, 0, 142},   {68, 34, 34},    {192, 192, 192},
                                     {128, 128, 128}, {128, 128, 255}, {128, 255, 128}, {128, 255, 255},
                                     {255, 128, 128}, {255, 128, 255}, {255, 255, 0},   {255, 255, 255}};

// The cursor mark is shown only while the display has the keyboard focus; the display
// keeps track of the focus itself.
class ConsoleBackend : public InputSource {
 public:
  // Makes the display ready; false when it cannot be shown at all.
  virtual bool Open() = 0;
  virtual void Close() = 0;
  // Draws `chars` (Windows-1252) from a screen cell on, in palette colours 0-15.
  virtual void PaintRun(int screenCol, int screenRow, std::string_view chars, uint8_t textColour,
                        uint8_t backColour) = 0;
  // Makes everything painted so far visible.
  virtual void Update() = 0;
  virtual void ShowCursorMark(int screenCol, int screenRow) = 0;
  virtual void HideCursorMark() = 0;
  virtual void SetTitle(std::string_view title) = 0;  // Windows-1252
  virtual void Beep() = 0;
  // The window's screen cells (inclusive) were scrolled up by one row in the console; a
  // display that can move its image shows that without a repaint and answers true.
  virtual bool MoveWindowImageUp(int /*left*/, int /*top*/, int /*right*/, int /*bottom*/,
                                 uint8_t /*backColour*/) {
    return false;
  }

  // Whether the console wants key-down and key-up messages of letters and space (chord
  // entry); a display that must ask its keyboard for them does so only while wanted.
  virtual void ReportKeyReleases(bool /*wanted*/) {}
  // Whether key-down and key-up messages come at all; without them chord entry cannot
  // type, so letters keep typing themselves.
  virtual bool KeyMotionsReported() const { return true; }

  int InputFd() const override { return -1; }
  int InputDeadlineMs() const override { return -1; }
  void ReadInput(bool /*deadlinePassed*/) override {}
};

// What a display too small for the screen tells the user (Windows-1252).
std::string DisplayTooSmallNotice(int columns, int rows);

std::unique_ptr<ConsoleBackend> MakeHeadlessBackend();
std::unique_ptr<ConsoleBackend> MakeTerminalBackend();

// What the terminal backend has sent to the terminal so far, for measuring its painting.
struct TerminalOutput {
  std::size_t bytes = 0;
  std::size_t writeCalls = 0;
};
TerminalOutput TerminalOutputSent();

}  // namespace platform
