// Shows the console in a text terminal (xterm, tmux, GNOME Terminal, the Linux console)
// and reads its keyboard through libtermkey. The terminal is put back as it was however
// the program ends: by Close, by exit, or by a signal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "platform/system/clipboard.h"
#include "platform/system/codepage.h"
#include "platform/console/console_backend.h"
#include "platform/terminal/kitty_keys.h"
#include "platform/terminal/terminal_keys.h"

namespace platform {

namespace {

std::optional<KeyEvent> CharacterEvent(long codePoint, KeyEvent event, bool backspaceSendsCtrlH) {
  // No terminal can send Ctrl+Break; Alt+Shift+Q stands for it.
  // (Terminals that speak the kitty keyboard protocol send it as Alt+Shift+q.)
  if ((codePoint == 'Q' || (codePoint == 'q' && event.shift)) && event.alt && !event.ctrl) {
    return KeyEvent{KeyName::Break, 0, true, false, false};
  }
  // 08h comes out of libtermkey as Ctrl+H. Terminals send it for Ctrl+Backspace, and a
  // Windows console gives Ctrl+H the same meaning, so it is Backspace in both cases.
  if (codePoint == 'h' && event.ctrl) {
    event.name = KeyName::Backspace;
    event.ctrl = !backspaceSendsCtrlH;
    return event;
  }
  if (codePoint < 0x20 || codePoint == 0x7F || codePoint > 0x10FFFF) return std::nullopt;
  int byte = CodePointToCp1252(static_cast<char32_t>(codePoint));
  if (byte < 0) return std::nullopt;
  event.name = KeyName::Character;
  event.character = static_cast<uint8_t>(byte);
  return event;
}

// Terminfo names the modified function keys F13 to F63, twelve for each of Shift, Ctrl,
// Ctrl+Shift, Alt and Alt+Shift; libtermkey reports them under those numbers.
std::optional<KeyEvent> FunctionEvent(int number, KeyEvent event) {
  struct Modifiers {
    bool shift, ctrl, alt;
  };
  constexpr Modifiers kGroups[] = {{false, false, false}, {true, false, false}, {false, true, false},
                                   {true, true, false},   {false, false, true}, {true, false, true}};
  if (number < 1 || number > 63) return std::nullopt;
  const Modifiers& group = kGroups[(number - 1) / 12];
  event.name = FunctionKey((number - 1) % 12 + 1);
  event.shift = event.shift || group.shift;
  event.ctrl = event.ctrl || group.ctrl;
  event.alt = event.alt || group.alt;
  return event;
}

std::optional<KeyName> KeysymName(TermKeySym sym) {
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE:
    case TERMKEY_SYM_DEL:
      return KeyName::Backspace;
    case TERMKEY_SYM_TAB:
      return KeyName::Tab;
    case TERMKEY_SYM_ENTER:
    case TERMKEY_SYM_KPENTER:
      return KeyName::Enter;
    case TERMKEY_SYM_ESCAPE:
      return KeyName::Escape;
    case TERMKEY_SYM_UP:
      return KeyName::Up;
    case TERMKEY_SYM_DOWN:
      return KeyName::Down;
    case TERMKEY_SYM_LEFT:
      return KeyName::Left;
    case TERMKEY_SYM_RIGHT:
      return KeyName::Right;
    // VT220-style terminals call Home and End "Find" and "Select".
    case TERMKEY_SYM_HOME:
    case TERMKEY_SYM_FIND:
      return KeyName::Home;
    case TERMKEY_SYM_END:
    case TERMKEY_SYM_SELECT:
      return KeyName::End;
    case TERMKEY_SYM_PAGEUP:
      return KeyName::PageUp;
    case TERMKEY_SYM_PAGEDOWN:
      return KeyName::PageDown;
    case TERMKEY_SYM_INSERT:
      return KeyName::Insert;
    case TERMKEY_SYM_DELETE:
      return KeyName::Delete;
    default:
      return std::nullopt;
  }
}

int Xterm256Level(int step) {
  constexpr int kLevels[6] = {0, 95, 135, 175, 215, 255};
  return kLevels[step];
}

Rgb Xterm256Rgb(int index) {
  if (index >= 232) {
    auto grey = static_cast<uint8_t>(8 + 10 * (index - 232));
    return {grey, grey, grey};
  }
  int cube = index - 16;
  return {static_cast<uint8_t>(Xterm256Level(cube / 36)), static_cast<uint8_t>(Xterm256Level(cube / 6 % 6)),
          static_cast<uint8_t>(Xterm256Level(cube % 6))};
}

}  // namespace

