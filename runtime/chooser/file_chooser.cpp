/*
 * Shows a folder's matching entries in a rectangle of the text screen and lets the user move,
 * mark, search and pick one by keys, speaking each entry. ChooseFile reads a name with the line
 * editor and opens a listing only for a wildcard or an edit not ended by Enter. ChooseFromListing
 * searches the folder, sorts the entries into FileChooser().entries, saves the screen under the
 * area, runs a Selection and restores the screen afterwards. The Selection works on the shared
 * state's entries, visible range and search letter. The area must be set up before it runs and
 * restored after it returns.
 */
#include "runtime/chooser/file_chooser.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/system/codepage.h"
#include "platform/files/paths.h"
#include "runtime/console/text_console.h"
#include "runtime/editor/line_editor.h"
#include "runtime/speech/speech_output.h"

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kAreaText = 15;
constexpr uint8_t kAreaBack = 6;
constexpr uint8_t kFolderText = 3;
constexpr uint8_t kMarkedText = 2;
constexpr uint8_t kCurrentText = 14;
// Page keys repeat a single step this many times, so shift-marking applies at every step.
constexpr int kPageSteps = 10;
constexpr int kLongestTypedName = 255;

constexpr uint8_t kSortedLast = 0xFE;
// kAfterZ lies above every ASCII byte, including 'Z', and below kSortedLast, so Æ sorts after all
// ASCII and before unmapped high bytes.
constexpr uint8_t kAfterZ = 0x91;

// The sorting form of the bytes from 128 up: Windows-1252 letters with marks become their
// plain capitals, Æ sorts after Z, and every other byte after all of them.
constexpr std::array<uint8_t, 128> kHighFold = [] {
  std::array<uint8_t, 128> fold{};
  fold.fill(kSortedLast);
  auto set = [&fold](int from, int to, char plain) {
    for (int byte = from; byte <= to; ++byte)
      fold[static_cast<std::size_t>(byte - 128)] = static_cast<uint8_t>(plain);
  };
  // In these ranges the capital and small forms lie 0x20 apart, so each line runs once for each.
  // For example, 0xE9 falls in 0xE8-0xEB and folds to 'E'.
  for (int small = 0; small <= 0x20; small += 0x20) {
    set(0xC0 + small, 0xC5 + small, 'A');
    set(0xC7 + small, 0xC7 + small, 'C');
    set(0xC8 + small, 0xCB + small, 'E');
    set(0xCC + small, 0xCF + small, 'I');
    set(0xD1 + small, 0xD1 + small, 'N');
    set(0xD2 + small, 0xD6 + small, 'O');
    set(0xD7 + small, 0xD7 + small, 'X');
    set(0xD9 + small, 0xDC + small, 'U');
    set(0xDD + small, 0xDD + small, 'Y');
    set(0xC6 + small, 0xC6 + small, static_cast<char>(kAfterZ));
  }
  // These two pairs lie 0x10 apart instead.
  for (int small = 0; small <= 0x10; small += 0x10) {
    set(0x8A + small, 0x8A + small, 'S');
    set(0x8E + small, 0x8E + small, 'Z');
  }
  set(0x9F, 0x9F, 'Y');
  set(0xFF, 0xFF, 'Y');
  return fold;
}();

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A backslash, slash or colon marks text that carries its own folder, so ChooseFile returns it
// without adding the typed folder part.
bool HasPathMark(std::string_view text) { return text.find_first_of("\\/:") != std::string_view::npos; }

// Strips spaces at both ends only. Text made only of spaces gives an empty string.
std::string Trimmed(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return "";
  return std::string(text.substr(start, text.find_last_not_of(' ') - start + 1));
}

// A name that ends in a dot, or has no dot, gives an empty extension.
std::string ExtensionOf(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? "" : std::string(name.substr(dot + 1));
}

// Bytes from 128 up are left unchanged.
uint8_t RaisedAsciiLetter(uint8_t byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<uint8_t>(byte - 32) : byte;
}

struct ListingKey {
  uint8_t byte = 0;
  uint8_t code = 0;  // of an extended key (byte 0)
  bool shift = false;

