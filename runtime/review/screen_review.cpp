/*
 * Lets the user explore the whole text screen with a review cursor of its own, reading characters,
 * words, fields, rows or the whole screen aloud. ScreenReview makes the output window span the
 * screen with WholeScreen for as long as the review lasts. Review keeps a 1-based column and row
 * and places the console cursor on them before each key. It sends ordinary and extended keys to
 * movements and readings, then pulls its cursor back inside the screen with a beep. The last
 * search text is kept in the shared ScreenReviewState from one review to the next.
 */
#include "runtime/review/screen_review.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/console/text_console.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr int kLastColumn = kScreenColumns;
// The review cursor may stand just past the end of a line.
constexpr int kPastLineEnd = kScreenColumns + 1;
// A run of one repeated character is said at most this many times, then clicked.
constexpr int kRepeatsSaid = 3;
constexpr uint8_t kEscape = 27;

// Letters, digits and the bytes in kAccented form words; any other character is read as a run of
// one repeated character.
bool IsWordChar(uint8_t c) {
  static constexpr std::string_view kAccented =
      "\xC0\xC1\xC2\xC3\xC7\xC9\xCA\xCD\xD1\xD3\xD4\xD5\xDA"
      "\xE0\xE1\xE2\xE3\xE7\xE9\xEA\xED\xF1\xF3\xF4\xF5\xFA";
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         kAccented.find(static_cast<char>(c)) != std::string_view::npos;
}

// Signs end a field; the capital letters among 192-223 are part of the text, so that a name
// such as JOSÉ stays one field.
bool IsSeparator(uint8_t c) {
  constexpr uint8_t kTimesSign = 215;
  // Besides four signs, bytes 176 to 191 and kTimesSign end a field; every other byte continues
  // it.
  return c == '!' || c == ':' || c == '?' || c == '|' || (c >= 176 && c <= 191) || c == kTimesSign;
}

// Tokens made only of these cannot be pronounced, so they are spelled.
bool IsConsonant(char c) {
  // Uppercases ASCII only. Y counts as a consonant, while a digit does not, so "XYZ" is spelled
  // but "X2" is spoken.
  auto upper = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return upper >= 'B' && upper <= 'Z' && upper != 'E' && upper != 'I' && upper != 'O' && upper != 'U';
}

bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool Inside(int col, int row) { return col >= 1 && col <= kLastColumn && row >= 1 && row <= kScreenRows; }

uint8_t CharAt(int col, int row) {
  // A cell outside the screen reads as a blank, so a scan that runs off an edge stops as it would
  // at a space.
  if (!Inside(col, row)) return ' ';
  // Cells are stored row by row, kScreenColumns to a row, so (1, 2) is index kScreenColumns.
  return Console().chars[static_cast<std::size_t>((row - 1) * kScreenColumns + col - 1)];
}

uint8_t AttrAt(int col, int row) {
  if (!Inside(col, row)) return 0;
  return Console().attrs[static_cast<std::size_t>((row - 1) * kScreenColumns + col - 1)];
}

void TwoBeeps() {
  ErrorBeep();
  ErrorBeep();
}

// While review runs, the output window is the whole screen, so that the console cursor can
// stand on any cell; the program's window and cursor come back on leaving.
class WholeScreen {
 public:
  WholeScreen()
      : saved_(Saved{Console().windowLeft, Console().windowTop, Console().windowRight, Console().windowBottom,
                     Console().cursorCol, Console().cursorRow}) {
    ConsoleState& console = Console();
    console.windowLeft = 0;
    console.windowTop = 0;
    console.windowRight = kScreenColumns - 1;
    console.windowBottom = kScreenRows - 1;
    // The cursor is turned from window-relative into screen coordinates, so it stays on the same
    // cell.
    console.cursorCol = saved_.left + saved_.col;
    console.cursorRow = saved_.top + saved_.row;
  }
  ~WholeScreen() {
    ConsoleState& console = Console();
    console.windowLeft = saved_.left;
    console.windowTop = saved_.top;
    console.windowRight = saved_.right;
    console.windowBottom = saved_.bottom;
    console.cursorCol = saved_.col;
    console.cursorRow = saved_.row;
  }
  WholeScreen(const WholeScreen&) = delete;
  WholeScreen& operator=(const WholeScreen&) = delete;

