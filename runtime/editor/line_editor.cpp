/*
 * Runs a one-row spoken text field. LineEdit builds an Editor for each call, which keeps a copy of
 * the text padded with spaces to exactly maxLength characters. Its Run loop scrolls the visible
 * slice to the cursor, draws it, offers it to the Braille display, then reads one key and
 * dispatches it until a key ends the editing. Finish writes the trimmed copy back to the caller's
 * string only at that end. Positions are 1-based and run up to maxLength + 1; a selection is an
 * anchor and an end, with 0 meaning none, and the echo flag lives in one shared LineEditorState.
 */
#include "runtime/editor/line_editor.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/braille/braille_output.h"
#include "runtime/console/text_console.h"
#include "runtime/editor/open_document.h"
#include "runtime/review/screen_review.h"
#include "runtime/speech/sound_log.h"
#include "runtime/speech/speech_output.h"
#include "runtime/speech/spoken_numbers.h"
#include "runtime/wave/wave_output.h"

namespace {

constexpr uint8_t kSelectionBackground = 8;
constexpr int kToneGapMs = 100;
constexpr int kCommaPauseMs = 1000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes 128 and above count as letters, so the accented letters of an 8-bit code page join words.
bool IsLetter(char c) {
  auto byte = static_cast<uint8_t>(c);
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 128;
}
// Words made only of these are spelled, since they cannot be pronounced.
bool IsSpelledConsonant(char c) {
  // Subtracting 32 uppercases only ASCII lowercase; anything outside B to Z, and the vowels with W
  // and Y, is not a spelled consonant.
  char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  if (upper < 'B' || upper > 'Z') return false;
  return upper != 'E' && upper != 'I' && upper != 'O' && upper != 'U' && upper != 'W' && upper != 'Y';
}

int WindowWidth() { return Console().windowRight - Console().windowLeft + 1; }
int WindowHeight() { return Console().windowBottom - Console().windowTop + 1; }

// Drops trailing spaces only; a text of nothing but spaces becomes empty.
std::string TrimmedRight(std::string_view text) {
  std::size_t end = text.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1));
}

class Editor {
 public:
  Editor(std::string& text, int col, int row, int maxLength, int visibleWidth, bool editable)
      : result_(text), col_(col), row_(row), editable_(editable) {
    // The length is clamped to 0..kLineEditLongest and the visible width to at most that length,
    // so a negative or huge argument cannot size the buffers.
    maxLength_ = std::clamp(maxLength, 0, kLineEditLongest);
    width_ = std::clamp(visibleWidth, 0, maxLength_);
    // The window's last cell is never written, so the window never scrolls.
    if (row_ == WindowHeight() && col_ + width_ > WindowWidth() && width_ > 0) --width_;
    // The working copy is cut or padded to exactly maxLength_ characters; every edit below keeps
    // that length through Pad, resize or pop_back.
    text_ = text.substr(0, static_cast<std::size_t>(maxLength_));
    text_.resize(static_cast<std::size_t>(maxLength_), ' ');
    entry_ = text_;
  }

  int Run() {
    for (;;) {
      // Keeps the cursor in view: with width 10, cursor 15 and viewStart 1, 1 + 10 < 15, so the
      // view starts at 5, shows positions 5 to 14 and draws the cursor just after them.
      if (cursor_ < viewStart_) viewStart_ = cursor_;
      if (viewStart_ + width_ < cursor_) viewStart_ = cursor_ - width_;
      Draw();
      // The text and the blank after it, where typing goes on.
      OfferBrailleField(std::string_view(text_).substr(0, Index(TextEnd() + 1)), cursor_ - 1);
      OfferBrailleRouting();
      std::optional<int> ending = HandleNextKey();
      // Only the first key after the field opens may replace a preset answer, in Type and Paste.
      firstKey_ = false;
      if (ending) return Finish(*ending);
    }
  }

 private:
  std::optional<int> HandleNextKey() {
    // A zero byte announces that the next ReadKey gives an extended code.
    uint8_t key = ReadKey();
    StopSpeech();
    if (key != 0) return HandleOrdinary(key);
    uint8_t code = ReadKey();
    bool shift = HeldModifiers().shift;
    // AltGr arrives as Ctrl+Alt and a letter, then the character it types.
    if (code == 16 || code == 17 || code == 18) return HandleOrdinary(ReadKey());
    // The clipboard codes keep any selection so a copy or paste can act on it.
    bool clipboard = code == 254 || code == 255;
    // With Shift, a new selection anchors where the cursor stood before the move, and afterwards
    // its end follows the cursor; any key but Shift or the clipboard codes drops the selection.
    if (shift && !HasSelection()) anchor_ = selectionEnd_ = cursor_;
    std::optional<int> ending = HandleExtended(code);
    if (shift)
      selectionEnd_ = cursor_;
    else if (!clipboard)
      anchor_ = selectionEnd_ = 0;
    return ending;
  }