  // Is(0) is always false, so an extended key never matches an ordinary byte.
  bool Is(uint8_t ordinary) const { return byte == ordinary && ordinary != 0; }
  bool IsExtended(uint8_t extended) const { return byte == 0 && code == extended; }
};

// An extended key arrives as byte 0 followed by its code, so a second ReadKey takes the code.
// Shift is sampled after the key has been read.
ListingKey ReadListingKey() {
  ListingKey key;
  key.byte = ReadKey();
  if (key.byte == 0) key.code = ReadKey();
  key.shift = HeldModifiers().shift;
  return key;
}

// Both are negative, so Run's results stay apart from every entry index.
constexpr int kCancelled = -1;
constexpr int kTabPressed = -2;

// The selection over the module's entries: draws, speaks and reads keys until Enter, Esc or Tab.
class Selection {
 public:
  // count_ is fixed here, so the entries must be filled before the Selection is built and not
  // resized while it runs.
  Selection() : s_(FileChooser()), count_(static_cast<int>(FileChooser().entries.size())) {}

  // A key that ends the inner loop and is not Esc, Tab or Enter drops back to the outer loop.
  // There the area is redrawn and the search letter cleared, but the position is kept.
  int Run() {
    int c = 0;
    for (;;) {
      // The inner loop may leave c at -1 or count_; this brings it back to the first or last
      // entry.
      c = std::clamp(c, 0, count_ - 1);
      KeepVisible(c, true);
      // Because this reset happens every outer round, code 98 without a fresh code-63 search looks
      // for names that begin with a space.
      s_.searchLetter = ' ';
      MoveCursor(s_.areaLeft, RowOf(c));
      std::optional<ListingKey> key;
      bool ending = false;
      for (;;) {
        // The entry under the old position is redrawn in its plain colour before the key moves
        // away from it.
        if (Valid(c)) DrawEntry(c, PlainColour(c));
        if (key) ending = Act(*key, c);
        // The position may pass one beyond either end. Ten steps down from count_ - 3 reach count_
        // + 7, which clamps to count_. Off the list, the code beeps and parks the cursor at the
        // area's bottom right until a key brings it back.
        c = std::clamp(c, -1, count_);
        if (!Valid(c)) {
          ErrorBeep();
          KeepVisible(c, false);
          MoveCursor(s_.areaRight, s_.areaBottom);
        } else {
          KeepVisible(c, false);
          if (!ending) {
            DrawEntry(c, kCurrentText);
            MoveCursor(s_.areaLeft, RowOf(c));
            Announce(c, key);
          }
        }
        if (ending) break;
        WaitForSilence();
        key = ReadListingKey();
      }
      bool escape = key->Is(27);
      // On leaving, the current entry keeps the highlight colour, except after Esc, and the text
      // colour returns to the area's.
      if (Valid(c) && !escape) {
        DrawEntry(c, kCurrentText);
        SetTextColour(kAreaText);
      }
      if (escape) return kCancelled;
      if (key->Is(9)) return kTabPressed;
      // Enter while off the list cancels.
      if (key->Is(13)) return Valid(c) ? c : kCancelled;
    }
  }

 private:
  bool Valid(int i) const { return i >= 0 && i < count_; }
  // areaTop 5, firstShown 3 and i 4 give row 6.
  int RowOf(int i) const { return s_.areaTop + i - s_.firstShown; }
  TMySearchRec& At(int i) { return s_.entries[static_cast<std::size_t>(i)]; }
  // The room left after the prefix, never negative.
  int NameWidth() const { return std::max(s_.areaWidth - static_cast<int>(s_.prefix.size()), 0); }

  // A mark takes precedence over the folder colour.
  uint8_t PlainColour(int i) {
    if (At(i).marked) return kMarkedText;
    return (At(i).entry.attributes & platform::kFolderAttribute) != 0 ? kFolderText : kAreaText;
  }

  void DrawEntry(int i, uint8_t colour) {
    MoveCursor(s_.areaLeft, RowOf(i));
    SetTextColour(colour);
    SetBackColour(kAreaBack);
    const std::string& name = At(i).entry.name;
    // The name is cut to the area's width so it never runs past areaRight. Unlike DrawArea, it is
    // not padded.
    ConsoleWrite(s_.prefix + name.substr(0, static_cast<std::size_t>(NameWidth())));
  }