std::optional<KeyEvent> KeyEventFromTermKey(const TermKeyKey& key, bool backspaceSendsCtrlH) {
  KeyEvent event;
  event.ctrl = (key.modifiers & TERMKEY_KEYMOD_CTRL) != 0;
  event.alt = (key.modifiers & TERMKEY_KEYMOD_ALT) != 0;
  event.shift = (key.modifiers & TERMKEY_KEYMOD_SHIFT) != 0;
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      return CharacterEvent(key.code.codepoint, event, backspaceSendsCtrlH);
    case TERMKEY_TYPE_FUNCTION:
      return FunctionEvent(key.code.number, event);
    case TERMKEY_TYPE_KEYSYM: {
      std::optional<KeyName> name = KeysymName(key.code.sym);
      if (!name) return std::nullopt;
      event.name = *name;
      return event;
    }
    default:
      return std::nullopt;
  }
}

TerminalAnswer TerminalAnswerFromTermKey(TermKey* termKey, const TermKeyKey& key) {
  if (key.type != TERMKEY_TYPE_UNKNOWN_CSI) return TerminalAnswer::None;
  long arguments[16];
  std::size_t count = std::size(arguments);
  unsigned long command = 0;
  if (termkey_interpret_csi(termKey, &key, arguments, &count, &command) != TERMKEY_RES_KEY) {
    return TerminalAnswer::None;
  }
  if (command == (('?' << 8) | 'u')) return TerminalAnswer::KeyboardFlags;
  if (command == (('?' << 8) | 'c')) return TerminalAnswer::DeviceAttributes;
  return TerminalAnswer::None;
}

int EscapeWaitMs(bool remote) { return remote ? 50 : 20; }

ColourMode ColourModeFor(const char* colorTerm, const char* term) {
  if (colorTerm != nullptr &&
      (std::strcmp(colorTerm, "truecolor") == 0 || std::strcmp(colorTerm, "24bit") == 0)) {
    return ColourMode::TrueColour;
  }
  if (term != nullptr && std::strstr(term, "256color") != nullptr) return ColourMode::Xterm256;
  return ColourMode::Ansi16;
}

int AnsiColour(uint8_t paletteIndex) {
  // The screen's colour bits are blue, green, red, bright; ANSI's are red, green, blue, bright.
  return ((paletteIndex & 1) << 2) | (paletteIndex & 2) | ((paletteIndex & 4) >> 2) | (paletteIndex & 8);
}

int NearestXterm256(Rgb colour) {
  int best = 16;
  int bestDistance = -1;
  for (int index = 16; index < 256; ++index) {
    Rgb candidate = Xterm256Rgb(index);
    int red = candidate.red - colour.red;
    int green = candidate.green - colour.green;
    int blue = candidate.blue - colour.blue;
    int distance = red * red + green * green + blue * blue;
    if (bestDistance < 0 || distance < bestDistance) {
      best = index;
      bestDistance = distance;
    }
  }
  return best;
}

std::string ColourParameters(ColourMode mode, uint8_t paletteIndex, bool background) {
  paletteIndex &= 0x0F;
  switch (mode) {
    case ColourMode::TrueColour: {
      const Rgb& rgb = kPalette[paletteIndex];
      return std::string(background ? "48;2;" : "38;2;") + std::to_string(rgb.red) + ';' +
             std::to_string(rgb.green) + ';' + std::to_string(rgb.blue);
    }
    case ColourMode::Xterm256:
      return std::string(background ? "48;5;" : "38;5;") +
             std::to_string(NearestXterm256(kPalette[paletteIndex]));
    case ColourMode::Ansi16:
      break;
  }
  int ansi = AnsiColour(paletteIndex);
  int base = ansi < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
  return std::to_string(base + (ansi & 7));
}