  std::optional<int> HandleOrdinary(uint8_t key) {
    // Every byte but 3 and 22, the copy and paste bytes below, drops the selection before it acts.
    if (key != 3 && key != 22) anchor_ = selectionEnd_ = 0;
    switch (key) {
      case 8:
        // Backspace at the first position only beeps; in a read-only field it does nothing.
        if (cursor_ == 1) {
          ErrorBeep();
        } else if (editable_) {
          --cursor_;
          DeleteAtCursor();
        }
        break;
      case 9:
      case 10:
      case 13:
      case 27:
        // These bytes end the editing and become LineEdit's answer.
        return key;
      case 3:
        Copy();
        break;
      case 4:
        // Blanks from the cursor to the end of the field.
        ChangeField([this] { std::fill(At(cursor_), text_.end(), ' '); }, "_APFCPO");
        break;
      case 11:
        Speak(std::to_string(cursor_));
        break;
      case 19:
        ChangeField(
            [this] {
              // Deletes everything before the cursor, then re-pads so the length stays maxLength_.
              text_.erase(0, Index(cursor_));
              Pad();
              cursor_ = 1;
            },
            "_APICPO");
        break;
      case 21:
        if (!editable_) break;
        // Restores the text the field opened with; three beeps mark it.
        text_ = entry_;
        cursor_ = 1;
        for (int i = 0; i < 3; ++i) ErrorBeep();
        break;
      case 22:
        Paste();
        break;
      case 25:
        ChangeField(
            [this] {
              std::fill(text_.begin(), text_.end(), ' ');
              cursor_ = 1;
            },
            "_CPOAPA");
        break;
      case 28:
        DialTones(text_);
        break;
      case 127:
        DeleteWord();
        break;
      default:
        Type(key);
        break;
    }
    return std::nullopt;
  }

  std::optional<int> HandleExtended(uint8_t code) {
    switch (code) {
      case 59:
        // With Alt held this ends the editing as kLineEditAltF1 instead of reading a word.
        if (HeldModifiers().alt) return kLineEditAltF1;
        ReadNextWord();
        break;
      case 62:
        // Flips the shared echo flag, so the change holds for every later field too.
        LineEditor().echo = !LineEditor().echo;
        PlayMessageSound(LineEditor().echo ? "_FALACI" : "_FALDLG");
        break;
      case 66:
        SpeakCurrentTime();
        break;
      case 70: {
        std::string name = DocumentNameAt(text_, cursor_);
        if (name.empty()) {
          ErrorBeep();
        } else {
          OpenDocument(name);
        }
        break;
      }
      case 71:
        cursor_ = 1;
        break;
      case 75:
        if (cursor_ == 1) {
          ErrorBeep();
        } else {
          --cursor_;
          SpeakLetter(CharAt(cursor_));
        }
        break;
      case 77:
        MoveRight();
        break;
      case 79:
        cursor_ = TextEnd();
        break;
      case 83:
        DeleteKey();
        break;
      case 94:
        SpeakWithMarks(TrimmedRight(text_));
        break;
      case 97:
        ChangeSpeed();
        break;
      case 101:
        SpeakCurrentDate();
        break;
      case 102:
        // Desktops keep Ctrl+Alt+F1 to F12 for switching consoles, so Ctrl+Shift+F9 reviews too.
        if (!HeldModifiers().alt && !HeldModifiers().shift) return kLineEditCtrlF9;
        ScreenReview();
        break;
      case 115:
        WordLeft();
        break;
      case 116:
        WordRight();
        break;
      case 254:
        Paste();
        break;
      case kBrailleRouting:
        // The routed index is treated as 0-based, hence the + 1; routing past the text lands just
        // after its last character.
        cursor_ = std::min(BrailleRoutedIndex() + 1, TextEnd());
        SpeakLetter(CharAt(cursor_));
        break;
      case 255:
        Copy();
        break;
      default:
        // Codes 120 to 129 are swallowed; any other unhandled code ends the editing and is
        // answered as is.
        if (code >= 120 && code <= 129) break;
        return code;
    }
    return std::nullopt;
  }

  int Finish(int ending) {
    // Redraws from the start of the text rather than the scrolled view, without the selection
    // highlight, and leaves the cursor at the field's start.
    MoveCursor(col_, row_);
    ConsoleWrite(std::string_view(text_).substr(0, static_cast<std::size_t>(width_)));
    MoveCursor(col_, row_);
    result_ = TrimmedRight(text_);
    return ending;
  }