  void DrawArea() {
    for (int row = s_.areaTop; row <= s_.areaBottom; ++row) {
      int i = s_.firstShown + row - s_.areaTop;
      MoveCursor(s_.areaLeft, row);
      SetTextColour(kAreaText);
      SetBackColour(kAreaBack);
      if (!Valid(i)) continue;
      SetTextColour(PlainColour(i));
      std::string name = At(i).entry.name;
      // Padding to the full width overwrites a longer name left in the row by an earlier scroll
      // position.
      name.resize(static_cast<std::size_t>(NameWidth()), ' ');
      ConsoleWrite(s_.prefix + name);
    }
  }

  // Scrolls the shown range one row at a time, keeping its height, until i lies inside it or an
  // end of the list is reached. Passing redraw draws the whole area even when nothing scrolled.
  void KeepVisible(int i, bool redraw) {
    bool moved = false;
    while (i < s_.firstShown && s_.firstShown > 0) {
      --s_.firstShown;
      --s_.lastShown;
      moved = true;
    }
    while (i > s_.lastShown && s_.lastShown < count_ - 1) {
      ++s_.firstShown;
      ++s_.lastShown;
      moved = true;
    }
    if (moved || redraw) DrawArea();
  }

  // A changed mark shows at once on a visible entry.
  void SetMark(int i, bool marked) {
    if (!Valid(i)) return;
    At(i).marked = marked;
    if (i >= s_.firstShown && i <= s_.lastShown) DrawEntry(i, PlainColour(i));
  }

  void MarkAll(bool marked) {
    for (TMySearchRec& entry : s_.entries) entry.marked = marked;
    DrawArea();
  }

  // With shift, the entry being left is marked (with a beep if it was not marked yet), and the
  // entry reached is marked as well. A shifted run therefore marks every entry it crosses.
  void StepDown(int& c, bool shift) {
    if (shift && Valid(c)) {
      if (!At(c).marked) ErrorBeep();
      SetMark(c, true);
    }
    ++c;
    if (shift) SetMark(c, true);
  }

  // Going up with shift only unmarks the entry being left, with a click. It marks nothing.
  void StepUp(int& c, bool shift) {
    if (shift && Valid(c) && At(c).marked) {
      Click();
      SetMark(c, false);
    }
    --c;
  }

  // Starts after the current entry and does not wrap. With no match, c ends at count_, which is
  // off the list.
  void SearchForward(int& c, uint8_t letter) {
    do {
      ++c;
    } while (c < count_ && RaisedAsciiLetter(static_cast<uint8_t>(At(c).entry.name[0])) != letter);
  }

  // Acts on one key; true when the key ends the cycle.
  bool Act(const ListingKey& key, int& c) {
    // Space, '+', '-', '*' and '/' change marks and keep the loop going. Any other ordinary byte,
    // including Esc, Tab and Enter, ends it.
    if (key.byte != 0) {
      switch (key.byte) {
        case ' ':
          if (Valid(c)) SetMark(c, !At(c).marked);
          return false;
        case '+':
          SetMark(c, true);
          return false;
        case '-':
          SetMark(c, false);
          return false;
        case '*':
          MarkAll(true);
          return false;
        case '/':
          MarkAll(false);
          return false;
        default:
          return true;
      }
    }
    // Codes 80 and 72 move one entry down and up; 81 and 73 move ten. Shift marks as StepDown and
    // StepUp do.
    switch (key.code) {
      case 80:
        StepDown(c, key.shift);
        return false;
      case 72:
        StepUp(c, key.shift);
        return false;
      case 81:
        for (int step = 0; step < kPageSteps; ++step) StepDown(c, key.shift);
        return false;
      case 73:
        for (int step = 0; step < kPageSteps; ++step) StepUp(c, key.shift);
        return false;
      case 71:
      case 132:
        // With shift, every entry from the first up to the current one is unmarked before the jump
        // to the first.
        if (key.shift) {
          for (int i = 0; i <= std::min(c, count_ - 1); ++i) At(i).marked = false;
          ErrorBeep();
          DrawArea();
        }
        c = 0;
        return false;
      case 79:
      case 118:
        // With shift, every entry from the current one to the last is marked, starting from 0 when
        // the position is -1.
        if (key.shift) {
          for (int i = std::max(c, 0); i < count_; ++i) At(i).marked = true;
          ErrorBeep();
          DrawArea();
        }
        c = count_ - 1;
        return false;
      case 63: {
        uint8_t letter = ReadKey();
        // An extended key is no letter: nothing begins with byte 0.
        if (letter == 0) ReadKey();
        // Stored so that code 98 can repeat the search from the next position.
        s_.searchLetter = RaisedAsciiLetter(letter);
        SearchForward(c, s_.searchLetter);
        return false;
      }
      case 98:
        SearchForward(c, s_.searchLetter);
        return false;
      // The position stays put; Announce then spells the name for 77 or the short name for 75.
      case 75:
      case 77:
        return false;
      default:
        return true;
    }
  }

