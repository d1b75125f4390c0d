/*
 * Builds and runs a spoken data-entry form held in one shared FormState. FormStart clears the
 * fields and fixes the first row at the cursor. Each FormAddField appends a field that holds the
 * caller's current value as text and a pointer to the caller's variable, and FormSetChoices gives
 * the last field its F9 choices. FormRun draws the visible fields, then edits one field at a time,
 * moving by the key code the line editor returns and scrolling when the current field leaves the
 * window. On leaving, it writes every field back through its pointer, converted by the variable's
 * type, and clears the fields, so the variables must outlive the run.
 */
#include "runtime/menus/form.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "runtime/console/text_console.h"
#include "runtime/editor/line_editor.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr uint8_t kLabelBackground = 4;
constexpr uint8_t kValueBackground = 0;
constexpr uint8_t kValueColour = 14;
constexpr uint8_t kChoicesBackground = 5;
constexpr int kChooseKey = 67;  // F9

// The output window's limits, which are the whole screen's unless a panel is in use.
int LastRow() { return Console().windowBottom - Console().windowTop + 1; }
int LastColumn() { return Console().windowRight - Console().windowLeft + 1; }

int Count() { return static_cast<int>(Forms().fields.size()); }
// Field i is on firstRow when scroll is 0, and each scroll step moves every field up one row.
int FieldRow(int i, int scroll) { return Forms().firstRow + i - 1 - scroll; }

int VisibleWidth(const TCampo& field) {
  int labelWidth = Forms().labelWidth;
  int width = field.width;
  // The value is narrowed so that label and value leave the last column free: with 80 columns,
  // labelWidth 28 and width 60, the value gets 80-1-28 = 51 columns.
  if (width + labelWidth >= LastColumn()) width = LastColumn() - 1 - labelWidth;
  return std::max(width, 0);
}

// The label and one blank, right-aligned; a longer label is written whole.
std::string LabelCell(std::string_view label) {
  std::string cell = std::string(label) + ' ';
  auto columns = static_cast<std::size_t>(std::max(Forms().labelWidth, 0));
  if (cell.size() < columns) cell.insert(0, columns - cell.size(), ' ');
  return cell;
}

std::string Padded(std::string_view value, int width) {
  // The value is cut to the width, then blank-filled to it, so a shorter new value covers an
  // older, longer one on screen.
  std::string cell(value.substr(0, static_cast<std::size_t>(width)));
  cell.resize(static_cast<std::size_t>(width), ' ');
  return cell;
}

void WriteLabel(const TCampo& field, int row) {
  SetBackColour(kLabelBackground);
  MoveCursor(1, row);
  ConsoleWrite(LabelCell(field.label));
  SetBackColour(kValueBackground);
}

void DrawAllFields(int scroll) {
  for (int i = 1; i <= Count(); ++i) {
    int row = FieldRow(i, scroll);
    // Fields scrolled above the first row or below the window are skipped.
    if (row < Forms().firstRow || row > LastRow()) continue;
    const TCampo& field = Forms().fields[static_cast<std::size_t>(i - 1)];
    // The attribute is put back afterwards because WriteLabel leaves the value background set.
    uint8_t remembered = Console().currentAttr;
    WriteLabel(field, row);
    ConsoleWrite(Padded(field.value, VisibleWidth(field)));
    ClearToLineEnd();
    Console().currentAttr = remembered;
  }
}

std::vector<std::string> SplitChoices(std::string_view choices) {
  std::vector<std::string> items;
  for (;;) {
    std::size_t bar = choices.find('|');
    // Empty pieces are kept, so "a||b" gives three items.
    items.emplace_back(choices.substr(0, bar));
    if (bar == std::string_view::npos) return items;
    choices.remove_prefix(bar + 1);
  }
}

