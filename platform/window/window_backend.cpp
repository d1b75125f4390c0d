// The screen lives here as an image of 80 x 25 character cells. Painting copies finished
// cells (a glyph in a text colour on a background colour, made once and kept) into the
// image; Update sends the changed part to the window. Exposed and resized windows are
// shown again from the image, which is also what the slow scroll moves. While the right
// mouse button is held the window shows a magnified part of a snapshot of the image instead.
#include "platform/window/window_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/system/clipboard.h"
#include "platform/system/codepage.h"
#include "platform/window/window_keys.h"

namespace platform {

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr char kFallbackFace[] = "DejaVu Sans Mono";
constexpr int kCursorMarkHeight = 2;
// Slow scrolling moves the image only while the window's bottom edge stays this far
// above the screen's.
constexpr int kSlowScrollMargin = 32;
// How long the program may sleep before SDL's queue is looked at again, for events
// that reached SDL without making the display connection readable.
constexpr int kEventCheckMs = 250;
constexpr int kEventCheckWithoutFdMs = 10;

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

uint32_t Argb(Rgb colour) {
  return 0xFF000000u | (uint32_t{colour.red} << 16) | (uint32_t{colour.green} << 8) | colour.blue;
}

uint32_t Blend(Rgb back, Rgb text, uint8_t coverage) {
  auto mix = [coverage](uint8_t from, uint8_t to) {
    return static_cast<uint8_t>((from * (255 - coverage) + to * coverage + 127) / 255);
  };
  return Argb({mix(back.red, text.red), mix(back.green, text.green), mix(back.blue, text.blue)});
}

struct FontFile {
  std::string path;
  int index = 0;
  bool bold = false;  // the file's own face is bold
};

// The file of the face that fontconfig gives for a family and weight, when the face it
// gives is that family.
std::optional<FontFile> MatchFont(const std::string& familyUtf8, int weight) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return std::nullopt;
  std::optional<FontFile> found;
  bool sameFamily = false;
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i) {
    if (strcasecmp(reinterpret_cast<const char*>(family), familyUtf8.c_str()) == 0) sameFamily = true;
  }
  FcChar8* file = nullptr;
  if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    found = FontFile{reinterpret_cast<const char*>(file)};
    FcPatternGetInteger(match, FC_INDEX, 0, &found->index);
    int matchedWeight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    found->bold = matchedWeight >= FC_WEIGHT_DEMIBOLD;
  }
  FcPatternDestroy(match);
  return found;
}

std::optional<FontFile> FindFont(const std::string& face, int weight) {
  if (!FcInit()) return std::nullopt;
  std::optional<FontFile> found;
  if (!face.empty()) found = MatchFont(Cp1252ToUtf8(face), weight);
  if (!found) found = MatchFont(kFallbackFace, weight);
  if (!found) found = MatchFont("monospace", weight);
  FcFini();  // the font is found once; its file is all that is kept
  return found;
}

// SDL and SDL_ttf report through their own channels; messages go to standard error.
void Report(const char* what, const char* detail) { SDL_Log("quadrilo: %s: %s", what, detail); }

class WindowBackend final : public ConsoleBackend {
 public:
  explicit WindowBackend(std::function<WindowSettings()> readSettings)
      : readSettings_(std::move(readSettings)) {}
  WindowBackend(const WindowBackend&) = delete;
  WindowBackend& operator=(const WindowBackend&) = delete;
  ~WindowBackend() override { Close(); }