  void Draw() {
    std::string_view visible =
        std::string_view(text_).substr(Index(viewStart_), static_cast<std::size_t>(width_));
    MoveCursor(col_, row_);
    // The highlight covers positions low to high - 1, clipped to the view: with viewStart 5, width
    // 10 and selection 3 to 8, from is 0 and to is 3, so positions 5 to 7 get background 8 with
    // the text colour kept.
    int low = std::min(anchor_, selectionEnd_);
    int high = std::max(anchor_, selectionEnd_);
    int viewEnd = viewStart_ + static_cast<int>(visible.size());
    if (HasSelection() && low < viewEnd && high > viewStart_) {
      auto from = static_cast<std::size_t>(std::max(low - viewStart_, 0));
      auto to = static_cast<std::size_t>(std::min(high, viewEnd) - viewStart_);
      uint8_t saved = Console().currentAttr;
      ConsoleWrite(visible.substr(0, from));
      Console().currentAttr = static_cast<uint8_t>((kSelectionBackground << 4) | (saved & 0x0F));
      ConsoleWrite(visible.substr(from, to - from));
      Console().currentAttr = saved;
      ConsoleWrite(visible.substr(to));
    } else {
      ConsoleWrite(visible);
    }
    // Clears the rest of the row after the field when the field is narrower than the screen.
    if (visible.size() < static_cast<std::size_t>(kScreenColumns)) ClearToLineEnd();
    MoveCursor(col_ + cursor_ - viewStart_, row_);
  }

  void Type(uint8_t key) {
    // The preset counts as present only while the cursor stands within its trimmed text; then two
    // clicks warn on the first key.
    if (firstKey_ && TrimmedRight(text_).size() >= static_cast<std::size_t>(cursor_)) {
      Click();
      Click();
      // Typing over a preset answer replaces it.
      if (key >= 32 && editable_) std::fill(text_.begin(), text_.end(), ' ');
    }
    if (key < 32 || !editable_) return;
    if (cursor_ > maxLength_) {
      ErrorBeep();
      return;
    }
    // Inserting and then dropping the last character keeps the length at maxLength_, so text
    // pushed past the end is lost.
    text_.insert(Index(cursor_), 1, static_cast<char>(key));
    text_.pop_back();
    // Only the typed character is written here; the shifted rest of the row is redrawn by the next
    // Draw in Run.
    ConsoleWrite(std::string_view(reinterpret_cast<const char*>(&key), 1));
    if (LineEditor().echo) SpeakLetter(key);
    ++cursor_;
  }

  void DeleteAtCursor() {
    // A cursor past the last character has nothing to delete.
    if (!editable_ || cursor_ > maxLength_) return;
    uint8_t removed = CharAt(cursor_);
    text_.erase(Index(cursor_), 1);
    Pad();
    Draw();
    PlayMessageSound("_DEL");
    SpeakLetter(removed);
  }

  void DeleteKey() {
    if (!HasSelection()) {
      DeleteAtCursor();
      return;
    }
    if (!editable_) return;
    int low = std::min(anchor_, selectionEnd_);
    // A selection end may be maxLength_ + 1, one past the last character; capping there keeps the
    // erase inside the text.
    int high = std::min(std::max(anchor_, selectionEnd_), maxLength_ + 1);
    cursor_ = low;
    PlayMessageSound("_DEL");
    text_.erase(Index(low), static_cast<std::size_t>(high - low));
    Pad();
  }

  void ChangeField(const std::function<void()>& change, std::string_view sound) {
    if (!editable_) return;
    change();
    PlayMessageSound(sound);
  }

  void MoveRight() {
    if (cursor_ > maxLength_) {
      ErrorBeep();
      return;
    }
    uint8_t here = CharAt(cursor_);
    if (HeldModifiers().alt && IsLetter(static_cast<char>(here)))
      PlayMessageSound("_FON" + std::to_string(here));
    else
      SpeakLetter(here);
    ++cursor_;
  }

  // Past the word or number starting at `position`, or past one other character.
  int RunEnd(int position) const {
    // Example: in "ab12 x", RunEnd(1) is 3 since the letter run stops at the digit, and RunEnd(3)
    // is 5; a character that is neither letter nor digit advances by one.
    if (position > maxLength_ || CharAt(position) == ' ') return position;
    bool digits = IsDigit(static_cast<char>(CharAt(position)));
    auto inRun = [&](int p) {
      char c = static_cast<char>(CharAt(p));
      return digits ? IsDigit(c) : IsLetter(c);
    };
    if (!inRun(position)) return position + 1;
    while (position <= maxLength_ && inRun(position)) ++position;
    return position;
  }