// A pop-up of the field's permitted values at the cursor; the one chosen replaces the value.
void OfferChoices(TCampo& field) {
  if (field.choices.empty()) return;
  std::vector<std::string> items = SplitChoices(field.choices);
  // Starts at 1 so that the pop-up is never zero wide, even when every item is empty.
  std::size_t longest = 1;
  for (const std::string& item : items) longest = std::max(longest, item.size());
  int height = std::min(static_cast<int>(items.size()), LastRow());
  PopupOpen(CursorCol(), CursorRow(), static_cast<int>(longest), height, kChoicesBackground);
  for (const std::string& item : items) MenuAdd("", item);
  // PopupRun answers 0 on Esc, which leaves the value as it was.
  if (PopupRun() > 0) field.value = MenuSelectedText();
}

int EditField(int i, int scroll, bool editable) {
  TCampo& field = Forms().fields[static_cast<std::size_t>(i - 1)];
  int row = FieldRow(i, scroll);
  int width = VisibleWidth(field);
  int valueColumn = Forms().labelWidth + 1;
  uint8_t remembered = Console().currentAttr;
  WriteLabel(field, row);
  SetTextColour(kValueColour);
  ConsoleWrite(Padded(field.value, width));
  if (!field.key.empty() && SoundExists(field.key)) {
    PlayMessageSound(field.key);
  } else {
    Speak(field.label);
  }
  // The label or recording finishes before the current value is spoken.
  WaitForSilence();
  Speak(field.value);
  // A longer value from the caller is offered whole, so that passing through loses nothing.
  int longest = std::max(field.width, static_cast<int>(field.value.size()));
  int code = LineEdit(field.value, valueColumn, row, longest, width, editable);
  // F9 opens the choices and is still returned; FormRun's switch ignores 67, so the same field is
  // edited again.
  if (code == kChooseKey) OfferChoices(field);
  // Only the foreground of the remembered attribute is restored, and the value is redrawn in it.
  SetTextColour(remembered & 0x0F);
  MoveCursor(valueColumn, row);
  ConsoleWrite(Padded(field.value, width));
  return code;
}

// Past either end of the form only navigation keys count: a typed character is not the
// extended key that shares its code.
int ReadNavigationKey() {
  // An extended key arrives as 0 followed by its code, which is answered as is. Of the ordinary
  // keys, only Tab, Enter and Esc pass; any other becomes 0 and does nothing.
  uint8_t key = ReadKey();
  if (key == 0) return ReadKey();
  return (key == 9 || key == 13 || key == 27) ? key : 0;
}

std::string_view Trimmed(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // An all-blank text gives an empty view, which the number readers and the yes/no reader reject.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A leading "+" is accepted as well as "-"; anything left unread makes the text invalid.
template <typename Number>
bool ReadNumber(std::string_view text, Number& number) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Refuses "+-5", whose minus from_chars would otherwise accept after the stripped plus.
    if (!text.empty() && text.front() == '-') return false;
  }
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, number);
  // Succeeds only when the whole text was consumed, so "12a" fails and leaves the destination
  // unchanged.
  return error == std::errc{} && stop == end;
}

struct StoreField {
  std::string_view value;

  // Text is stored even when empty, cut to kFormTextLongest characters.
  void operator()(std::string* text) const { *text = std::string(value.substr(0, kFormTextLongest)); }
  void operator()(int* integer) const {
    int number = 0;
    if (ReadNumber(Trimmed(value), number)) *integer = number;
  }
  void operator()(bool* yes) const {
    std::string_view text = Trimmed(value);
    // Only the first character decides: "nao" or "N" gives false, and "S" or "x" gives true.
    if (!text.empty()) *yes = UpperText(text.substr(0, 1)) != "N";
  }
  void operator()(double* real) const {
    std::string text(Trimmed(value));
    // Only the first comma becomes a point: "3,5" reads as 3.5, while "1,000,5" becomes "1.000,5"
    // and fails.
    if (std::size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
    double number = 0;
    // isfinite rejects the infinities and NaN that from_chars can read.
    if (ReadNumber(text, number) && std::isfinite(number)) *real = number;
  }
};

std::string RealText(double number) {
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number);
  // The shortest text that reads back to the same number; should to_chars fail, the text is empty.
  std::string text(buffer, error == std::errc{} ? end : buffer);
  // The point is shown as a comma, so 2.5 gives "2,5", which StoreField reads back.
  if (std::size_t point = text.find('.'); point != std::string::npos) text[point] = ',';
  return text;
}

