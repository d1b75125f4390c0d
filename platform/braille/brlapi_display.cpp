#include <brlapi.h>

#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "platform/braille/braille_display.h"
#include "platform/console/message_loop.h"
#include "platform/system/shared_library.h"

namespace platform {

namespace {

// libbrlapi, opened when the program starts rather than linked, so that the program runs
// on a system without it.
struct BrlapiLibrary {
  decltype(&brlapi_getHandleSize) handleSize = nullptr;
  decltype(&brlapi__openConnection) open = nullptr;
  decltype(&brlapi__closeConnection) close = nullptr;
  decltype(&brlapi__setExceptionHandler) setExceptionHandler = nullptr;
  decltype(&brlapi__getDisplaySize) displaySize = nullptr;
  decltype(&brlapi__enterTtyMode) enterTtyMode = nullptr;
  decltype(&brlapi__enterTtyModeWithPath) enterTtyModeWithPath = nullptr;
  decltype(&brlapi__leaveTtyMode) leaveTtyMode = nullptr;
  decltype(&brlapi__write) write = nullptr;
  decltype(&brlapi__readKey) readKey = nullptr;
};

struct LibraryState {
  std::string fileName = "libbrlapi.so.0.8";
  bool tried = false;
  std::optional<BrlapiLibrary> functions;
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

const BrlapiLibrary* Brlapi() {
  LibraryState& s = State();
  if (s.tried) return s.functions ? &*s.functions : nullptr;
  s.tried = true;
  SharedLibrary brlapi(s.fileName);
  BrlapiLibrary library;
  brlapi.Find(library.handleSize, "brlapi_getHandleSize");
  brlapi.Find(library.open, "brlapi__openConnection");
  brlapi.Find(library.close, "brlapi__closeConnection");
  brlapi.Find(library.setExceptionHandler, "brlapi__setExceptionHandler");
  brlapi.Find(library.displaySize, "brlapi__getDisplaySize");
  brlapi.Find(library.enterTtyMode, "brlapi__enterTtyMode");
  brlapi.Find(library.enterTtyModeWithPath, "brlapi__enterTtyModeWithPath");
  brlapi.Find(library.leaveTtyMode, "brlapi__leaveTtyMode");
  brlapi.Find(library.write, "brlapi__write");
  brlapi.Find(library.readKey, "brlapi__readKey");
  if (brlapi.complete()) s.functions = library;
  return s.functions ? &*s.functions : nullptr;
}

// The server reports a failed request after the fact; the display is then left alone
// rather than ending the program, as the library would by default.
void IgnoreServerError(brlapi_handle_t* /*handle*/, int /*error*/, brlapi_packetType_t /*type*/,
                       const void* /*packet*/, size_t /*size*/) {}

void PostKey(BrailleKey key, int cell) {
  Message message;
  message.kind = MessageKind::BrailleKey;
  message.code = static_cast<uint32_t>(key);
  message.param1 = cell;
  PostMessage(message);
}

class BrlapiDisplay : public BrailleDisplay, public InputSource {
 public:
  BrlapiDisplay(const BrlapiLibrary& brlapi, std::vector<unsigned char> handle, int fd, int width)
      : brlapi_(brlapi), handle_(std::move(handle)), fd_(fd), width_(width) {
    WatchInputSource(this);
  }
  ~BrlapiDisplay() override {
    UnwatchInputSource(this);
    brlapi_.leaveTtyMode(Handle());
    brlapi_.close(Handle());
  }

  int Width() const override { return width_; }

  void Show(std::string_view cells, int cursor) override {
    std::string text(cells.substr(0, static_cast<std::size_t>(width_)));
    text.resize(static_cast<std::size_t>(width_), ' ');
    // The five bytes Windows-1252 leaves undefined would make the server refuse the text.
    for (char& c : text) {
      if (c == '\x81' || c == '\x8D' || c == '\x8F' || c == '\x90' || c == '\x9D') c = '?';
    }
    brlapi_writeArguments_t arguments = BRLAPI_WRITEARGUMENTS_INITIALIZER;
    arguments.regionBegin = 1;
    arguments.regionSize = width_;
    arguments.text = text.c_str();
    arguments.textSize = width_;
    arguments.cursor = cursor >= 0 && cursor < width_ ? cursor + 1 : BRLAPI_CURSOR_OFF;
    arguments.charset = "CP1252";
    if (brlapi_.write(Handle(), &arguments) < 0) broken_ = true;
  }

  int InputFd() const override { return broken_ ? -1 : fd_; }
  int InputDeadlineMs() const override { return -1; }
  void ReadInput(bool /*deadlinePassed*/) override {
    brlapi_keyCode_t code = 0;
    int got = 0;
    while ((got = brlapi_.readKey(Handle(), 0, &code)) > 0) Take(code);
    if (got < 0) broken_ = true;
  }

 private:
  brlapi_handle_t* Handle() { return reinterpret_cast<brlapi_handle_t*>(handle_.data()); }

  static void Take(brlapi_keyCode_t code) {
    if ((code & BRLAPI_KEY_TYPE_MASK) != BRLAPI_KEY_TYPE_CMD) return;
    const brlapi_keyCode_t command = code & BRLAPI_KEY_CODE_MASK;
    if ((command & BRLAPI_KEY_CMD_BLK_MASK) == BRLAPI_KEY_CMD_ROUTE) {
      PostKey(BrailleKey::Route, static_cast<int>(command & BRLAPI_KEY_CMD_ARG_MASK));
    } else if (command == BRLAPI_KEY_CMD_FWINLT) {
      PostKey(BrailleKey::PanLeft, 0);
    } else if (command == BRLAPI_KEY_CMD_FWINRT) {
      PostKey(BrailleKey::PanRight, 0);
    }
  }

  const BrlapiLibrary& brlapi_;
  std::vector<unsigned char> handle_;
  int fd_;
  int width_;
  bool broken_ = false;
};

}  // namespace

std::unique_ptr<BrailleDisplay> ConnectBrailleDisplay() {
  const BrlapiLibrary* brlapi = Brlapi();
  if (brlapi == nullptr) return nullptr;
  std::vector<unsigned char> handle(brlapi->handleSize());
  auto* h = reinterpret_cast<brlapi_handle_t*>(handle.data());
  // A server that goes away must not end the program when the display is written.
  std::signal(SIGPIPE, SIG_IGN);
  const int fd = brlapi->open(h, nullptr, nullptr);
  if (fd < 0) return nullptr;
  brlapi->setExceptionHandler(h, IgnoreServerError);
  unsigned int columns = 0;
  unsigned int rows = 0;
  // The display is taken while the terminal the program runs in has brltty's focus; where
  // that terminal cannot be told (no console, no window of a desktop), for every terminal.
  if (brlapi->displaySize(h, &columns, &rows) < 0 || columns == 0 ||
      (brlapi->enterTtyMode(h, BRLAPI_TTY_DEFAULT, nullptr) < 0 &&
       brlapi->enterTtyModeWithPath(h, nullptr, 0, nullptr) < 0)) {
    brlapi->close(h);
    return nullptr;
  }
  return std::make_unique<BrlapiDisplay>(*brlapi, std::move(handle), fd, static_cast<int>(columns));
}

void UseBrlapiLibrary(std::string_view fileName) {
  State() = LibraryState{};
  State().fileName = std::string(fileName);
}

}  // namespace platform