 private:
  struct Saved {
    int left, top, right, bottom, col, row;
  };
  Saved saved_;
};

void PlaceConsoleCursor(int col, int row) {
  // Review coordinates are 1-based and the console's are 0-based; the column may stand on
  // kPastLineEnd, one past the last.
  Console().cursorCol = std::clamp(col, 1, kPastLineEnd) - 1;
  Console().cursorRow = std::clamp(row, 1, kScreenRows) - 1;
}

class Review {
 public:
  // Starts where the console cursor is, which WholeScreen must already have made screen-relative.
  Review() : col_(Console().cursorCol + 1), row_(Console().cursorRow + 1) {}

  void Run() {
    ErrorBeep();
    for (;;) {
      PlaceConsoleCursor(col_, row_);
      uint8_t key = ReadKey();
      if (key == kEscape) {
        TwoBeeps();
        return;
      }
      if (key == 0)
        HandleExtended(ReadKey());
      else
        HandleOrdinary(key);
      KeepInsideScreen();
    }
  }

 private:
  void HandleOrdinary(uint8_t key) {
    switch (key) {
      case ' ':
        // A blank reads the current row, and the cursor stays where it was.
        ReadRange(row_, 1, row_, kLastColumn, true);
        break;
      case 13:
        // Enter may move below the last row; KeepInsideScreen then puts the cursor back with a
        // beep.
        ++row_;
        col_ = 1;
        Click();
        break;
      case 8:
        MoveLeft();
        break;
      case 9:
        if (HeldModifiers().shift)
          FieldBack();
        else
          FieldForward();
        break;
      case 3:
        CopyScreen();
        break;
      case 11:
      case 12:
        Speak(std::to_string(row_));
        Speak(std::to_string(col_));
        break;
      default:
        // I, T, L and F, in either case, start two-key reading commands; any other key is refused.
        if (!ReadingCommand(key)) Refuse();
        break;
    }
  }

  void HandleExtended(uint8_t code) {
    switch (code) {
      case 59:
        ReadWordKey();
        break;
      case 94:
        ReadField();
        break;
      case 63:
        AskAndSearch();
        break;
      case 98:
        Search();
        break;
      case 64:
        GoTo();
        break;
      case 71:
        col_ = 1;
        break;
      case 79:
        col_ = LineEnd(row_);
        break;
      case 72:
        ChangeRow(-1);
        break;
      case 80:
        ChangeRow(1);
        break;
      case 73:
        ReadWholeRow(1);
        break;
      case 81:
        ReadWholeRow(kScreenRows);
        break;
      case 132:
        ToLetter(true);
        break;
      case 118:
        ToLetter(false);
        break;
      case 75:
        MoveLeft();
        break;
      case 77:
        MoveRight();
        break;
      case 115:
        WordLeft();
        break;
      case 116:
        WordRight();
        break;
      default:
        Refuse();
        break;
    }
  }

  static void Refuse() {
    ErrorBeep();
    Click();
    ErrorBeep();
  }

  void KeepInsideScreen() {
    if (col_ < 1) Correct(col_, 1);
    // A column past kPastLineEnd is set to kLastColumn, not to kPastLineEnd.
    if (col_ > kPastLineEnd) Correct(col_, kLastColumn);
    if (row_ < 1) Correct(row_, 1);
    if (row_ > kScreenRows) Correct(row_, kScreenRows);
  }

  static void Correct(int& coordinate, int value) {
    coordinate = value;
    ErrorBeep();
  }

  // Answers the column after the last non-blank: 1 for a blank row, and kPastLineEnd for a full
  // one.
  static int LineEnd(int row) {
    int col = kLastColumn;
    while (col >= 1 && CharAt(col, row) == ' ') --col;
    return col + 1;
  }