  bool Open() override {
    if (window_ != nullptr) return true;
    settings_ = readSettings_();
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The window system's own image of the window takes the changed rectangles alone; a
    // framebuffer through a renderer would send the whole window and wait for its frame.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      Report("no window", SDL_GetError());
      return false;
    }
    videoStarted_ = true;
    if (!OpenFont() || !OpenWindow()) {
      Close();
      return false;
    }
    UseWindowClipboard();
    return true;
  }

  void Close() override {
    if (window_ != nullptr) ClipboardThroughWindow(nullptr, nullptr);
    StopMagnifier();
    cells_.clear();
    coverage_.clear();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    window_ = nullptr;
    display_ = nullptr;
    displayFd_ = -1;
    if (font_ != nullptr) TTF_CloseFont(font_);
    font_ = nullptr;
    if (ttfStarted_) TTF_Quit();
    ttfStarted_ = false;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    closePosted_ = false;
    quitPosted_ = false;
  }

  void PaintRun(int screenCol, int screenRow, std::string_view chars, uint8_t textColour,
                uint8_t backColour) override {
    if (window_ == nullptr || screenRow < 0 || screenRow >= kRows || screenCol < 0 || screenCol >= kColumns) {
      return;
    }
    chars = chars.substr(0, static_cast<std::size_t>(kColumns - screenCol));
    for (std::size_t i = 0; i < chars.size(); ++i) {
      const std::vector<uint32_t>& cell =
          Cell(static_cast<uint8_t>(chars[i]), textColour & 0x0F, backColour & 0x0F);
      CopyCell(cell, screenCol + static_cast<int>(i), screenRow);
    }
    AddDirty({screenCol * cell_.width, screenRow * cell_.height, static_cast<int>(chars.size()) * cell_.width,
              cell_.height});
  }

  void Update() override {
    if (window_ == nullptr) return;
    if (magnifying_) {
      UpdateMagnified();
      return;
    }
    bool markWanted = markShown_ && focused_;
    bool markMoved =
        markWanted != markDrawn_ || (markWanted && (markCol_ != drawnCol_ || markRow_ != drawnRow_));
    bool dirty = dirty_.w > 0 && dirty_.h > 0;
    if (!repaintAll_ && !dirty && !markMoved) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    // The old mark's place, the changed part and the new mark: no allocation per update.
    std::array<SDL_Rect, 3> shown{};
    int count = 0;
    if (repaintAll_) {
      SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
      dirty_ = {0, 0, imageWidth_, imageHeight_};
      dirty = true;
    }
    if (markDrawn_) shown[count++] = Show(surface, MarkArea(drawnCol_, drawnRow_));
    if (dirty) shown[count++] = Show(surface, dirty_);
    markDrawn_ = markWanted;
    drawnCol_ = markCol_;
    drawnRow_ = markRow_;
    if (markDrawn_) shown[count++] = DrawMark(surface);
    if (repaintAll_) {
      SDL_UpdateWindowSurface(window_);
    } else {
      SDL_UpdateWindowSurfaceRects(window_, shown.data(), count);
    }
    dirty_ = {};
    repaintAll_ = false;
  }

  void ShowCursorMark(int screenCol, int screenRow) override {
    markShown_ = true;
    markCol_ = std::clamp(screenCol, 0, kColumns - 1);
    markRow_ = std::clamp(screenRow, 0, kRows - 1);
  }

  void HideCursorMark() override { markShown_ = false; }

  void SetTitle(std::string_view title) override {
    title_ = Cp1252ToUtf8(title);
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title_.c_str());
  }

  void Beep() override {
    if (display_ == nullptr) return;
    XBell(display_, 0);
    XFlush(display_);
  }

  bool MoveWindowImageUp(int left, int top, int right, int bottom, uint8_t backColour) override {
    if (window_ == nullptr || !settings_.slowScroll || !focused_ || !BottomEdgeClearOfScreenEdge())
      return false;
    int x = left * cell_.width;
    int width = (right - left + 1) * cell_.width;
    for (int y = top * cell_.height; y < bottom * cell_.height; ++y) {
      std::memcpy(&image_[Pixel(x, y)], &image_[Pixel(x, y + cell_.height)],
                  static_cast<std::size_t>(width) * 4);
    }
    uint32_t back = Argb(kPalette[backColour & 0x0F]);
    for (int y = bottom * cell_.height; y < (bottom + 1) * cell_.height; ++y) {
      std::fill_n(&image_[Pixel(x, y)], width, back);
    }
    AddDirty({x, top * cell_.height, width, (bottom - top + 1) * cell_.height});
    return true;
  }

  int InputFd() const override { return displayFd_; }

  int InputDeadlineMs() const override {
    if (window_ == nullptr) return -1;
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return 0;
    return displayFd_ >= 0 ? kEventCheckMs : kEventCheckWithoutFdMs;
  }

  void ReadInput(bool /*deadlinePassed*/) override {
    if (window_ == nullptr) return;
    SDL_Event event;
    while (window_ != nullptr && SDL_PollEvent(&event) != 0) Handle(event);
    // One view for all the pointer's moves that were waiting.
    if (viewMoved_) Update();
  }

 private:
  bool OpenFont() {
    if (TTF_Init() != 0) {
      Report("no fonts", TTF_GetError());
      return false;
    }
    ttfStarted_ = true;
    std::optional<FontFile> file = FindFont(settings_.face, settings_.weight);
    if (!file) {
      Report("no font", "fontconfig knows no monospaced face");
      return false;
    }
    SDL_Rect usable{0, 0, 1024, 734};
    SDL_GetDisplayUsableBounds(0, &usable);
    cell_ = ChooseCellSize(settings_.cellWidth, settings_.cellHeight, usable.w, usable.h);
    font_ = TTF_OpenFontIndex(file->path.c_str(), cell_.height, file->index);
    if (font_ == nullptr) {
      Report("font", TTF_GetError());
      return false;
    }
    if (settings_.weight >= 600 && !file->bold) TTF_SetFontStyle(font_, TTF_STYLE_BOLD);
    FitFontToCell();
    return true;
  }

  // The largest size whose line and whose widest usual letter fit the cell.
  void FitFontToCell() {
    for (int size = cell_.height; size > 1; --size) {
      TTF_SetFontSize(font_, size);
      int advance = 0;
      TTF_GlyphMetrics32(font_, 'W', nullptr, nullptr, nullptr, nullptr, &advance);
      if (TTF_FontHeight(font_) <= cell_.height && advance <= cell_.width) break;
    }
    glyphTop_ = std::max(0, (cell_.height - TTF_FontHeight(font_)) / 2);
    ascent_ = TTF_FontAscent(font_);
  }

  bool OpenWindow() {
    SDL_Rect usable{0, 0, 1024, 734};
    SDL_GetDisplayUsableBounds(0, &usable);
    WindowLimits limits = ChooseWindowLimits(cell_, usable.w, usable.h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN;
    if (!settings_.normalSize) flags |= SDL_WINDOW_MAXIMIZED;
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               limits.maxWidth, limits.maxHeight, flags);
    if (window_ == nullptr) {
      Report("no window", SDL_GetError());
      return false;
    }
    SDL_SetWindowMinimumSize(window_, limits.minWidth, limits.minHeight);
    SDL_SetWindowMaximumSize(window_, limits.maxWidth, limits.maxHeight);
    imageWidth_ = kColumns * cell_.width;
    imageHeight_ = kRows * cell_.height;
    image_.assign(static_cast<std::size_t>(imageWidth_) * static_cast<std::size_t>(imageHeight_),
                  Argb(kPalette[0]));
    repaintAll_ = true;
    cells_.assign(256 * 16 * 16, {});
    coverage_.assign(256, {});
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
      display_ = info.info.x11.display;
      displayFd_ = ConnectionNumber(display_);
    }
    SDL_ShowWindow(window_);
    focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    SDL_StartTextInput();
    return true;
  }

  void UseWindowClipboard() {
    ClipboardThroughWindow(
        [](std::string_view text) { return SDL_SetClipboardText(Cp1252ToUtf8(text).c_str()) == 0; },
        [](std::string& text) {
          if (SDL_HasClipboardText() == SDL_FALSE) return PasteResult::NoText;
          char* utf8 = SDL_GetClipboardText();
          if (utf8 == nullptr) return PasteResult::Unavailable;
          text = Utf8ToCp1252(utf8);
          SDL_free(utf8);
          return PasteResult::Text;
        });
  }

  std::size_t Pixel(int x, int y) const { return static_cast<std::size_t>(y * imageWidth_ + x); }

  void AddDirty(const SDL_Rect& area) {
    if (dirty_.w <= 0 || dirty_.h <= 0) {
      dirty_ = area;
      return;
    }
    SDL_UnionRect(&dirty_, &area, &dirty_);
  }

  // How much of each pixel of a cell the character covers, 0-255.
  const std::vector<uint8_t>& Coverage(uint8_t byte) {
    std::vector<uint8_t>& coverage = coverage_[byte];
    if (!coverage.empty()) return coverage;
    coverage.assign(static_cast<std::size_t>(cell_.width * cell_.height), 0);
    char32_t codePoint = Cp1252ToCodePoint(byte);
    if (byte <= 0x20 || byte == 0x7F || byte == 0xA0) return coverage;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, codePoint, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return coverage;
    SDL_Surface* glyph = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (glyph == nullptr) return coverage;
    int left = (cell_.width - glyph->w) / 2;
    SDL_LockSurface(glyph);
    for (int y = 0; y < glyph->h && glyphTop_ + y < cell_.height; ++y) {
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(glyph->pixels) + y * glyph->pitch);
      for (int x = 0; x < glyph->w; ++x) {
        int cellX = left + x;
        if (cellX < 0 || cellX >= cell_.width) continue;
        coverage[static_cast<std::size_t>((glyphTop_ + y) * cell_.width + cellX)] =
            static_cast<uint8_t>(row[x] >> 24);
      }
    }
    SDL_UnlockSurface(glyph);
    SDL_FreeSurface(glyph);
    return coverage;
  }

  const std::vector<uint32_t>& Cell(uint8_t byte, int text, int back) {
    std::vector<uint32_t>& cell = cells_[static_cast<std::size_t>(byte << 8 | text << 4 | back)];
    if (!cell.empty()) return cell;
    const std::vector<uint8_t>& coverage = Coverage(byte);
    cell.resize(coverage.size());
    for (std::size_t i = 0; i < coverage.size(); ++i)
      cell[i] = Blend(kPalette[back], kPalette[text], coverage[i]);
    return cell;
  }

  void CopyCell(const std::vector<uint32_t>& cell, int col, int row) {
    const uint32_t* from = cell.data();
    for (int y = 0; y < cell_.height; ++y, from += cell_.width) {
      std::memcpy(&image_[Pixel(col * cell_.width, row * cell_.height + y)], from,
                  static_cast<std::size_t>(cell_.width) * sizeof(uint32_t));
    }
  }

  SDL_Rect MarkArea(int col, int row) const {
    // Just under the character's baseline, inside the cell.
    int y = std::min(row * cell_.height + glyphTop_ + ascent_, (row + 1) * cell_.height - kCursorMarkHeight);
    return {col * cell_.width, y, cell_.width, kCursorMarkHeight};
  }

  // Copies a part of the image to the window's surface; answers the part copied.
  SDL_Rect Show(SDL_Surface* surface, SDL_Rect area) const {
    SDL_Rect visible{0, 0, std::min(surface->w, imageWidth_), std::min(surface->h, imageHeight_)};
    SDL_Rect copied{};
    if (SDL_IntersectRect(&area, &visible, &copied) == SDL_FALSE) return {};
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* target = static_cast<uint8_t*>(surface->pixels) + copied.y * surface->pitch +
                   copied.x * surface->format->BytesPerPixel;
    SDL_ConvertPixels(copied.w, copied.h, SDL_PIXELFORMAT_ARGB8888, &image_[Pixel(copied.x, copied.y)],
                      imageWidth_ * static_cast<int>(sizeof(uint32_t)), surface->format->format, target,
                      surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return copied;
  }

  // The mark inverts the cell's background, as a text caret does.
  uint32_t MarkColour(int col, int row) const {
    return 0xFF000000u | (~image_[Pixel(col * cell_.width, row * cell_.height)] & 0x00FFFFFFu);
  }

  SDL_Rect DrawMark(SDL_Surface* surface) const {
    SDL_Rect mark = MarkArea(drawnCol_, drawnRow_);
    uint32_t colour = MarkColour(drawnCol_, drawnRow_);
    SDL_FillRect(surface, &mark,
                 SDL_MapRGB(surface->format, static_cast<uint8_t>(colour >> 16),
                            static_cast<uint8_t>(colour >> 8), static_cast<uint8_t>(colour)));
    return mark;
  }

  // The snapshot is the image as the window showed it, cursor mark included.
  void StartMagnifier(int x, int y) {
    magnifying_ = true;
    snapshot_ = image_;
    snapshotMarkShown_ = false;
    viewRow_.assign(static_cast<std::size_t>(imageWidth_), 0);
    MoveMagnifier(x, y);
    Update();
  }

  void MoveMagnifier(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
    viewMoved_ = true;
  }

  // The window is shown from the image again at the next update.
  void StopMagnifier() {
    if (!magnifying_) return;
    magnifying_ = false;
    viewMoved_ = false;
    std::vector<uint32_t>().swap(snapshot_);
    std::vector<uint32_t>().swap(viewRow_);
    repaintAll_ = true;
  }

  // The program goes on writing while the user looks: the snapshot takes what it writes,
  // so the view stays current and the window is right when the button is let go.
  void UpdateMagnified() {
    bool markWanted = markShown_ && focused_;
    bool markMoved = markWanted != snapshotMarkShown_ ||
                     (markWanted && (markCol_ != snapshotMarkCol_ || markRow_ != snapshotMarkRow_));
    bool dirty = dirty_.w > 0 && dirty_.h > 0;
    if (!repaintAll_ && !dirty && !markMoved && !viewMoved_) return;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    if (snapshotMarkShown_) CopyToSnapshot(MarkArea(snapshotMarkCol_, snapshotMarkRow_));
    if (dirty) CopyToSnapshot(dirty_);
    snapshotMarkShown_ = markWanted;
    snapshotMarkCol_ = markCol_;
    snapshotMarkRow_ = markRow_;
    if (markWanted) {
      SDL_Rect mark = MarkArea(markCol_, markRow_);
      uint32_t colour = MarkColour(markCol_, markRow_);
      for (int y = mark.y; y < mark.y + mark.h; ++y)
        std::fill_n(&snapshot_[Pixel(mark.x, y)], mark.w, colour);
    }
    if (repaintAll_) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    DrawView(surface);
    SDL_UpdateWindowSurface(window_);
    dirty_ = {};
    repaintAll_ = false;
    viewMoved_ = false;
  }

  void CopyToSnapshot(const SDL_Rect& area) {
    for (int y = area.y; y < area.y + area.h; ++y) {
      std::memcpy(&snapshot_[Pixel(area.x, y)], &image_[Pixel(area.x, y)],
                  static_cast<std::size_t>(area.w) * sizeof(uint32_t));
    }
  }

  // Every snapshot pixel of the magnified part becomes a zoom x zoom block; a row is made
  // once and copied for the rest of its block.
  void DrawView(SDL_Surface* surface) {
    const int zoom = std::max(settings_.zoom, 1);
    const SDL_Rect area = MagnifiedArea(pointerX_, pointerY_, zoom, imageWidth_, imageHeight_);
    const int width = std::min(surface->w, imageWidth_);
    const int height = std::min(surface->h, imageHeight_);
    const auto rowBytes = static_cast<std::size_t>(width) * surface->format->BytesPerPixel;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    auto* pixels = static_cast<uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
      uint8_t* target = pixels + y * surface->pitch;
      if (y % zoom != 0) {
        std::memcpy(target, target - surface->pitch, rowBytes);
        continue;
      }
      const uint32_t* from = &snapshot_[Pixel(area.x, area.y + y / zoom)];
      for (int x = 0; x < width; x += zoom, ++from) {
        std::fill_n(&viewRow_[static_cast<std::size_t>(x)], std::min(zoom, width - x), *from);
      }
      SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_ARGB8888, viewRow_.data(),
                        width * static_cast<int>(sizeof(uint32_t)), surface->format->format, target,
                        surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  }

  void ShowAll() {
    repaintAll_ = true;
    Update();
  }

  bool BottomEdgeClearOfScreenEdge() const {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &width, &height);
    SDL_Rect screen{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) != 0) return false;
    return y + height < screen.y + screen.h - kSlowScrollMargin;
  }

  static void PostChordKey(MessageKind kind, uint8_t chordKey, uint16_t modifiers) {
    Message message{.kind = kind};
    message.key.character = chordKey;
    message.key.ctrl = (modifiers & KMOD_CTRL) != 0;
    PostMessage(message);
  }

  void Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_KEYDOWN:
        if (uint8_t chordKey = ChordKeyFromScancode(event.key.keysym.scancode); chordKey != 0) {
          PostChordKey(MessageKind::KeyDown, chordKey, event.key.keysym.mod);
        }
        if (std::optional<KeyEvent> key = KeyEventFromKeyDown(event.key.keysym.sym, event.key.keysym.mod)) {
          PostMessage(Message{.kind = MessageKind::Key, .key = *key});
        }
        break;
      case SDL_KEYUP:
        // Every key's release counts: one that is neither a letter nor space clears the signs.
        PostChordKey(MessageKind::KeyUp, ChordKeyFromScancode(event.key.keysym.scancode), event.key.keysym.mod);
        break;
      case SDL_TEXTINPUT:
        for (const KeyEvent& key :
             KeyEventsFromText(event.text.text, static_cast<uint16_t>(SDL_GetModState()))) {
          PostMessage(Message{.kind = MessageKind::Key, .key = key});
        }
        break;
      case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window.event);
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_RIGHT && !magnifying_)
          StartMagnifier(event.button.x, event.button.y);
        break;
      case SDL_MOUSEMOTION:
        if (magnifying_) MoveMagnifier(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_RIGHT && magnifying_) {
          StopMagnifier();
          Update();
        }
        break;
      case SDL_QUIT:  // a signal asked the program to end
        if (!quitPosted_) PostMessage(Message{.kind = MessageKind::Quit});
        quitPosted_ = true;
        break;
      default:
        break;
    }
  }

  void HandleWindowEvent(uint8_t what) {
    switch (what) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_FOCUS_LOST:
        focused_ = what == SDL_WINDOWEVENT_FOCUS_GAINED;
        // The button's release may go to the window that took the focus.
        if (!focused_) StopMagnifier();
        ShowAll();
        break;
      case SDL_WINDOWEVENT_HIDDEN:
      case SDL_WINDOWEVENT_MINIMIZED:
        StopMagnifier();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        ShowAll();
        break;
      case SDL_WINDOWEVENT_CLOSE:
        if (!closePosted_) PostMessage(Message{.kind = MessageKind::Close});
        closePosted_ = true;
        break;
      default:
        break;
    }
  }

  std::function<WindowSettings()> readSettings_;
  WindowSettings settings_;
  bool videoStarted_ = false;
  bool ttfStarted_ = false;
  TTF_Font* font_ = nullptr;
  CellSize cell_;
  int glyphTop_ = 0;  // where the font's line starts in a cell
  int ascent_ = 0;
  SDL_Window* window_ = nullptr;
  Display* display_ = nullptr;
  int displayFd_ = -1;
  std::string title_;
  std::vector<uint32_t> image_;  // the whole text screen, ARGB
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  SDL_Rect dirty_{};  // the part of the image the window has not been given yet
  bool repaintAll_ = false;
  // Finished cells by character, text colour and background colour; glyph coverage by character.
  std::vector<std::vector<uint32_t>> cells_;
  std::vector<std::vector<uint8_t>> coverage_;
  bool focused_ = false;
  bool markShown_ = false;
  int markCol_ = 0;
  int markRow_ = 0;
  bool markDrawn_ = false;
  int drawnCol_ = 0;
  int drawnRow_ = 0;
  bool closePosted_ = false;
  bool quitPosted_ = false;
  bool magnifying_ = false;
  std::vector<uint32_t> snapshot_;  // the image as the window showed it, ARGB, while magnifying
  std::vector<uint32_t> viewRow_;   // one row of the view before it reaches the window
  bool snapshotMarkShown_ = false;
  int snapshotMarkCol_ = 0;
  int snapshotMarkRow_ = 0;
  int pointerX_ = 0;
  int pointerY_ = 0;
  bool viewMoved_ = false;
};

}  // namespace

bool WindowDisplayAvailable() {
  if (!EnvironmentSet("DISPLAY") && !EnvironmentSet("WAYLAND_DISPLAY")) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool available = SDL_GetNumVideoDisplays() > 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return available;
}

std::unique_ptr<ConsoleBackend> MakeWindowBackend(std::function<WindowSettings()> readSettings) {
  return std::make_unique<WindowBackend>(std::move(readSettings));
}

}  // namespace platform