  // Any key other than 77 or 75, or no key at all at the start, speaks the whole name, with a beep
  // first for a marked entry.
  void Announce(int c, const std::optional<ListingKey>& key) {
    const platform::DirectoryEntry& entry = At(c).entry;
    if (key && key->IsExtended(77)) {
      SpellText(entry.name);
    } else if (key && key->IsExtended(75)) {
      SpellText(entry.shortName);
    } else {
      if (At(c).marked) ErrorBeep();
      Speak(entry.name);
    }
  }

  // The entries, the visible range, the area and the search letter all live in FileChooser(),
  // shared with the free functions.
  FileChooserState& s_;
  int count_;
};

// Keeps the area inside the window and at least one row high, so that drawing never
// folds rows onto the window's edge and the restore writes back only what was saved.
void SetUpArea(int left, int top, int right, int bottom) {
  FileChooserState& s = FileChooser();
  ConsoleState& console = Console();
  int windowWidth = console.windowRight - console.windowLeft + 1;
  int windowHeight = console.windowBottom - console.windowTop + 1;
  // Coordinates are 1-based within the window. A top of 0 becomes 1, a bottom past the window
  // becomes its last row, and a bottom above the top becomes the top.
  s.areaTop = std::clamp(top, 1, windowHeight);
  s.areaBottom = std::clamp(bottom, s.areaTop, windowHeight);
  s.areaRight = std::clamp(right, 1, windowWidth);
  s.areaLeft = std::clamp(left, 1, s.areaRight);
  // The screen's last cell is never written.
  if (s.areaRight == kScreenColumns && s.areaBottom == kScreenRows) s.areaRight = kScreenColumns - 1;
  // Clamping left again keeps areaWidth at least 1 after the right edge was pulled in.
  s.areaLeft = std::min(s.areaLeft, s.areaRight);
  s.areaWidth = s.areaRight - s.areaLeft + 1;
  s.firstShown = 0;
  // Starts at the area's height less one, so rows 5 to 14 show entries 0 to 9.
  s.lastShown = s.areaBottom - s.areaTop;
  // A one-row area has no leading space, so the whole width goes to the name.
  s.prefix = s.areaBottom > s.areaTop ? " " : "";

  // The cells under the area are saved row by row, areaWidth per row, in the order RestoreArea
  // reads them. The colour and cursor are saved with them.
  s.savedChars.clear();
  s.savedAttrs.clear();
  for (int row = s.areaTop; row <= s.areaBottom; ++row) {
    for (int col = s.areaLeft; col <= s.areaRight; ++col) {
      s.savedChars.push_back(ScreenChar(col, row));
      s.savedAttrs.push_back(ScreenAttr(col, row));
    }
  }
  s.savedAttr = console.currentAttr;
  s.savedCursorCol = console.cursorCol;
  s.savedCursorRow = console.cursorRow;
}