  // The columns of the field under (col, row); empty (end before start) on a separator.
  struct Span {
    int first, last;
  };
  // A field is a run of cells that share the attribute of (col, row) and hold no separator: on a
  // run at columns 5 to 14 it answers {5, 14}. On a separator it answers {col, col-1}, which
  // ReadRange refuses with a beep.
  static Span FieldAt(int col, int row) {
    uint8_t attr = AttrAt(col, row);
    auto inField = [&](int c) { return AttrAt(c, row) == attr && !IsSeparator(CharAt(c, row)); };
    if (!inField(col)) return {col, col - 1};
    Span span{col, col};
    while (span.first > 1 && inField(span.first - 1)) --span.first;
    while (span.last < kLastColumn && inField(span.last + 1)) ++span.last;
    return span;
  }

  void MoveLeft() {
    if (col_ == 1) {
      ErrorBeep();
      return;
    }
    --col_;
    // Moving left speaks the letter arrived at; moving right speaks the letter being left.
    SpeakLetter(CharAt(col_, row_));
  }

  void MoveRight() {
    if (col_ >= kPastLineEnd) {
      ErrorBeep();
      return;
    }
    SpeakLetter(CharAt(col_, row_));
    ++col_;
  }

  void ChangeRow(int step) {
    int row = row_ + step;
    if (row < 1 || row > kScreenRows) {
      ErrorBeep();
      return;
    }
    // Moving down clicks before the row is read; moving up does not.
    if (step > 0) Click();
    ReadWholeRow(row);
  }

  void ReadWholeRow(int row) {
    row_ = row;
    col_ = 1;
    ReadRange(row_, 1, row_, kLastColumn, true);
  }

  void WordLeft() {
    // Skips blanks to the left, then the word, landing on its first letter. Reaching column 1
    // beeps instead of clicking, even when a word starts there.
    int col = std::min(col_, kPastLineEnd);
    while (col > 1 && CharAt(col - 1, row_) == ' ') --col;
    while (col > 1 && CharAt(col - 1, row_) != ' ') --col;
    col_ = col;
    if (col == 1)
      ErrorBeep();
    else
      Click();
  }

  void WordRight() {
    int col = col_;
    while (col <= kLastColumn && CharAt(col, row_) != ' ') ++col;
    while (col <= kLastColumn && CharAt(col, row_) == ' ') ++col;
    // With no next word on the row, the cursor goes to the line end with a beep.
    if (col > kLastColumn) {
      col_ = LineEnd(row_);
      ErrorBeep();
    } else {
      col_ = col;
      Click();
    }
  }

  void ToLetter(bool first) {
    // Scans every cell in reading order, or backwards from the last cell, for the first ASCII
    // letter, then reads its row.
    for (int i = 0; i < kScreenColumns * kScreenRows; ++i) {
      int cell = first ? i : kScreenColumns * kScreenRows - 1 - i;
      int col = cell % kScreenColumns + 1;
      int row = cell / kScreenColumns + 1;
      if (IsAsciiLetter(CharAt(col, row))) {
        col_ = col;
        row_ = row;
        ReadRange(row_, 1, row_, kLastColumn, true);
        return;
      }
    }
    ErrorBeep();
  }

  void FieldForward() {
    // Jumps past the field and the one cell after it: a field at 5 to 14 puts the cursor on 16.
    // Past the row's end, the cursor goes to the line end without a click.
    int col = FieldAt(col_, row_).last + 2;
    if (col > kLastColumn) {
      col_ = LineEnd(row_);
      return;
    }
    col_ = col;
    Click();
  }

  void FieldBack() {
    // May land left of column 1, as from a field starting at 1; KeepInsideScreen then puts the
    // cursor on column 1 with a beep.
    col_ = FieldAt(col_, row_).first - 2;
    Click();
  }

  void ReadField() {
    Span field = FieldAt(col_, row_);
    ReadRange(row_, field.first, row_, field.last, true);
  }

  void ReadWordKey() {
    // While a speech engine is active and another key is already waiting, the word is not read.
    if (Speech().engineActive && KeyWaiting()) return;
    // From the last column on, or when only blanks are left, it clicks and moves to the line end.
    if (col_ > kLastColumn - 1 || !ReadToken(kLastColumn)) {
      Click();
      col_ = LineEnd(row_);
    }
  }