std::string TerminalText(std::string_view chars) {
  std::string safe(chars);
  for (char& c : safe) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F || Cp1252ToCodePoint(byte) == 0xFFFD) {
      c = '?';
    } else if (byte == 0xAD) {
      c = '-';  // terminals disagree on whether a soft hyphen takes a column
    }
  }
  return Cp1252ToUtf8(safe);
}

void TerminalPainter::Paint(int col, int row, std::string_view chars, uint8_t textColour,
                            uint8_t backColour) {
  if (row < 0 || row >= kRows || col < 0 || col >= kColumns) return;
  chars = chars.substr(0, static_cast<std::size_t>(kColumns - col));
  Cell* cell = &wanted_[static_cast<std::size_t>(row * kColumns + col)];
  for (char c : chars) {
    cell->character = static_cast<uint8_t>(c);
    cell->text = textColour & 0x0F;
    cell->back = backColour & 0x0F;
    ++cell;
  }
}

void TerminalPainter::Flush(std::string& out) {
  // Unchanged cells this close are written again rather than moved over: it is shorter.
  constexpr int kLongestRewrite = 4;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      auto at = static_cast<std::size_t>(row * kColumns + col);
      if (shown_[at].known && shown_[at] == wanted_[at]) continue;
      bool rewrite =
          cursorRow_ == row && cursorCol_ >= 0 && cursorCol_ < col && col - cursorCol_ <= kLongestRewrite;
      for (int gap = cursorCol_; rewrite && gap < col; ++gap) {
        const Cell& cell = shown_[static_cast<std::size_t>(row * kColumns + gap)];
        rewrite = cell.known && cell.text == textColour_ && cell.back == backColour_;
      }
      if (rewrite) {
        std::string gapChars;
        for (int gap = cursorCol_; gap < col; ++gap)
          gapChars += static_cast<char>(shown_[static_cast<std::size_t>(row * kColumns + gap)].character);
        out += TerminalText(gapChars);
        cursorCol_ = col;
      }
      MoveTo(col, row, out);
      SetColours(wanted_[at].text, wanted_[at].back, out);
      out += TerminalText(std::string_view(reinterpret_cast<const char*>(&wanted_[at].character), 1));
      shown_[at] = wanted_[at];
      shown_[at].known = true;
      // After the last column the terminal waits to wrap; where it stands is unsure.
      cursorCol_ = col + 1 < kColumns ? col + 1 : -1;
    }
  }
}

void TerminalPainter::MoveTo(int col, int row, std::string& out) {
  if (col == cursorCol_ && row == cursorRow_) return;
  out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(col + 1) + 'H';
  cursorCol_ = col;
  cursorRow_ = row;
}

void TerminalPainter::Forget() {
  for (Cell& cell : shown_) cell.known = false;
  textColour_ = -1;
  backColour_ = -1;
  cursorCol_ = -1;
  cursorRow_ = -1;
}

void TerminalPainter::SetColours(int text, int back, std::string& out) {
  if (text == textColour_ && back == backColour_) return;
  std::string parameters;
  // From an unknown state, start from the defaults so no stray attribute survives.
  if (textColour_ < 0 || backColour_ < 0) parameters = "0";
  auto add = [&](int colour, int& current, bool background) {
    if (colour == current) return;
    if (!parameters.empty()) parameters += ';';
    parameters += ColourParameters(mode_, static_cast<uint8_t>(colour), background);
    current = colour;
  };
  add(text, textColour_, false);
  add(back, backColour_, true);
  out += "\x1b[" + parameters + 'm';
}

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;

constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kShowCursor[] = "\x1b[?25h";

// A control sequence prepared before any signal handler may need it.
struct Sequence {
  char bytes[160] = {};
  std::size_t length = 0;

  void Set(std::string_view text) {
    length = std::min(text.size(), sizeof bytes);
    std::memcpy(bytes, text.data(), length);
  }
};

struct SignalAction {
  int number;
  void (*handler)(int);
  int flags;
};

void OnQuitSignal(int number);
void OnCrashSignal(int number);
void OnResize(int number);
void OnContinue(int number);
void OnStopRequest(int number);