// Writes each saved row back in runs of equal attribute, setting currentAttr before each run, so
// one ConsoleWrite covers a run. Attributes 7,7,7,14 give a run of three, then a run of one.
void RestoreArea() {
  FileChooserState& s = FileChooser();
  ConsoleState& console = Console();
  auto width = static_cast<std::size_t>(s.areaWidth);
  for (int row = s.areaTop; row <= s.areaBottom; ++row) {
    std::size_t rowStart = static_cast<std::size_t>(row - s.areaTop) * width;
    MoveCursor(s.areaLeft, row);
    std::size_t at = 0;
    while (at < width) {
      std::size_t runEnd = at + 1;
      uint8_t attr = s.savedAttrs[rowStart + at];
      while (runEnd < width && s.savedAttrs[rowStart + runEnd] == attr) ++runEnd;
      console.currentAttr = attr;
      ConsoleWrite(
          std::string_view(reinterpret_cast<const char*>(&s.savedChars[rowStart + at]), runEnd - at));
      at = runEnd;
    }
  }
  // The saved colour and cursor position are restored by direct assignment, not through
  // MoveCursor.
  console.currentAttr = s.savedAttr;
  console.cursorCol = s.savedCursorCol;
  console.cursorRow = s.savedCursorRow;
  s.savedChars.clear();
  s.savedAttrs.clear();
}

// How a name chosen in `listed` is answered: bare in the current folder, else with the
// folder's path. A path the code page cannot hold is replaced by the folder as typed, which
// names the same folder from the unchanged current one.
std::string AnswerFor(const std::string& name, const fs::path& listed, std::string_view typedFolder) {
  std::error_code error;
  // listed is canonical too, so the paths can be compared directly. If the current folder cannot
  // be read, error is set and the name gets the folder prefix.
  fs::path current = fs::canonical(fs::current_path(error), error);
  if (!error && current == listed) return name;
  std::optional<std::string> path = platform::Utf8ToCp1252Exact(listed.string());
  std::string folder = path ? *path : std::string(typedFolder);
  // A folder that already ends in a separator does not get a second one.
  if (!folder.empty() && !IsSeparator(folder.back())) folder += '\\';
  return folder + name;
}

}  // namespace

FileChooserState& FileChooser() {
  static FileChooserState state;
  return state;
}

void ResetFileChooser() { FileChooser() = FileChooserState{}; }

// Works byte by byte, and the length never changes. ASCII lower case is raised, and bytes from 128
// go through kHighFold, so "b" followed by 0xE9 keys as "BE".
std::string NameSortKey(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    auto byte = static_cast<uint8_t>(c);
    c = static_cast<char>(byte >= 128 ? kHighFold[byte - 128u] : RaisedAsciiLetter(byte));
  }
  return key;
}

// Every kind uses stable_sort, so entries that tie keep their earlier order. Extensions are
// compared after UpperText, with ties broken by the name key.
void SortListing(std::vector<TMySearchRec>& entries, int sortKind) {
  auto byName = [](const TMySearchRec& a, const TMySearchRec& b) {
    return NameSortKey(a.entry.name) < NameSortKey(b.entry.name);
  };
  switch (sortKind) {
    case kSortByExtension:
      std::stable_sort(entries.begin(), entries.end(), [&](const TMySearchRec& a, const TMySearchRec& b) {
        std::string left = UpperText(ExtensionOf(a.entry.name));
        std::string right = UpperText(ExtensionOf(b.entry.name));
        return left != right ? left < right : byName(a, b);
      });
      break;
    case kSortBySize:
      std::stable_sort(entries.begin(), entries.end(), [](const TMySearchRec& a, const TMySearchRec& b) {
        return a.entry.size < b.entry.size;
      });
      break;
    case kSortByTime:
      std::stable_sort(entries.begin(), entries.end(), [](const TMySearchRec& a, const TMySearchRec& b) {
        return a.entry.time < b.entry.time;
      });
      break;
    default:
      std::stable_sort(entries.begin(), entries.end(), byName);
      break;
  }
}

