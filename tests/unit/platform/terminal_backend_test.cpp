/*
 * Tests the terminal console backend from several sides: how the bytes each kind of terminal sends
 * become KeyEvents through libtermkey and KeyEventFromTermKey, how a colour mode is chosen and
 * written as SGR parameters, how screen bytes become UTF-8 text, and how TerminalPainter sends
 * only the cells that changed. Decode repeats the backend's read loop on an abstract TermKey fed
 * from a string. TerminalSide puts a pseudo-terminal under stdin and stdout so the real backend
 * can be opened, and ReadKeys drains its input into the shared message loop. The message-loop
 * tests reset that loop before each case and at the end, so no key posted in one case is seen in
 * another.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/codepage.h"
#include "platform/console/console_backend.h"
#include "platform/console/message_loop.h"
#include "platform/terminal/kitty_keys.h"
#include "platform/terminal/terminal_keys.h"
#include "scoped_env.h"

namespace {

using platform::ColourMode;
using platform::KeyEvent;
using platform::KeyName;

// Lets a unique_ptr own the TermKey so termkey_destroy runs on every return path of Decode.
struct TermKeyDeleter {
  void operator()(TermKey* termKey) const { termkey_destroy(termKey); }
};

// Decodes the bytes a terminal of type `term` would send, the way the backend does,
// taking whatever is left as complete once the bytes run out (as after the ESC wait).
std::vector<KeyEvent> Decode(const char* term, const std::string& bytes, bool backspaceSendsCtrlH = false) {
  // An abstract instance reads no file descriptor: it sees only the bytes pushed below, and it
  // uses the same flags as the backend.
  std::unique_ptr<TermKey, TermKeyDeleter> termKey(termkey_new_abstract(term, platform::kTermKeyFlags));
  // EXPECT_NE records the failure and carries on; the empty result then makes the caller's
  // comparison fail as well.
  EXPECT_NE(termKey, nullptr);
  if (!termKey) return {};
  termkey_push_bytes(termKey.get(), bytes.data(), bytes.size());
  std::vector<KeyEvent> events;
  TermKeyKey key;
  for (;;) {
    TermKeyResult result = termkey_getkey(termKey.get(), &key);
    // AGAIN means the buffered bytes could begin a longer sequence, as a lone ESC does. Forcing
    // takes them as complete, which is what the backend does once its ESC wait has passed, so
    // "\x1b" alone decodes to Escape.
    if (result == TERMKEY_RES_AGAIN) result = termkey_getkey_force(termKey.get(), &key);
    // NONE, once the buffer is empty, and any EOF or error end the loop.
    if (result != TERMKEY_RES_KEY) break;
    // Keys the mapping rejects are dropped, so a terminal's answers, bracketed-paste marks and
    // mouse reports give no events.
    if (std::optional<KeyEvent> event = platform::KeyEventFromTermKey(key, backspaceSendsCtrlH)) {
      events.push_back(*event);
    }
  }
  return events;
}

KeyEvent Key(KeyName name, bool ctrl = false, bool alt = false, bool shift = false) {
  // Named keys carry character 0.
  return KeyEvent{name, 0, ctrl, alt, shift};
}

KeyEvent Char(uint8_t character, bool ctrl = false, bool alt = false) {
  // Shift is never set for characters: a shifted letter arrives as the capital itself, as in "A ".
  return KeyEvent{KeyName::Character, character, ctrl, alt, false};
}

struct KeyCase {
  const char* term;
  std::string bytes;
  std::vector<KeyEvent> expected;
};

TEST(TerminalKeys, DecodesWhatTerminalsSend) {
  // Each case gets a fresh TermKey, so no pending bytes carry over. The xterm modifier parameter
  // is 1 plus the sum of shift 1, alt 2 and ctrl 4, so "1;5A" is Ctrl+Up, 3 is Alt, 2 is Shift, 7
  // is Ctrl+Alt and 6 is Ctrl+Shift. UTF-8 input becomes a Windows-1252 byte: é gives 0xE9, €
  // gives 0x80, and a character with no such byte, as in the "中b" case, is dropped.
  const KeyCase cases[] = {
      {"xterm-256color", "\x1b[A", {Key(KeyName::Up)}},
      {"xterm-256color", "\x1bOA", {Key(KeyName::Up)}},
      {"xterm-256color", "\x1b[1;5A", {Key(KeyName::Up, true)}},
      {"xterm-256color", "\x1b[1;3D", {Key(KeyName::Left, false, true)}},
      {"xterm-256color", "\x1b[2;5~", {Key(KeyName::Insert, true)}},
      {"xterm-256color", "\x1b[2;2~", {Key(KeyName::Insert, false, false, true)}},
      {"xterm-256color", "\x1b[3~", {Key(KeyName::Delete)}},
      {"xterm-256color", "\x1b[5~\x1b[6~", {Key(KeyName::PageUp), Key(KeyName::PageDown)}},
      {"xterm-256color", "\x1b[H\x1b[F", {Key(KeyName::Home), Key(KeyName::End)}},
      {"xterm-256color", "\x1b[1~\x1b[4~", {Key(KeyName::Home), Key(KeyName::End)}},
      {"xterm-256color", "\x1bOP", {Key(KeyName::F1)}},
      {"xterm-256color", "\x1b[24~", {Key(KeyName::F12)}},
      // Modified function keys that terminfo lists as F13 and up.
      {"xterm-256color", "\x1b[15;5~", {Key(KeyName::F5, true)}},
      {"xterm-256color", "\x1b[1;2P", {Key(KeyName::F1, false, false, true)}},
      {"xterm-256color", "\x1b[1;3P", {Key(KeyName::F1, false, true)}},
      {"xterm-256color", "\x1b[24;7~", {Key(KeyName::F12, true, true)}},
      // The two keys of the screen review.
      {"xterm-256color", "\x1b[20;7~", {Key(KeyName::F9, true, true)}},
      {"xterm-256color", "\x1b[20;6~", {Key(KeyName::F9, true, false, true)}},
      {"screen", "\x1b[15;5~", {Key(KeyName::F5, true)}},
      {"linux", "\x1b[[A\x1b[[E", {Key(KeyName::F1), Key(KeyName::F5)}},
      {"linux", "\x1b[25~", {Key(KeyName::F1, false, false, true)}},
      {"xterm-256color", "\x03", {Char('c', true)}},
      {"xterm-256color", "\x1b\x01", {Char('a', true, true)}},
      {"xterm-256color",
       "\x1b"
       "a",
       {Char('a', false, true)}},
      {"xterm-256color", "\x1c", {Char('\\', true)}},
      {"xterm-256color", "A ", {Char('A'), Char(' ')}},
      {"xterm-256color", "\r", {Key(KeyName::Enter)}},
      {"xterm-256color", "\x1b[27;5;13~", {Key(KeyName::Enter, true)}},
      {"xterm-256color", "\x1b[13;5u", {Key(KeyName::Enter, true)}},
      {"tmux-256color", "\x1bOM", {Key(KeyName::Enter)}},
      {"xterm-256color", "\t", {Key(KeyName::Tab)}},
      {"xterm-256color", "\x1b[Z", {Key(KeyName::Tab, false, false, true)}},
      {"xterm-256color", "\x7f", {Key(KeyName::Backspace)}},
      {"xterm-256color", "\x08", {Key(KeyName::Backspace, true)}},
      {"xterm-256color", "\x1b[27;5;127~", {Key(KeyName::Backspace, true)}},
      {"xterm-256color", "\xc3\xa9", {Char(0xE9)}},
      {"xterm-256color", "\xe2\x82\xac", {Char(0x80)}},
      {"xterm-256color",
       "\xe4\xb8\xad"
       "b",
       {Char('b')}},
      {"xterm-256color", "\x1b", {Key(KeyName::Escape)}},
      {"xterm-256color",
       "\x1b"
       "Q",
       {Key(KeyName::Break, true)}},
      {"xterm-256color",
       "\x1b"
       "q",
       {Char('q', false, true)}},
      {"xterm-256color", "Q", {Char('Q')}},
      {"xterm-256color", "\x1b\x11", {Char('q', true, true)}},
      {"xterm-256color", "\x1b\x1b[A", {Key(KeyName::Up, false, true)}},
      // With the kitty keyboard protocol; the terminal's answers are no keys.
      {"xterm-256color", "\x1b[27u", {Key(KeyName::Escape)}},
      {"xterm-256color", "\x1b[113;4u", {Key(KeyName::Break, true)}},
      {"xterm-256color", "\x1b[99;5u", {Char('c', true)}},
      {"xterm-256color", "\x1b[?1u\x1b[?62;22c", {}},
      {"xterm-256color", "\x1b[200~", {}},
      {"xterm-256color", "\x1b[M !!", {}},
  };
  for (const KeyCase& c : cases) {
    // On failure the terminal type and the escaped bytes are printed, since many cases share a
    // term.
    EXPECT_EQ(Decode(c.term, c.bytes), c.expected) << c.term << " " << testing::PrintToString(c.bytes);
  }
}

TEST(TerminalKeys, CtrlHIsPlainBackspaceWhereBackspaceSendsIt) {
  // By default the same byte 0x08 decodes as Ctrl+Backspace, as the table above shows.
  EXPECT_EQ(Decode("xterm-256color", "\x08", true), std::vector<KeyEvent>{Key(KeyName::Backspace)});
}

TEST(TerminalKeys, IgnoresKeysOutsideTheirRange) {
  // Zero-initialised, so the hand-built keys carry no modifiers.
  TermKeyKey key = {};
  key.type = TERMKEY_TYPE_FUNCTION;
  // F1 to F12 and the modified keys that terminfo numbers higher are accepted in the table above,
  // but numbers 0, 64 and negative ones are not.
  for (int number : {0, 64, -3}) {
    key.code.number = number;
    EXPECT_EQ(platform::KeyEventFromTermKey(key, false), std::nullopt) << number;
  }
  key.type = TERMKEY_TYPE_UNICODE;
  // Rejected code points: negative, NUL, ESC, DEL, the top of the C1 range and anything beyond
  // U+10FFFF.
  for (long codePoint : {-1L, 0L, 0x1BL, 0x7FL, 0x9FL, 0x110000L}) {
    key.code.codepoint = codePoint;
    EXPECT_EQ(platform::KeyEventFromTermKey(key, false), std::nullopt) << codePoint;
  }
  key.type = TERMKEY_TYPE_KEYSYM;
  key.code.sym = TERMKEY_SYM_UNKNOWN;
  EXPECT_EQ(platform::KeyEventFromTermKey(key, false), std::nullopt);
}

TEST(TerminalColours, ChoosesModeFromEnvironment) {
  struct Case {
    const char* colorTerm;
    const char* term;
    ColourMode expected;
  };
  // "truecolor" or "24bit" wins whatever the terminal type is. Without either, a 256-colour
  // terminal type gives Xterm256. An empty value counts as unset, and both values may be null.
  const Case cases[] = {
      {"truecolor", "xterm-256color", ColourMode::TrueColour},
      {"24bit", "linux", ColourMode::TrueColour},
      {nullptr, "tmux-256color", ColourMode::Xterm256},
      {"", "xterm-256color", ColourMode::Xterm256},
      {nullptr, "screen", ColourMode::Ansi16},
      {nullptr, "linux", ColourMode::Ansi16},
      {nullptr, nullptr, ColourMode::Ansi16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ColourModeFor(c.colorTerm, c.term), c.expected)
        << (c.colorTerm ? c.colorTerm : "-") << " " << (c.term ? c.term : "-");
  }
}

TEST(TerminalColours, ReordersScreenColoursForAnsi) {
  // black blue green cyan red magenta brown lightgrey, then the bright ones.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (uint8_t index = 0; index < 16; ++index)
    EXPECT_EQ(platform::AnsiColour(index), expected[index]) << +index;
}

TEST(TerminalColours, WritesParametersForEachMode) {
  struct Case {
    ColourMode mode;
    uint8_t index;
    bool background;
    const char* expected;
  };
  // In Ansi16 mode, index 1 becomes ANSI 4, giving "34" as foreground and "44" as background.
  // Bright index 9 becomes ANSI 12, written as 100 + 4. Index 0x1F writes the same as 15, "97".
  // Xterm256 uses 38;5;n or 48;5;n, and TrueColour writes the RGB triple itself.
  const Case cases[] = {
      {ColourMode::Ansi16, 1, false, "34"},
      {ColourMode::Ansi16, 1, true, "44"},
      {ColourMode::Ansi16, 6, false, "33"},
      {ColourMode::Ansi16, 7, true, "47"},
      {ColourMode::Ansi16, 8, false, "90"},
      {ColourMode::Ansi16, 9, true, "104"},
      {ColourMode::Ansi16, 14, false, "93"},
      {ColourMode::Ansi16, 0x1F, false, "97"},
      {ColourMode::Xterm256, 1, false, "38;5;21"},
      {ColourMode::Xterm256, 15, true, "48;5;231"},
      {ColourMode::TrueColour, 5, false, "38;2;142;0;142"},
      {ColourMode::TrueColour, 6, true, "48;2;68;34;34"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::ColourParameters(c.mode, c.index, c.background), c.expected) << +c.index;
  }
}

TEST(TerminalColours, FindsNearestXterm256Entry) {
  struct Case {
    platform::Rgb colour;
    int expected;
  };
  // The cube entries are 16 + 36r + 6g + b with levels 0 to 5, so (255,255,0) gives 16 + 180 + 30
  // = 226 and (142,0,142) gives 16 + 72 + 2 = 90. Mid greys land on the grey ramp above 231, as
  // 244 and 250 do.
  const Case cases[] = {
      {{0, 0, 0}, 16},        {{255, 255, 255}, 231}, {{0, 0, 255}, 21},   {{255, 255, 0}, 226},
      {{128, 128, 128}, 244}, {{192, 192, 192}, 250}, {{142, 0, 142}, 90}, {{128, 255, 128}, 120},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::NearestXterm256(c.colour), c.expected)
        << +c.colour.red << "," << +c.colour.green << "," << +c.colour.blue;
  }
}

TEST(TerminalText, ConvertsScreenBytes) {
  struct Case {
    std::string chars;
    std::string expected;
  };
  // Windows-1252 bytes go out as UTF-8, and the code page's undefined bytes become '?', as do NUL,
  // ESC and DEL. The soft hyphen 0xAD becomes a visible '-'. The length-taking constructor is
  // needed because of the embedded NUL.
  const Case cases[] = {
      {"Ol\xe1!", "Ol\xc3\xa1!"},
      {"\x80 \x9c", "\xe2\x82\xac \xc5\x93"},
      {"\x81\x8d\x8f\x90\x9d", "?????"},
      {std::string("a\0\x1b\x7f", 4), "a???"},
      {"co\xadop", "co-op"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::TerminalText(c.chars), c.expected);
}

// Whatever the screen holds, each byte must take exactly one terminal column and never
// reach the terminal as a control code.
TEST(TerminalText, EveryByteIsOnePrintableCharacter) {
  for (int byte = 0; byte < 256; ++byte) {
    std::string text = platform::TerminalText(std::string(1, static_cast<char>(byte)));
    // Converting back must give exactly one byte; the ASSERT stops at the first byte that does
    // not.
    std::string back = platform::Utf8ToCp1252(text);
    ASSERT_EQ(back.size(), 1u) << byte;
    char32_t codePoint = platform::Cp1252ToCodePoint(static_cast<uint8_t>(back[0]));
    // Printable means not C0, not DEL and not C1.
    EXPECT_TRUE(codePoint >= 0x20 && codePoint != 0x7F && (codePoint < 0x80 || codePoint >= 0xA0)) << byte;
  }
}

// A screen of blanks, white on blue, as the terminal shows it.
platform::TerminalPainter ShownBlankScreen() {
  // Paints every row blank, white (15) on blue (1), and throws the flushed bytes away, so the
  // painter's record matches what the terminal already shows before a test begins.
  platform::TerminalPainter painter(ColourMode::Ansi16);
  for (int row = 0; row < platform::TerminalPainter::kRows; ++row)
    painter.Paint(0, row, std::string(platform::TerminalPainter::kColumns, ' '), 15, 1);
  std::string out;
  painter.Flush(out);
  return painter;
}

TEST(TerminalPainting, SendsOnlyWhatChangedSinceTheLastFrame) {
  struct Step {
    int col, row;
    std::string chars;
    uint8_t text, back;
    std::string expected;
  };
  // Each step is painted on what the steps before left on the terminal.
  const Step steps[] = {
      {10, 4, " ", 15, 1, ""},
      {10, 4, "X", 15, 1, "\x1b[5;11HX"},
      {11, 4, "Y", 15, 1, "Y"},
      {14, 4, "Z", 15, 1, "  Z"},
      {40, 4, "W", 15, 1, "\x1b[5;41HW"},
      {0, 0, "AB", 4, 1, "\x1b[1;1H\x1b[31mAB"},
      {2, 0, "C", 4, 0, "\x1b[40mC"},
      {78, 24, "1234", 15, 1, "\x1b[25;79H\x1b[97;44m12"},
      {0, 24, "\xe9", 15, 1, "\x1b[25;1H\xc3\xa9"},
      {0, 24, "\xe9", 14, 1, "\x1b[25;1H\x1b[93m\xc3\xa9"},
  };
  // Cursor addresses are 1-based, so column 10, row 4 is "\x1b[5;11H". Y right after X needs no
  // move, and a gap of two cells before Z is bridged by resending its blanks, while the gap to
  // column 40 takes a move. Colour 4 is ANSI red, giving 31, and only the changed colour is sent.
  // At column 78 only "12" fits in the 80 columns. Repainting é in a new colour resends it with a
  // move.
  platform::TerminalPainter painter = ShownBlankScreen();
  for (const Step& step : steps) {
    painter.Paint(step.col, step.row, step.chars, step.text, step.back);
    std::string out;
    painter.Flush(out);
    EXPECT_EQ(out, step.expected) << step.col << "," << step.row << " " << testing::PrintToString(step.chars);
  }
}

TEST(TerminalPainting, AFrameWithNothingNewSendsNothing) {
  platform::TerminalPainter painter = ShownBlankScreen();
  // Cells repainted with what they already hold add nothing to the next flush.
  painter.Paint(0, 3, std::string(80, ' '), 15, 1);
  std::string out;
  painter.Flush(out);
  EXPECT_EQ(out, "");
}

TEST(TerminalPainting, AfterTheTerminalIsLostEveryCellIsPaintedAgain) {
  platform::TerminalPainter painter = ShownBlankScreen();
  // After Forget, the next flush repaints every cell from the home position and resets attributes
  // first ("0;"); each of the 80 × 25 = 2000 cells is a blank.
  painter.Forget();
  std::string out;
  painter.Flush(out);
  EXPECT_EQ(out.rfind("\x1b[1;1H\x1b[0;97;44m", 0), 0u) << "colours start from the defaults";
  std::size_t blanks = 0;
  for (char c : out) blanks += c == ' ';
  EXPECT_EQ(blanks, 80u * 25u);
}

// The backend on a pseudo-terminal whose other side plays the terminal.
class TerminalSide {
 public:
  TerminalSide() {
    // On failure the constructor returns with stdin and stdout untouched.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    winsize size = {};
    size.ws_col = 80;
    size.ws_row = 25;
    // The slave is given an 80 × 25 size, so the backend reads that size from its stdout.
    ioctl(slave, TIOCSWINSZ, &size);
    // Flushing first keeps output that is already buffered going to the real stdout rather than to
    // the pseudo-terminal.
    std::fflush(stdout);
    // The duplicates keep the original streams so the destructor can put them back.
    savedIn_ = dup(STDIN_FILENO);
    savedOut_ = dup(STDOUT_FILENO);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    // stdin and stdout now hold the slave, so this descriptor is no longer needed.
    close(slave);
  }
  ~TerminalSide() {
    // The streams are restored before the master is closed.
    dup2(savedIn_, STDIN_FILENO);
    dup2(savedOut_, STDOUT_FILENO);
    close(savedIn_);
    close(savedOut_);
    close(master_);
  }
  // A copy would close the same descriptors twice.
  TerminalSide(const TerminalSide&) = delete;
  TerminalSide& operator=(const TerminalSide&) = delete;

  void Type(const std::string& bytes) const {
    // Bytes written to the master arrive as input on the slave, and so on the backend's stdin.
    [[maybe_unused]] ssize_t n = write(master_, bytes.data(), bytes.size());
  }

  // Everything the program sent so far.
  std::string Received() {
    // Reads until 100 ms pass with nothing to read. Because received_ keeps everything, each call
    // returns all output since construction, not only the new part.
    char buffer[4096];
    pollfd readable{master_, POLLIN, 0};
    while (poll(&readable, 1, 100) > 0) {
      ssize_t count = read(master_, buffer, sizeof buffer);
      if (count <= 0) break;
      received_.append(buffer, static_cast<std::size_t>(count));
    }
    return received_;
  }

 private:
  int master_ = -1;
  int savedIn_ = -1;
  int savedOut_ = -1;
  std::string received_;
};

// Lets the backend read what the terminal side typed; returns the keys it posted.
std::vector<KeyEvent> ReadKeys(platform::ConsoleBackend& backend) {
  // Each readable round is handed to the backend; it stops after 200 ms of quiet.
  pollfd readable{backend.InputFd(), POLLIN, 0};
  while (poll(&readable, 1, 200) > 0) backend.ReadInput(false);
  // The final call with true lets a lone ESC still held come out as Escape, as the case that types
  // a bare "\x1b" expects.
  backend.ReadInput(true);
  std::vector<KeyEvent> keys;
  platform::Message message;
  // Every message is taken off the loop, but only key messages are kept.
  while (platform::TakeMessage(message)) {
    if (message.kind == platform::MessageKind::Key) keys.push_back(message.key);
  }
  return keys;
}

TEST(TerminalKeyboard, TheKittyProtocolIsUsedOnlyWhenTheTerminalConfirmsIt) {
  struct Case {
    std::string answer;
    bool kitty;
  };
  // The first answer reports kitty flags before the device attributes; the second gives the device
  // attributes alone, which means no kitty support.
  const Case cases[] = {
      {"\x1b[?0u\x1b[?62;22c", true},
      {"\x1b[?62;22c", false},
  };
  ScopedEnv term("TERM", "xterm-256color");
  for (const Case& c : cases) {
    // The message loop is reset per case so keys from one case are not read in the next.
    platform::ResetMessageLoop();
    std::string sent;
    std::vector<KeyEvent> keys;
    {
      TerminalSide terminal;
      std::unique_ptr<platform::ConsoleBackend> backend = platform::MakeTerminalBackend();
      bool opened = backend->Open();
      // Taken before typing, so it holds what Open sent, including the kitty and device-attribute
      // queries checked below.
      std::string asked = terminal.Received();
      terminal.Type(c.answer);
      keys = ReadKeys(*backend);
      // Escape is typed in the form the negotiated protocol uses.
      terminal.Type(c.kitty ? "\x1b[27u" : "\x1b");
      std::vector<KeyEvent> escape = ReadKeys(*backend);
      keys.insert(keys.end(), escape.begin(), escape.end());
      backend->Close();
      sent = terminal.Received();
      ASSERT_TRUE(opened);
      EXPECT_NE(asked.find("\x1b[?u\x1b[c"), std::string::npos);
    }
    SCOPED_TRACE(testing::PrintToString(c.answer));
    EXPECT_EQ(keys, std::vector<KeyEvent>{Key(KeyName::Escape)}) << "answers are no keys";
    // The push "\x1b[>1u" and pop "\x1b[<u" are searched in everything sent, and the last
    // "\x1b[?1049l" is the leaving of the alternate screen.
    std::size_t push = sent.find("\x1b[>1u");
    std::size_t pop = sent.find("\x1b[<u");
    std::size_t leave = sent.rfind("\x1b[?1049l");
    EXPECT_EQ(push != std::string::npos, c.kitty);
    EXPECT_EQ(pop != std::string::npos, c.kitty);
    if (c.kitty) {
      EXPECT_TRUE(push < pop && pop < leave) << "popped on the alternate screen, before leaving it";
    }
  }
  platform::ResetMessageLoop();
}

// A terminal reporting presses and releases with the kitty protocol: what the backend
// posts for chord entry ("+F" down, "-F" up, "^" with Ctrl, "0" another key) and the keys
// libtermkey then reads from the bytes it is handed.
struct KittyCase {
  std::string bytes;
  std::string motions;
  std::vector<KeyEvent> keys;
};

// Items without a motion are skipped. Each motion gives '+' for KeyDown, otherwise '-', then '^'
// if Ctrl is held, then the chord key's character, or '0' when it has none.
std::string Motions(const std::vector<platform::KittyInputItem>& items) {
  std::string motions;
  for (const platform::KittyInputItem& item : items) {
    if (!item.motion) continue;
    if (!motions.empty()) motions += ' ';
    motions += item.motion->kind == platform::MessageKind::KeyDown ? '+' : '-';
    if (item.motion->key.ctrl) motions += '^';
    motions += item.motion->key.character == 0 ? '0' : static_cast<char>(item.motion->key.character);
  }
  return motions;
}

std::string Typed(const std::vector<platform::KittyInputItem>& items) {
  std::string typed;
  // The typed bytes of all items joined, which the test decodes as an xterm would.
  for (const platform::KittyInputItem& item : items) typed += item.typed;
  return typed;
}

TEST(KittyKeys, PressesAndReleasesBecomeKeyMotionsAndTheKeysTyped) {
  // No event type or ":1" is a press, ":2" a repeat and ":3" a release. A shifted code after ':'
  // gives the typed character, and a modifier of 65 (Caps Lock) also types 'A'. Keys that are not
  // chord keys, such as Enter, '1' and Shift, post no motion on press and "-0" on release.
  const KittyCase cases[] = {
      {"\x1b[102u", "+F", {Char('f')}},
      {"\x1b[102;1:1u", "+F", {Char('f')}},
      {"\x1b[102;1:2u", "", {Char('f')}},  // a repeat types, but presses nothing more
      {"\x1b[102;1:3u", "-F", {}},
      {"\x1b[102u\x1b[100u\x1b[102;1:3u\x1b[100;1:3u", "+F +D -F -D", {Char('f'), Char('d')}},
      {"\x1b[97:65;2u", "+A", {Char('A')}},
      {"\x1b[97;65u", "+A", {Char('A')}},  // Caps Lock
      {"\x1b[32u\x1b[32;1:3u", "+  - ", {Char(' ')}},
      {"\x1b[102;5u\x1b[102;5:3u", "+^F -^F", {Char('f', true)}},
      {"\x1b[113:81;4u", "+Q", {Key(KeyName::Break, true)}},  // Alt+Shift+Q
      {"\x1b[49:33;2u\x1b[49;2:3u", "-0", {Char('!')}},
      {"\x1b[231u", "", {Char(0xE7)}},
      {"\x1b[13u\x1b[13;1:3u", "-0", {Key(KeyName::Enter)}},
      {"\x1b[27u", "", {Key(KeyName::Escape)}},
      {"\x1b[127u", "", {Key(KeyName::Backspace)}},
      {"\x1b[9;2u", "", {Key(KeyName::Tab, false, false, true)}},
      {"\x1b[57441;2u\x1b[57441;2:3u", "-0", {}},  // Shift alone
      {"\x1b[57400u\x1b[57414u", "", {Char('1'), Key(KeyName::Enter)}},
      {"\x1b[1;5A\x1b[1;5:3A", "-^0", {Key(KeyName::Up, true)}},
      {"\x1b[1;1:2B", "", {Key(KeyName::Down)}},
      {"\x1b[23;6~", "", {Key(KeyName::F11, true, false, true)}},
      {"\x1b[24;6:3~", "-^0", {}},
      {"pasted", "", {Char('p'), Char('a'), Char('s'), Char('t'), Char('e'), Char('d')}},
  };
  for (const KittyCase& c : cases) {
    SCOPED_TRACE(c.bytes.substr(1));
    std::string buffer = c.bytes;
    std::vector<platform::KittyInputItem> items = platform::DecodeKittyInput(buffer, false);
    // Each case is complete, so the decoder must consume all of its bytes.
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(Motions(items), c.motions);
    EXPECT_EQ(Decode("xterm-256color", Typed(items)), c.keys);
  }
}

TEST(KittyKeys, AnIncompleteSequenceWaitsForTheRestAndAnswersPassUnchanged) {
  // The terminal's answer "\x1b[?15u" is handed on as typed bytes, while the unfinished release
  // stays in the buffer until the rest arrives.
  std::string buffer = "\x1b[?15u\x1b[102;1:";
  std::vector<platform::KittyInputItem> items = platform::DecodeKittyInput(buffer, false);
  EXPECT_EQ(Typed(items), "\x1b[?15u");
  EXPECT_EQ(buffer, "\x1b[102;1:");
  buffer += "3u";
  EXPECT_EQ(Motions(platform::DecodeKittyInput(buffer, false)), "-F");
  EXPECT_TRUE(buffer.empty());

  buffer = "\x1b[10";
  // With true, an unfinished sequence is passed on as typed bytes rather than held.
  EXPECT_EQ(Typed(platform::DecodeKittyInput(buffer, true)), "\x1b[10");
  EXPECT_TRUE(buffer.empty());
}

}  // namespace