  // Reads the word at the review cursor, or a run of one repeated character, no further than
  // column `last`, after skipping spaces; the review cursor ends after it. False when only
  // spaces were left.
  bool ReadToken(int last) {
    while (col_ < last && CharAt(col_, row_) == ' ') ++col_;
    uint8_t first = CharAt(col_, row_);
    // col_ passing last means only blanks were found.
    if (col_ > last || first == ' ') return false;
    int end = col_;
    if (IsWordChar(first)) {
      while (end <= last && IsWordChar(CharAt(end, row_))) PlaceConsoleCursor(end++, row_);
    }
    if (end - col_ > 1) {
      std::string word;
      for (int c = col_; c < end; ++c) word += static_cast<char>(CharAt(c, row_));
      if (std::all_of(word.begin(), word.end(), IsConsonant))
        SpellText(word);
      else
        Speak(word);
    } else {
      // A one-letter word falls here too and is read as a run of length 1.
      end = col_;
      while (end <= last && CharAt(end, row_) == first) PlaceConsoleCursor(end++, row_);
      int repeats = end - col_;
      // At most kRepeatsSaid copies are spoken, and a longer run adds that many clicks: "-----"
      // says "---", then clicks three times.
      Speak(std::string(static_cast<std::size_t>(std::min(repeats, kRepeatsSaid)), static_cast<char>(first)));
      if (repeats > kRepeatsSaid) {
        for (int i = 0; i < kRepeatsSaid; ++i) Click();
      }
    }
    col_ = end;
    return true;
  }

  // Reads from (c1, r1) to (c2, r2), a click after each row; a typed key ends it.
  void ReadRange(int r1, int c1, int r2, int c2, bool restore) {
    if (r1 == r2 && c2 < c1) {
      ErrorBeep();
      return;
    }
    int savedCol = col_;
    int savedRow = row_;
    for (int row = r1; row <= r2 && !KeyWaiting(); ++row) {
      int from = row == r1 ? c1 : 1;
      // The first row starts at c1 and the last ends at c2; any rows between are read whole.
      int to = std::min(row == r2 ? c2 : kLastColumn, kLastColumn);
      row_ = row;
      col_ = from;
      // With an engine active, each row is spoken whole. Otherwise it is read token by token, with
      // a check for a waiting key between tokens.
      if (Speech().engineActive) {
        std::string part;
        for (int c = from; c <= to; ++c) part += static_cast<char>(CharAt(c, row));
        // On an all-blank row, npos + 1 wraps to 0 and the whole part is erased, so nothing is
        // spoken.
        part.erase(part.find_last_not_of(' ') + 1);
        if (!part.empty()) Speak(part);
        col_ = to + 1;
      } else {
        while (col_ <= to && !KeyWaiting() && ReadToken(to)) {
        }
      }
      if (KeyWaiting()) break;
      Click();
    }
    // A reading cut short by a key leaves the review cursor where it stopped.
    if (c2 >= kLastColumn && !KeyWaiting()) col_ = LineEnd(row_);
    // Readings of a row or a field put the cursor back; whole-screen readings and those running to
    // or from a screen end leave it where the reading stopped.
    if (restore) {
      col_ = savedCol;
      row_ = savedRow;
    }
  }