std::string ChooseFromListing(int left, int top, int right, int bottom, std::string_view pattern,
                              uint8_t attributeMask, int sortKind) {
  // Splits after the last backslash, slash or colon: "docs\*.txt" gives the folder "docs\" and the
  // name "*.txt".
  std::size_t split = pattern.find_last_of("\\/:");
  std::string_view folderPart = split == std::string_view::npos ? "" : pattern.substr(0, split + 1);
  std::string_view namePart = split == std::string_view::npos ? pattern : pattern.substr(split + 1);

  std::error_code error;
  fs::path listed = fs::canonical(folderPart.empty() ? "." : platform::NativePath(folderPart), error);
  // A folder that cannot be made canonical gives an empty answer, and no listing is shown.
  if (error) return "";
  // Several patterns separated by ";" list what any of them matches.
  std::vector<std::string> searches;
  // An alternative with no dot gets "*.*" appended, otherwise "*": "a;b.t" gives "a*.*" and
  // "b.t*". An empty name part gives the single search "*.*".
  for (std::size_t start = 0; start <= namePart.size();) {
    std::size_t end = std::min(namePart.find(';', start), namePart.size());
    std::string_view alternative = namePart.substr(start, end - start);
    searches.push_back(std::string(alternative) +
                       (alternative.find('.') == std::string_view::npos ? "*.*" : "*"));
    start = end + 1;
  }
  std::optional<std::vector<platform::DirectoryEntry>> found =
      platform::SearchDirectory(listed.string(), searches.size() == 1 ? searches[0] : "*", attributeMask);
  if (found) {
    std::erase_if(*found, [&searches](const platform::DirectoryEntry& entry) {
      return std::none_of(searches.begin(), searches.end(), [&entry](const std::string& search) {
        return platform::MatchesWildcard(entry.name, search);
      });
    });
  }
  // A failed or empty search returns before any screen state is touched.
  if (!found || found->empty()) return "";

  FileChooserState& s = FileChooser();
  s.entries.clear();
  for (platform::DirectoryEntry& entry : *found) s.entries.push_back({std::move(entry), false});
  SortListing(s.entries, sortKind);
  // Saves the screen under the area before the Selection draws over it.
  SetUpArea(left, top, right, bottom);

  int chosen = Selection().Run();
  std::string answer;
  if (chosen == kTabPressed) {
    answer = kListingTabAnswer;
  } else if (chosen >= 0) {
    answer = AnswerFor(s.entries[static_cast<std::size_t>(chosen)].entry.name, listed, folderPart);
  }
  // The entries are cleared before the restore, so they never outlive one listing.
  s.entries.clear();
  RestoreArea();
  return answer;
}

std::string ChooseFile(int rows, std::string_view defaultMask) {
  for (;;) {
    std::string text;
    // Esc, or Enter on empty text, gives up at once.
    int ending = LineEditAt(text, CursorCol(), CursorRow(), kLongestTypedName, true);
    if (ending == 27 || (ending == 13 && text.empty())) return "";
    text = Trimmed(text);
    bool endsAsFolder = !text.empty() && (IsSeparator(text.back()) || text.back() == ':');
    // An existing folder typed without a trailing separator gets a backslash, so folderPart below
    // takes all of it.
    if (!endsAsFolder && platform::DirectoryExists(text)) text += '\\';
    std::size_t lastSeparator = text.find_last_of("\\/");
    std::string folderPart = lastSeparator == std::string::npos ? "" : text.substr(0, lastSeparator + 1);
    // Text that trimming left empty is replaced by the default mask.
    if (text.empty()) text = defaultMask;

    // A listing opens when the edit ended with a key other than Enter, or when the text holds '*'.
    // Enter on a plain name skips the listing.
    if (ending != 13 || text.find('*') != std::string::npos) {
      int row = CursorRow();
      // The listing runs from the cursor to the screen's right edge and spans the given number of
      // rows downward. It uses kArchiveAttribute as the mask and sorts by name.
      text = ChooseFromListing(CursorCol(), row, kScreenColumns, row + rows - 1, text,
                               platform::kArchiveAttribute, kSortByName);
      // Tab out of the listing clicks twice and goes back to reading a new name.
      if (text == kListingTabAnswer) {
        Click();
        Click();
        continue;
      }
      // Leaving the listing is giving up, even after a typed folder.
      if (text.empty()) return "";
    }
    // A name chosen in the listing already carries its folder, unless the folder was the current
    // one. In that case, or for a typed plain name, the typed folder part is put in front.
    if (HasPathMark(text)) return text;
    return folderPart + text;
  }
}

std::string ChooseAnyFile(int rows) { return ChooseFile(rows, "*.*"); }