  int SpacesEnd(int position) const {
    while (position <= maxLength_ && CharAt(position) == ' ') ++position;
    return position;
  }

  // Skips spaces leftwards, then walks back to the start of the run before them; a lone
  // punctuation mark counts as one step.
  int WordLeftOf(int position) const {
    while (position > 1 && CharAt(position - 1) == ' ') --position;
    if (position == 1) return 1;
    char before = static_cast<char>(CharAt(position - 1));
    bool digits = IsDigit(before);
    if (!digits && !IsLetter(before)) return position - 1;
    while (position > 1) {
      char c = static_cast<char>(CharAt(position - 1));
      if (digits ? !IsDigit(c) : !IsLetter(c)) break;
      --position;
    }
    return position;
  }

  void WordRight() {
    int position = SpacesEnd(RunEnd(cursor_));
    // Running off the field puts the cursor just after the text and beeps.
    if (position > maxLength_) {
      cursor_ = TextEnd();
      ErrorBeep();
    } else {
      cursor_ = position;
      Click();
    }
  }

  void WordLeft() {
    cursor_ = WordLeftOf(cursor_);
    if (cursor_ == 1)
      ErrorBeep();
    else
      Click();
  }

  void DeleteWord() {
    if (!editable_) return;
    // Inside or just after a word, deletion starts at that word's beginning; the run and the
    // spaces after it are removed, and each removed character is spoken.
    if (cursor_ > 1 && CharAt(cursor_ - 1) != ' ') cursor_ = WordLeftOf(cursor_);
    int end = SpacesEnd(RunEnd(cursor_));
    // The padding after the last word is not part of it.
    if (end > maxLength_) end = TextEnd();
    if (end <= cursor_) return;
    std::string removed = text_.substr(Index(cursor_), static_cast<std::size_t>(end - cursor_));
    text_.erase(Index(cursor_), removed.size());
    Pad();
    Draw();
    PlayMessageSound("_DEL");
    for (char c : removed) SpeakLetter(static_cast<uint8_t>(c));
  }

  void ReadNextWord() {
    int start = SpacesEnd(cursor_);
    if (start > maxLength_) {
      ErrorBeep();
      return;
    }
    char first = static_cast<char>(CharAt(start));
    // A minus sign right before a digit makes the word a negative number, read as a number rather
    // than spelled.
    bool negative = first == '-' && start < maxLength_ && IsDigit(static_cast<char>(CharAt(start + 1)));
    int end = RunEnd(negative ? start + 1 : start);
    std::string word = text_.substr(Index(start), static_cast<std::size_t>(end - start));
    if (negative || IsDigit(first))
      Speak(word);
    else if (IsLetter(first) && !std::all_of(word.begin(), word.end(), IsSpelledConsonant))
      Speak(word);
    else
      SpellText(word);
    // The cursor rests on the next word, ready for the next F1.
    cursor_ = std::min(SpacesEnd(end), TextEnd());
  }

  void Copy() {
    if (HasSelection()) {
      int low = std::min(anchor_, selectionEnd_);
      int high = std::min(std::max(anchor_, selectionEnd_), maxLength_ + 1);
      CopyToClipboard(std::string_view(text_).substr(Index(low), static_cast<std::size_t>(high - low)));
    } else {
      // Without a selection the whole trimmed line is copied, ending with CR LF.
      CopyToClipboard(TrimmedRight(text_) + "\r\n");
    }
  }

  void Paste() {
    if (!editable_) return;
    // The buffer holds maxLength_ + 2 bytes, counting the terminator; the paste then stops at the
    // first CR or LF.
    std::vector<char> buffer(static_cast<std::size_t>(maxLength_) + 2, '\0');
    PasteFromClipboard(buffer.data(), buffer.size());
    std::string pasted(buffer.data());
    pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
    if (firstKey_) {
      Click();
      Click();
      std::fill(text_.begin(), text_.end(), ' ');
    }
    int start = cursor_;
    if (HasSelection()) {
      start = std::min(anchor_, selectionEnd_);
      int high = std::min(std::max(anchor_, selectionEnd_), maxLength_ + 1);
      text_.erase(Index(start), static_cast<std::size_t>(high - start));
    }
    // Example: maxLength 10, text "abc", cursor 4, paste "defghij": the insert gives 17
    // characters, resize cuts back to "abcdefghij", and the cursor goes to min(4 + 7, 11) = 11.
    text_.insert(Index(start), pasted);
    text_.resize(static_cast<std::size_t>(maxLength_), ' ');
    // The pasted text is left selected, since the paste keys do not clear the selection.
    anchor_ = start;
    cursor_ = selectionEnd_ = std::min(start + static_cast<int>(pasted.size()), maxLength_ + 1);
  }