  bool ReadingCommand(uint8_t key) {
    // Clearing bit 0x20 uppercases a letter, so "i" and "I" both match.
    uint8_t scope = static_cast<uint8_t>(key & ~0x20);
    if (scope != 'I' && scope != 'T' && scope != 'L' && scope != 'F') return false;
    uint8_t second = ReadKey();
    // An extended second key is swallowed, and the command is refused.
    if (second == 0) {
      ReadKey();
      return false;
    }
    uint8_t extent = static_cast<uint8_t>(second & ~0x20);
    Span field = FieldAt(col_, row_);
    struct Range {
      int r1, c1, r2, c2;
      bool restore;
    };
    Range range{};
    if (scope == 'I' && extent == 'T') {
      // Reading up to the cursor leaves out the cursor's own cell for T and L, but takes it in for
      // C.
      range = {1, 1, row_, col_ - 1, false};
    } else if (scope == 'I' && extent == 'L') {
      range = {row_, 1, row_, col_ - 1, true};
    } else if (scope == 'I' && extent == 'C') {
      range = {row_, field.first, row_, col_, true};
    } else if (scope == 'F' && extent == 'T') {
      range = {row_, col_, kScreenRows, kLastColumn, false};
    } else if (scope == 'F' && extent == 'L') {
      range = {row_, col_, row_, kLastColumn, true};
    } else if (scope == 'F' && extent == 'C') {
      range = {row_, col_, row_, field.last, true};
    } else if (extent == 'T') {
      range = {1, 1, kScreenRows, kLastColumn, false};
    } else if (extent == 'L') {
      range = {row_, 1, row_, kLastColumn, true};
    } else if (extent == 'C') {
      range = {row_, field.first, row_, field.last, true};
    } else {
      return false;
    }
    ReadRange(range.r1, range.c1, range.r2, range.c2, range.restore);
    return true;
  }

  void AskAndSearch() {
    Speak("Qual texto");
    std::string text;
    for (;;) {
      uint8_t key = ReadKey();
      // Esc gives up without searching. Enter searches with the typed text, or with the previous
      // text when nothing was typed.
      if (key == kEscape) return;
      if (key == 13) break;
      if (key == 0) {
        // The code of an extended key is read and ignored.
        ReadKey();
      } else if (key == 8) {
        if (text.empty()) {
          ErrorBeep();
        } else {
          auto removed = static_cast<uint8_t>(text.back());
          text.pop_back();
          PlayMessageSound("_DEL");
          SpeakLetter(removed);
        }
      } else if (key >= 32) {
        // The search text is limited to one screen row.
        if (text.size() >= static_cast<std::size_t>(kScreenColumns)) {
          ErrorBeep();
        } else {
          text += static_cast<char>(key);
          SpeakLetter(key);
        }
      }
    }
    if (!text.empty()) ScreenReviewData().searchText = text;
    Search();
  }

  void Search() {
    const std::string& text = ScreenReviewData().searchText;
    if (!text.empty()) {
      for (int row = row_; row <= kScreenRows; ++row) {
        std::string line(ScreenRowText(row - 1));
        // Only text that begins after the review cursor counts on its own row.
        if (row == row_) std::fill_n(line.begin(), std::clamp(col_, 0, kScreenColumns), ' ');
        std::size_t at = line.find(text);
        if (at != std::string::npos) {
          row_ = row;
          // The 0-based index becomes a 1-based column.
          col_ = static_cast<int>(at) + 1;
          Click();
          return;
        }
      }
    }
    // With no text or no match, two beeps sound and the cursor stays.
    TwoBeeps();
  }

  void GoTo() {
    Speak("Entre linha e coluna");
    // Takes exactly four digits, two for the row and two for the column: 0512 goes to row 5,
    // column 12. A non-digit, an extended key included, stops with two beeps. An out-of-range
    // result such as row 99 is corrected afterwards by KeepInsideScreen.
    int digits[4] = {};
    for (int& digit : digits) {
      uint8_t key = ReadKey();
      if (key == 0) ReadKey();
      if (key < '0' || key > '9') {
        TwoBeeps();
        return;
      }
      SpeakLetter(key);
      digit = key - '0';
    }
    row_ = digits[0] * 10 + digits[1];
    col_ = digits[2] * 10 + digits[3];
  }

  static void CopyScreen() {
    std::string text;
    for (int row = 0; row < kScreenRows; ++row) {
      text += ScreenRowText(row);
      // Each row is followed by CR LF.
      text += "\r\n";
    }
    CopyToClipboard(text);
  }

  int col_;
  int row_;
};

}  // namespace

ScreenReviewState& ScreenReviewData() {
  static ScreenReviewState state;
  return state;
}

void ResetScreenReview() { ScreenReviewData() = ScreenReviewState{}; }

void ScreenReview() {
  WholeScreen screen;
  // The temporary Review reads the cursor that screen has already made whole-screen. screen's
  // destructor restores the window after Run returns.
  Review().Run();
}