constexpr SignalAction kSignalActions[] = {
    {SIGTERM, OnQuitSignal, SA_RESTART},  {SIGHUP, OnQuitSignal, SA_RESTART},
    {SIGINT, OnQuitSignal, SA_RESTART},   {SIGQUIT, OnQuitSignal, SA_RESTART},
    {SIGSEGV, OnCrashSignal, SA_NODEFER}, {SIGBUS, OnCrashSignal, SA_NODEFER},
    {SIGFPE, OnCrashSignal, SA_NODEFER},  {SIGABRT, OnCrashSignal, SA_NODEFER},
    {SIGWINCH, OnResize, SA_RESTART},     {SIGCONT, OnContinue, SA_RESTART},
    {SIGTSTP, OnStopRequest, SA_RESTART},
};
constexpr std::size_t kSignalCount = std::size(kSignalActions);

// Everything the signal handlers touch. They call only write(), tcsetattr(), sigaction(),
// sigprocmask() and raise().
struct TerminalModes {
  volatile sig_atomic_t active = 0;  // the terminal is in the program's mode
  volatile sig_atomic_t quitRequested = 0;
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  int wakeFd = -1;  // write end of the self-pipe that wakes the program thread
  termios saved{};
  termios raw{};
  Sequence enter;    // at Open
  Sequence resume;   // after a stop; the title stays pushed while stopped
  Sequence suspend;  // before a stop
  Sequence restore;  // at the end
  struct sigaction previous[kSignalCount] = {};
  bool installed[kSignalCount] = {};
};

TerminalModes g_modes;
TerminalOutput g_sent;

void WriteAll(const char* bytes, std::size_t length) {
  while (length > 0) {
    ssize_t written = write(STDOUT_FILENO, bytes, length);
    ++g_sent.writeCalls;
    if (written > 0) g_sent.bytes += static_cast<std::size_t>(written);
    if (written >= 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (errno == EINTR) continue;
    pollfd out{STDOUT_FILENO, POLLOUT, 0};
    if (errno != EAGAIN || poll(&out, 1, 1000) <= 0) return;
  }
}

void WriteAll(const std::string& text) { WriteAll(text.data(), text.size()); }

void Emit(const Sequence& sequence) { WriteAll(sequence.bytes, sequence.length); }

void LeaveProgramMode(const Sequence& sequence) {
  Emit(sequence);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &g_modes.saved);
}

void RestoreTerminal() {
  if (!g_modes.active) return;
  g_modes.active = 0;
  LeaveProgramMode(g_modes.restore);
}

void Wake() {
  char byte = 0;
  if (g_modes.wakeFd >= 0) {
    [[maybe_unused]] ssize_t written = write(g_modes.wakeFd, &byte, 1);
  }
}

const struct sigaction* PreviousAction(int number) {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kSignalActions[i].number == number) return &g_modes.previous[i];
  }
  return nullptr;
}

// The program ends through its Quit message so that its end procedures run; a second
// request means the first went unheeded, and the default action ends it at once.
void OnQuitSignal(int number) {
  int savedErrno = errno;
  if (g_modes.quitRequested) {
    RestoreTerminal();
    signal(number, SIG_DFL);
    raise(number);  // delivered when this handler returns
    return;
  }
  g_modes.quitRequested = 1;
  Wake();
  errno = savedErrno;
}

void OnCrashSignal(int number) {
  RestoreTerminal();
  const struct sigaction* previous = PreviousAction(number);
  if (previous != nullptr) sigaction(number, previous, nullptr);
  raise(number);
}

void OnResize(int) {
  int savedErrno = errno;
  g_modes.resized = 1;
  Wake();
  errno = savedErrno;
}

void OnContinue(int) {
  int savedErrno = errno;
  if (g_modes.active) {
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_modes.raw);
    Emit(g_modes.resume);
  }
  g_modes.continued = 1;
  Wake();
  errno = savedErrno;
}

// Ctrl+Z is an ordinary key in raw mode; a stop request sent from outside gives the
// terminal back, stops, and takes it again in OnContinue.
void OnStopRequest(int) {
  int savedErrno = errno;
  if (g_modes.active) LeaveProgramMode(g_modes.suspend);
  struct sigaction stop = {};
  struct sigaction ours = {};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t stopOnly;
  sigemptyset(&stopOnly);
  sigaddset(&stopOnly, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &ours, nullptr);
  errno = savedErrno;
}

void RestoreAtExit() { RestoreTerminal(); }