void AddField(std::string_view key, std::string_view label, std::string value, int width,
              decltype(TCampo::destination) destination) {
  Forms().fields.push_back(
      {std::string(key), std::string(label), std::move(value), std::string(), width, destination});
}

}  // namespace

FormState& Forms() {
  static FormState state;
  return state;
}

void ResetForms() { Forms() = FormState{}; }

void FormStart() {
  Forms().fields.clear();
  Forms().firstRow = CursorRow();
}

void FormAddField(std::string_view key, std::string_view label, std::string& destination, int width) {
  AddField(key, label, destination, width, &destination);
}

void FormAddField(std::string_view key, std::string_view label, int& destination, int width) {
  AddField(key, label, std::to_string(destination), width, &destination);
}

void FormAddField(std::string_view key, std::string_view label, bool& destination, int width) {
  // A bool is shown as "S" or "N", which StoreField reads back as true and false.
  AddField(key, label, destination ? "S" : "N", width, &destination);
}

void FormAddField(std::string_view key, std::string_view label, double& destination, int width) {
  AddField(key, label, RealText(destination), width, &destination);
}

void FormSetChoices(std::string_view choices) {
  if (!Forms().fields.empty()) Forms().fields.back().choices = choices;
}

void FormLabelWidth(int columns) { Forms().labelWidth = columns; }

int FormLabelWidth() { return Forms().labelWidth; }

int FormRun(bool editable) {
  FormState& form = Forms();
  int count = Count();
  int current = 1;
  int scroll = 0;
  // How far the form can scroll before the last field reaches the window's bottom. With 30 fields,
  // firstRow 5 and 24 rows, it is 30-19-1 = 10, which puts field 30 on row 5+30-1-10 = 24. Zero or
  // less means no scrolling.
  int maxScroll = count - (LastRow() - form.firstRow) - 1;
  DrawAllFields(scroll);
  // Keys typed before the form appeared are discarded.
  FlushKeys();
  int code = 0;
  bool ends = false;
  while (!ends) {
    // A current of 0 or count+1 means the user moved past an end; the cursor waits beside the form
    // with a beep, and only navigation keys are read there.
    if (current < 1 || current > count) {
      MoveCursor(1, current < 1 ? form.firstRow : FieldRow(count, scroll));
      ErrorBeep();
      code = ReadNavigationKey();
    } else {
      code = EditField(current, scroll, editable);
    }
    switch (code) {
      case 9:
      case 13:
      case 80:
        ++current;
        break;
      case 72:
        --current;
        break;
      case 113:
        current = 1;
        break;
      case 114:
        current = count;
        break;
      case 27:
      case 73:
      case 81:
        // Esc, Page Up and Page Down all end the form, and the values are stored in every case.
        ends = true;
        break;
      default:
        break;
    }
    // Keeps current within the two off-form positions 0 and count+1.
    current = std::clamp(current, 0, count + 1);
    while (FieldRow(current, scroll) > LastRow() && scroll < maxScroll) DrawAllFields(++scroll);
    while (FieldRow(current, scroll) < form.firstRow && scroll > 0) DrawAllFields(--scroll);
  }
  // Each field's text reaches the StoreField overload for its variable's type through the variant.
  for (const TCampo& field : form.fields) std::visit(StoreField{field.value}, field.destination);
  // The cursor ends on the row after the last field, allowing for the scroll.
  MoveCursor(1, form.firstRow + count - scroll);
  form.fields.clear();
  return code;
}
