// The pure parts of the terminal backend: turning keys that libtermkey decoded into key
// presses, choosing colour escape sequences, and turning screen bytes into terminal text.
// They live apart from the backend so they can be tested without a terminal.
#pragma once

#include <termkey.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/console/console_backend.h"
#include "platform/console/key_event.h"

namespace platform {

// The libtermkey flags the backend decodes with: UTF-8 input, keypad keys as ordinary
// keys, and termios left to the backend.
inline constexpr int kTermKeyFlags = TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_CONVERTKP | TERMKEY_FLAG_NOTERMIOS;

// A decoded key as the console wants it, or nothing for keys the program does not use.
// `backspaceSendsCtrlH` is true on terminals whose Backspace key sends 08h instead of 7Fh;
// elsewhere 08h (Ctrl+H) is Ctrl+Backspace. Alt+Shift+Q is Ctrl+Break, which terminals
// cannot send.
std::optional<KeyEvent> KeyEventFromTermKey(const TermKeyKey& key, bool backspaceSendsCtrlH);

// What a decoded sequence is when it is a terminal's answer rather than a key: the
// keyboard flags of the kitty keyboard protocol (only terminals that speak it send them),
// or the device attributes every terminal answers with.
enum class TerminalAnswer : uint8_t { None, KeyboardFlags, DeviceAttributes };
TerminalAnswer TerminalAnswerFromTermKey(TermKey* termKey, const TermKeyKey& key);

// How long a lone Esc byte waits for the rest of a key sequence, in ms: longer when the
// keys come over a network (SSH), where a sequence may arrive in pieces.
int EscapeWaitMs(bool remote);

enum class ColourMode : uint8_t { Ansi16, Xterm256, TrueColour };

// From $COLORTERM and $TERM (either may be null).
ColourMode ColourModeFor(const char* colorTerm, const char* term);

// The ANSI colour number 0-15 (red before blue, bright ones from 8) of a screen colour.
int AnsiColour(uint8_t paletteIndex);

// The xterm 256-colour entry (16-255) nearest to a colour; the first sixteen entries are
// left out because every terminal shows them differently.
int NearestXterm256(Rgb colour);

// The SGR parameters that select a screen colour, for example "34" or "48;5;21".
std::string ColourParameters(ColourMode mode, uint8_t paletteIndex, bool background);

// Screen bytes (Windows-1252) as UTF-8 terminal text, one terminal column per byte:
// unassigned bytes and control codes become '?', the soft hyphen a plain hyphen.
std::string TerminalText(std::string_view chars);

}  // namespace platform

namespace platform {

// What the terminal shows of the 80 x 25 screen and what the program has painted since:
// a frame is the bytes that turn the one into the other, changed cells only, with cursor
// moves and colour changes only where they are needed.
class TerminalPainter {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  explicit TerminalPainter(ColourMode mode = ColourMode::Ansi16) : mode_(mode) {}

  // `chars` are Windows-1252; what passes the last column is cut.
  void Paint(int col, int row, std::string_view chars, uint8_t textColour, uint8_t backColour);
  // Appends the frame to `out` and takes it as shown.
  void Flush(std::string& out);
  // Moves the terminal's cursor, through `out`, unless it stands there already.
  void MoveTo(int col, int row, std::string& out);
  // The terminal's screen, cursor and colours are no longer known: the next frame paints
  // every cell.
  void Forget();

 private:
  struct Cell {
    uint8_t character = ' ';
    uint8_t text = 7;
    uint8_t back = 0;
    bool known = false;  // on the terminal: whether it shows this
    bool operator==(const Cell& other) const {
      return character == other.character && text == other.text && back == other.back;
    }
  };
  void SetColours(int text, int back, std::string& out);

  ColourMode mode_;
  std::array<Cell, kColumns * kRows> wanted_{};
  std::array<Cell, kColumns * kRows> shown_{};
  int textColour_ = -1;  // -1: not known
  int backColour_ = -1;
  int cursorCol_ = -1;  // where the terminal's cursor stands; -1: not known
  int cursorRow_ = -1;
};

}  // namespace platform