termios RawModes(termios modes) {
  modes.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  modes.c_cflag = (modes.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// With the kitty keyboard protocol, Esc comes as a sequence of its own and needs no
// wait; the alternate screen keeps its own keyboard modes, so they are pushed after
// entering it and popped before leaving it.
constexpr std::string_view kAskKeyboard = "\x1b[?u\x1b[c";
constexpr std::string_view kPushKittyKeys = "\x1b[>1u";
constexpr std::string_view kPopKittyKeys = "\x1b[<u";

void PrepareSequences(bool linuxConsole, bool kittyKeys) {
  if (linuxConsole) {
    // The Linux console has no alternate screen, title or modifyOtherKeys, and reads
    // some xterm sequences as other commands; it gets only what it understands.
    g_modes.enter.Set("\x1b[?25l\x1b[0m\x1b[H\x1b[2J");
    g_modes.resume = g_modes.enter;
    g_modes.restore.Set("\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1l\x1b>");
    g_modes.suspend = g_modes.restore;
    return;
  }
  constexpr std::string_view kScreen = "\x1b[?1049h\x1b[>4;2m\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
  constexpr std::string_view kPushTitle = "\x1b[22;0t";
  constexpr std::string_view kBack = "\x1b[0m\x1b[>4m\x1b[0 q\x1b[?25h\x1b[?1l\x1b>\x1b[?1049l";
  constexpr std::string_view kPopTitle = "\x1b[23;0t";
  std::string push(kittyKeys ? kPushKittyKeys : "");
  std::string pop(kittyKeys ? kPopKittyKeys : "");
  // The handlers read these: no signal may find them half written.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  g_modes.enter.Set(std::string(kPushTitle) + std::string(kScreen) + push);
  g_modes.resume.Set(std::string(kScreen) + push);
  g_modes.suspend.Set(pop + std::string(kBack));
  g_modes.restore.Set(pop + std::string(kBack) + std::string(kPopTitle));
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void InstallSignalHandlers() {
  sigset_t handled;
  sigemptyset(&handled);
  for (const SignalAction& action : kSignalActions) {
    if (action.handler != OnCrashSignal) sigaddset(&handled, action.number);
  }
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    const SignalAction& action = kSignalActions[i];
    struct sigaction current = {};
    sigaction(action.number, nullptr, &current);
    // A quit signal the program was started to ignore (nohup) stays ignored.
    if (action.handler == OnQuitSignal && current.sa_handler == SIG_IGN) continue;
    struct sigaction ours = {};
    ours.sa_handler = action.handler;
    ours.sa_flags = action.flags;
    ours.sa_mask = handled;
    g_modes.installed[i] = sigaction(action.number, &ours, &g_modes.previous[i]) == 0;
  }
}

void RemoveSignalHandlers() {
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (g_modes.installed[i]) sigaction(kSignalActions[i].number, &g_modes.previous[i], nullptr);
    g_modes.installed[i] = false;
  }
}

class TerminalBackend final : public ConsoleBackend {
 public:
  TerminalBackend() = default;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;
  ~TerminalBackend() override { Close(); }

  bool Open() override {
    if (open_) return true;
    const char* term = std::getenv("TERM");
    if (g_modes.active || isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0 || term == nullptr ||
        *term == '\0' || std::strcmp(term, "dumb") == 0 || tcgetattr(STDIN_FILENO, &g_modes.saved) != 0) {
      return false;
    }
    linuxConsole_ = std::strncmp(term, "linux", 5) == 0;
    backspaceSendsCtrlH_ = g_modes.saved.c_cc[VERASE] == 0x08;
    if (!OpenInput()) {
      ReleaseInput();
      return false;
    }
    PrepareSequences(linuxConsole_, false);
    g_modes.raw = RawModes(g_modes.saved);
    g_modes.quitRequested = 0;
    g_modes.resized = 0;
    g_modes.continued = 0;
    InstallSignalHandlers();
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) exitHookInstalled = std::atexit(RestoreAtExit) == 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &g_modes.raw);
    g_modes.active = 1;
    Emit(g_modes.enter);
    kittyKeys_ = false;
    kittyBuffer_.clear();
    askingKeyboard_ = !linuxConsole_;
    if (askingKeyboard_) WriteAll(kAskKeyboard.data(), kAskKeyboard.size());
    // The Linux console has no clipboard sequence.
    if (!linuxConsole_)
      SetTerminalClipboard([](std::string_view sequence) { WriteAll(sequence.data(), sequence.size()); });
    open_ = true;
    quitPosted_ = false;
    markShown_ = false;
    cursorVisible_ = false;
    painter_ = TerminalPainter(ColourModeFor(std::getenv("COLORTERM"), term));
    ReadSize();
    if (tooSmall_) {
      out_ += SizeNotice();
      WriteAll(out_);
      out_.clear();
    }
    return true;
  }

  void Close() override {
    if (!open_) return;
    open_ = false;
    out_.clear();
    SetTerminalClipboard(nullptr);
    ReleaseInput();
    RestoreTerminal();
    RemoveSignalHandlers();
  }

  void PaintRun(int screenCol, int screenRow, std::string_view chars, uint8_t textColour,
                uint8_t backColour) override {
    if (open_) painter_.Paint(screenCol, screenRow, chars, textColour, backColour);
  }

  void Update() override {
    if (!open_) return;
    bool painted = false;
    if (!tooSmall_) {
      std::size_t before = out_.size();
      painter_.Flush(out_);
      painted = out_.size() != before;
    }
    bool wantCursor = markShown_ && !tooSmall_;
    if (wantCursor && (markMoved_ || painted || !cursorVisible_)) {
      painter_.MoveTo(markCol_, markRow_, out_);
      if (!cursorVisible_) {
        if (!linuxConsole_) out_ += "\x1b[4 q";  // steady underline
        out_ += kShowCursor;
        cursorVisible_ = true;
      }
    } else if (!wantCursor && cursorVisible_) {
      out_ += kHideCursor;
      cursorVisible_ = false;
    }
    markMoved_ = false;
    if (out_.empty()) return;
    WriteAll(out_);
    out_.clear();
  }

  void ShowCursorMark(int screenCol, int screenRow) override {
    screenCol = std::clamp(screenCol, 0, kColumns - 1);
    screenRow = std::clamp(screenRow, 0, kRows - 1);
    if (!markShown_ || screenCol != markCol_ || screenRow != markRow_) markMoved_ = true;
    markShown_ = true;
    markCol_ = screenCol;
    markRow_ = screenRow;
  }

  void HideCursorMark() override { markShown_ = false; }

  void SetTitle(std::string_view title) override {
    std::string printable;
    for (char c : title) {
      auto byte = static_cast<uint8_t>(c);
      if (byte >= 0x20 && byte != 0x7F) printable += c;
    }
    title_ = Cp1252ToUtf8(printable);
    if (open_) AddTitle();
  }

  void Beep() override {
    if (open_) WriteAll("\a", 1);
  }

  // Only terminals that confirmed the kitty protocol can report releases, and they are
  // asked to only while chord entry is on, so ordinary typing goes through unchanged.
  void ReportKeyReleases(bool wanted) override {
    if (wanted == releasesWanted_) return;
    releasesWanted_ = wanted;
    if (!open_ || !kittyKeys_) return;
    std::string_view flags = wanted ? kKittyReportReleases : kKittyPlainKeys;
    WriteAll(flags.data(), flags.size());
    if (!wanted) TakeKittyInput(true);
  }

  bool KeyMotionsReported() const override { return kittyKeys_; }

  int InputFd() const override { return open_ ? epollFd_ : -1; }

  int InputDeadlineMs() const override {
    if (!open_ || (!keyPending_ && kittyBuffer_.empty())) return -1;
    return std::max(0, termkey_get_waittime(termKey_) - MsSincePending());
  }

  void ReadInput(bool deadlinePassed) override {
    if (!open_) return;
    epoll_event events[2];
    int count = epoll_wait(epollFd_, events, 2, 0);
    bool keyboardReady = false;
    for (int i = 0; i < count; ++i) {
      if (events[i].data.fd == wakeReadFd_) {
        DrainWakePipe();
      } else {
        keyboardReady = true;
      }
    }
    HandleSignals();
    if (keyboardReady && !inputClosed_ && ReportingReleases()) {
      ReadKittyInput();
    } else if (keyboardReady && !inputClosed_ && termkey_advisereadable(termKey_) == TERMKEY_RES_ERROR &&
               errno != EINTR && errno != EAGAIN) {
      EndOfInput();
    }
    bool force = deadlinePassed || ((keyPending_ || !kittyBuffer_.empty()) &&
                                    MsSincePending() >= termkey_get_waittime(termKey_));
    if (force && !kittyBuffer_.empty()) TakeKittyInput(true);
    ReadKeys(force);
  }

 private:
  bool OpenInput() {
    // libtermkey leaves termios alone (kTermKeyFlags); raw mode is set here so that the
    // signal handlers can undo it.
    termKey_ = termkey_new(STDIN_FILENO, kTermKeyFlags);
    if (termKey_ == nullptr) return false;
    termkey_set_waittime(termKey_, EscapeWaitMs(std::getenv("SSH_CONNECTION") != nullptr ||
                                                std::getenv("SSH_TTY") != nullptr));
    int pipeFds[2];
    if (pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    wakeReadFd_ = pipeFds[0];
    g_modes.wakeFd = pipeFds[1];
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    if (epollFd_ < 0) return false;
    inputClosed_ = false;
    keyPending_ = false;
    return Watch(STDIN_FILENO) && Watch(wakeReadFd_);
  }

  bool Watch(int fd) {
    epoll_event event = {};
    event.events = EPOLLIN;
    event.data.fd = fd;
    return epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) == 0;
  }

  // Before the terminal is restored: libtermkey's own reset goes out first.
  void ReleaseInput() {
    if (termKey_ != nullptr) termkey_destroy(termKey_);
    termKey_ = nullptr;
    int wakeWriteFd = g_modes.wakeFd;
    g_modes.wakeFd = -1;
    for (int* fd : {&epollFd_, &wakeReadFd_, &wakeWriteFd}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
  }

  void DrainWakePipe() {
    char bytes[64];
    while (read(wakeReadFd_, bytes, sizeof bytes) > 0) {
    }
  }

  // Flags are cleared before they are acted on, so a signal arriving meanwhile is not lost.
  void HandleSignals() {
    if (g_modes.quitRequested && !quitPosted_) {
      quitPosted_ = true;
      PostMessage(Message{.kind = MessageKind::Quit});
    }
    bool continued = g_modes.continued != 0;
    if (continued) g_modes.continued = 0;
    bool resized = g_modes.resized != 0;
    if (resized) g_modes.resized = 0;
    if (!continued && !resized) return;
    ReadSize();
    out_.clear();
    markMoved_ = true;
    if (continued) AddTitle();
    // Coming back pushed the plain keyboard flags again.
    if (continued && ReportingReleases()) out_ += kKittyReportReleases;
    ClearScreen();
    if (tooSmall_) {
      out_ += SizeNotice();
      WriteAll(out_);
      out_.clear();
    } else {
      WriteAll(out_);
      out_.clear();
      PostMessage(Message{.kind = MessageKind::Repaint});
    }
  }

  void ReadKeys(bool force) {
    TermKeyKey key;
    for (;;) {
      TermKeyResult result = force ? termkey_getkey_force(termKey_, &key) : termkey_getkey(termKey_, &key);
      if (result == TERMKEY_RES_KEY) {
        if (TerminalAnswer answer = TerminalAnswerFromTermKey(termKey_, key);
            answer != TerminalAnswer::None) {
          TakeAnswer(answer);
          continue;
        }
        if (std::optional<KeyEvent> event = KeyEventFromTermKey(key, backspaceSendsCtrlH_)) {
          PostMessage(Message{.kind = MessageKind::Key, .key = *event});
        }
        continue;
      }
      if (result == TERMKEY_RES_AGAIN) {
        if (!keyPending_) pendingSince_ = std::chrono::steady_clock::now();
        keyPending_ = true;
        return;
      }
      keyPending_ = false;
      if (result == TERMKEY_RES_EOF) EndOfInput();
      return;
    }
  }

  // The keyboard flags come before the device attributes only from a terminal that speaks
  // the kitty keyboard protocol.
  void TakeAnswer(TerminalAnswer answer) {
    if (!askingKeyboard_) return;
    askingKeyboard_ = false;
    if (answer != TerminalAnswer::KeyboardFlags) return;
    kittyKeys_ = true;
    PrepareSequences(linuxConsole_, true);
    WriteAll(kPushKittyKeys.data(), kPushKittyKeys.size());
    if (releasesWanted_) WriteAll(kKittyReportReleases.data(), kKittyReportReleases.size());
  }

  bool ReportingReleases() const { return kittyKeys_ && releasesWanted_; }

  void ReadKittyInput() {
    char bytes[512];
    ssize_t count = read(STDIN_FILENO, bytes, sizeof bytes);
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
      EndOfInput();
      return;
    }
    if (count < 0) return;
    if (kittyBuffer_.empty()) pendingSince_ = std::chrono::steady_clock::now();
    kittyBuffer_.append(bytes, static_cast<std::size_t>(count));
    TakeKittyInput(false);
  }

  // Keys and motions are posted in the order they were typed.
  void TakeKittyInput(bool force) {
    for (KittyInputItem& item : DecodeKittyInput(kittyBuffer_, force)) {
      if (item.motion) PostMessage(*item.motion);
      if (item.typed.empty()) continue;
      termkey_push_bytes(termKey_, item.typed.data(), item.typed.size());
      ReadKeys(false);
    }
    if (!kittyBuffer_.empty()) pendingSince_ = std::chrono::steady_clock::now();
  }

  // The terminal is gone: nothing more can be read, so the program must end.
  void EndOfInput() {
    if (inputClosed_) return;
    inputClosed_ = true;
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, STDIN_FILENO, nullptr);
    if (!quitPosted_) {
      quitPosted_ = true;
      PostMessage(Message{.kind = MessageKind::Quit});
    }
  }

  int MsSincePending() const {
    auto elapsed = std::chrono::steady_clock::now() - pendingSince_;
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }

  void ReadSize() {
    winsize size = {};
    int columns = kColumns;
    int rows = kRows;
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
      columns = size.ws_col;
      rows = size.ws_row;
    }
    tooSmall_ = columns < kColumns || rows < kRows;
    terminalColumns_ = columns;
    terminalRows_ = rows;
  }

  // Written on the terminal, and posted to be spoken.
  std::string SizeNotice() const {
    PostMessage(
        Message{.kind = MessageKind::DisplayTooSmall, .param1 = terminalColumns_, .param2 = terminalRows_});
    return Cp1252ToUtf8(DisplayTooSmallNotice(terminalColumns_, terminalRows_));
  }

  void ClearScreen() {
    out_ += "\x1b[0m\x1b[H\x1b[2J";
    out_ += kHideCursor;
    cursorVisible_ = false;
    painter_.Forget();
  }

  void AddTitle() {
    if (!linuxConsole_) out_ += "\x1b]0;" + title_ + "\a";
  }

  bool open_ = false;
  bool linuxConsole_ = false;
  bool backspaceSendsCtrlH_ = false;
  TermKey* termKey_ = nullptr;
  int epollFd_ = -1;
  int wakeReadFd_ = -1;
  bool inputClosed_ = false;
  bool quitPosted_ = false;
  bool askingKeyboard_ = false;  // the terminal has not yet said whether it speaks the kitty protocol
  bool kittyKeys_ = false;       // it does
  bool releasesWanted_ = false;  // chord entry is on
  std::string kittyBuffer_;      // the start of a key sequence, while releases are reported
  bool keyPending_ = false;      // libtermkey holds the start of a key sequence
  std::chrono::steady_clock::time_point pendingSince_;
  bool tooSmall_ = false;
  int terminalColumns_ = kColumns;
  int terminalRows_ = kRows;
  std::string out_;  // written by Update in one go
  std::string title_;
  TerminalPainter painter_;
  bool cursorVisible_ = false;
  bool markShown_ = false;
  bool markMoved_ = false;
  int markCol_ = 0;
  int markRow_ = 0;
};

}  // namespace

std::unique_ptr<ConsoleBackend> MakeTerminalBackend() { return std::make_unique<TerminalBackend>(); }

TerminalOutput TerminalOutputSent() { return g_sent; }

std::string DisplayTooSmallNotice(int columns, int rows) {
  return std::string("Aumente o terminal para pelo menos 80 colunas por 25 linhas (agora "_cp) +
         std::to_string(columns) + " x " + std::to_string(rows) + ").";
}

}  // namespace platform