  void ChangeSpeed() {
    PlayMessageSound("_VELOC");
    uint8_t key = 0;
    // Reads keys until none is waiting, so only the last key typed chooses the speed; Esc or Enter
    // keeps the current speech.
    do {
      key = ReadKeySpoken();
    } while (KeyWaiting());
    if (key == 27 || key == 13) return;
    // The sound folder is saved before SpeechEnd so the restarted speech uses the same one.
    std::string folder = Speech().soundFolder;
    SpeechEnd();
    // Any other key than 1 to 5 falls back to the configured level, as at the start.
    SpeechStart(key >= '1' && key <= '5' ? key - '0' : 0, folder);
  }

  // Positions are 1-based, so 0 marks no selection; an empty range counts as none too.
  bool HasSelection() const { return anchor_ != 0 && selectionEnd_ != 0 && anchor_ != selectionEnd_; }
  // The position just after the last non-space; 1 for an all-blank text.
  int TextEnd() const { return static_cast<int>(TrimmedRight(text_).size()) + 1; }
  std::size_t Index(int position) const {
    // Clamping maps position maxLength_ + 1 to the string's end, where insert and substr are still
    // valid.
    return static_cast<std::size_t>(std::clamp(position - 1, 0, maxLength_));
  }
  std::string::iterator At(int position) {
    return text_.begin() + static_cast<std::ptrdiff_t>(Index(position));
  }
  uint8_t CharAt(int position) const { return static_cast<uint8_t>(text_[Index(position)]); }
  void Pad() { text_.resize(static_cast<std::size_t>(maxLength_), ' '); }

  std::string& result_;
  std::string text_;
  // The text as the field opened, restored by byte 21.
  std::string entry_;
  int col_, row_;
  int maxLength_ = 0;
  int width_ = 0;
  bool editable_;
  // 1-based; may reach maxLength_ + 1, just past the last character.
  int cursor_ = 1;
  // The first text position shown in the field.
  int viewStart_ = 1;
  // True until the first key has been handled.
  bool firstKey_ = true;
  int anchor_ = 0;
  int selectionEnd_ = 0;
};

}  // namespace

LineEditorState& LineEditor() {
  // One state for the whole program; ResetLineEditor assigns a fresh default to it.
  static LineEditorState state;
  return state;
}

void ResetLineEditor() { LineEditor() = LineEditorState{}; }

int LineEdit(std::string& text, int col, int row, int maxLength, int visibleWidth, bool editable) {
  return Editor(text, col, row, maxLength, visibleWidth, editable).Run();
}

int LineEditAt(std::string& text, int col, int row, int maxLength, bool editable) {
  // Leaves room after the field: with an 80-wide window and col 10, 69 cells fill columns 10 to
  // 78.
  return LineEdit(text, col, row, maxLength, WindowWidth() - col - 1, editable);
}

void ReadLineSpoken(std::string& text) {
  text.clear();
  EditLineSpoken(text);
}

void EditLineSpoken(std::string& text) {
  int col = CursorCol();
  int row = CursorRow();
  // Lines are limited to 255 characters; Esc blanks the row from where the field began and empties
  // the text, and the line always ends with CR LF.
  if (LineEditAt(text, col, row, 255, true) == 27) {
    MoveCursor(col, row);
    ClearToLineEnd();
    text.clear();
  }
  ConsoleWrite("\r\n");
}

void DialTones(std::string_view text) {
  // Speed-up is off for the tones and restored afterwards, even when a waiting key stops the
  // dialling early; that key stays in the buffer.
  bool speedUp = Wave().speedUp;
  Wave().speedUp = false;
  for (char c : text) {
    if (KeyWaiting()) break;
    if (c == ',') {
      Pause(kCommaPauseMs);
    } else if (IsDigit(c) || c == '#' || c == '*') {
      // '*' maps to the file letter X; '#' and the digits name their own files.
      std::string name = std::string("dtmf_") + (c == '*' ? 'X' : c);
      {
        // The SpeechCall lives only around PlayFile and ends before WaitForSilence.
        SpeechCall call("sound", name);
        PlayFile(Speech().lettersFolder + name + ".wav");
      }
      WaitForSilence();
      Pause(kToneGapMs);
    }
  }
  Wave().speedUp = speedUp;
}
