/*
 * Tests the form runtime by queueing keys, running a form and then checking the screen rows,
 * attributes, cursor, spoken sounds and bound variables. Each test starts a form with FormStart,
 * adds fields bound by reference to local variables, queues keys with TypeApart, and then calls
 * FormRun, which reads those keys and stores the edited text back into the variables. FormTest
 * resets the form, menu and line editor state before each test, so a label width or pending choice
 * left by one test does not reach the next. Value-driven cases loop inside one test with
 * SCOPED_TRACE naming the failing case.
 */
#include "runtime/menus/form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "console_fixture.h"
#include "platform/system/codepage.h"
#include "platform/console/message_loop.h"
#include "runtime/editor/line_editor.h"
#include "runtime/menus/menu.h"
#include "test_keys.h"
#include "wave_files.h"

namespace {

using platform::KeyEvent;
using platform::KeyName;
using platform::operator""_cp;
using Sounds = std::vector<std::string>;
using Keys = std::vector<KeyEvent>;
using Value = std::variant<std::string, int, bool, double>;

const KeyEvent kEnter = Key(KeyName::Enter);
const KeyEvent kEscape = Key(KeyName::Escape);
const KeyEvent kDown = Key(KeyName::Down);
const KeyEvent kUp = Key(KeyName::Up);
const KeyEvent kF9 = Key(KeyName::F9);

Keys Typed(std::string_view text) {
  Keys keys;
  // Each character becomes its own Ch event, so Typed("42") yields two key events in order.
  for (char c : text) keys.push_back(Ch(c));
  return keys;
}

Keys Then(Keys keys, const Keys& more) {
  // Takes `keys` by value, so callers can chain Then calls without changing their own vectors.
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// A form row with the labels in the usual 28 columns.
std::string FieldLine(const std::string& label, const std::string& value) {
  // For "Nome" (4 bytes) this gives 23 blanks, the label in columns 24 to 27, a blank in column 28
  // and the value from column 29. The label size is counted in bytes.
  return std::string(27 - label.size(), ' ') + label + " " + value;
}

class FormTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    // TheLabelWidthIsKeptFromFormToForm expects a width of 28 right after set-up, so this reset
    // must undo any width that an earlier test set.
    ResetForms();
    ResetMenus();
    ResetLineEditor();
  }

  // A form of text fields on rows from `row`, labels and values taken in pairs.
  static void StartTextForm(int row, std::vector<std::string>& values,
                            const std::vector<std::string>& labels) {
    // Fields take consecutive rows starting here. `values` is passed by non-const reference
    // because each field writes back into its element, so the vector must not grow before FormRun.
    // `labels` needs at least as many entries as `values`.
    MoveCursor(1, row);
    FormStart();
    for (std::size_t i = 0; i < values.size(); ++i) FormAddField("", labels[i], values[i], 10);
  }
};

struct StoreCase {
  const char* what;
  Value initial;
  Keys keys;
  Value expected;
};

TEST_F(FormTest, EachKindStoresItsTextInItsOwnWay) {
  // Ctrl+Y empties the field. For integer, real and yes/no fields, the cases below show that an
  // empty field leaves the old value in place.
  const Keys clear = {Ctrl('y')};
  const std::vector<StoreCase> cases = {
      {"text as typed, leading blanks kept", std::string("velho"), Typed("  novo"), std::string("  novo")},
      {"text left alone", std::string("velho"), {}, std::string("velho")},
      {"text emptied", std::string("velho"), clear, std::string()},
      {"integer", 5, Typed("42"), 42},
      {"integer with blanks and a sign", 5, Typed(" -7 "), -7},
      {"integer with a plus sign", 5, Typed("+3"), 3},
      {"integer with letters after it", 5, Typed("12x"), 5},
      {"integer too large", 5, Typed("9999999999"), 5},
      {"integer emptied", 5, clear, 5},
      {"real with a decimal comma", 1.5, Typed("2,25"), 2.25},
      {"real with a decimal point", 1.5, Typed("3.5"), 3.5},
      {"real with a plus sign", 1.5, Typed("+0,5"), 0.5},
      {"real with two commas", 1.5, Typed("1,5,2"), 1.5},
      {"real that is no number", 1.5, Typed("abc"), 1.5},
      {"real infinity", 1.5, Typed("inf"), 1.5},
      {"real emptied", 1.5, clear, 1.5},
      {"yes/no with a lower-case n", true, Typed("nao"), false},
      {"yes/no with an upper-case N", true, Typed("N"), false},
      {"yes/no with a blank before the n", true, Typed(" n"), false},
      {"yes/no with other text", false, Typed("talvez"), true},
      {"yes/no emptied stays yes", true, clear, true},
      {"yes/no emptied stays no", false, clear, false},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    Value destination = c.initial;
    MoveCursor(1, 1);
    FormStart();
    // The visit passes whichever alternative the variant holds, so the field kind (text, integer,
    // real or yes/no) follows the type of the initial value. The field writes into `destination`,
    // which has to stay alive until FormRun returns.
    std::visit([](auto& variable) { FormAddField("", "Campo", variable, 10); }, destination);
    // Escape is appended so that every case ends the form after its own keys. FormRun then returns
    // 27, the same byte that Escape translates to.
    TypeApart(Then(c.keys, {kEscape}));
    EXPECT_EQ(FormRun(true), 27);
    EXPECT_EQ(destination, c.expected);
  }
}

struct ShownCase {
  Value initial;
  std::string shown;
};

TEST_F(FormTest, NumbersAndYesNoAreShownAsTextAndComeBackUnchanged) {
  const std::vector<ShownCase> cases = {
      {std::string("casa"), "casa"},
      {5, "5"},
      {-12, "-12"},
      {2.5, "2,5"},
      {3.0, "3"},
      {0.1, "0,1"},
      {true, "S"},
      {false, "N"},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.shown);
    // Without clearing, the previous case's row would still be on screen and Row(1) would compare
    // against old text.
    ClearWindow();
    Value destination = c.initial;
    FormStart();
    std::visit([](auto& variable) { FormAddField("", "Campo", variable, 10); }, destination);
    TypeApart({kEscape});
    FormRun(true);
    // Reals are shown with a decimal comma, and whole reals lose the fraction (3.0 shows as "3").
    // Booleans are shown as S or N.
    EXPECT_EQ(Row(1), FieldLine("Campo", c.shown));
    // Showing the value and storing it back on Escape must reproduce the initial value exactly.
    // For example, "2,5" must read back as 2.5.
    EXPECT_EQ(destination, c.initial);
  }
}

TEST_F(FormTest, EscapeOnTheThirdFieldStoresEveryFieldAndLeavesTheCursorBelowTheForm) {
  std::vector<std::string> values = {"a", "b", "c", "d"};
  StartTextForm(3, values, {"Um", "Dois", std::string("Três"_cp), "Quatro"});
  // Typing x replaces "a" instead of appending to it. Enter and Down both move to the next field,
  // and Escape on the third field stores that field and all the others.
  TypeApart({Ch('x'), kEnter, Ch('y'), kDown, Ch('z'), kEscape});
  EXPECT_EQ(FormRun(true), 27);
  EXPECT_EQ(values, (std::vector<std::string>{"x", "y", "z", "d"}));
  EXPECT_EQ(CursorCol(), 1);
  // The four fields occupy rows 3 to 6, so the cursor ends at column 1 of row 7, just below the
  // form.
  EXPECT_EQ(CursorRow(), 7);
  EXPECT_EQ(Row(3), FieldLine("Um", "x"));
  EXPECT_EQ(Row(5), FieldLine(std::string("Três"_cp), "z"));
  EXPECT_EQ(Row(6), FieldLine("Quatro", "d"));
  // Each field is announced as its label and then its value. The letter entries carry the codes of
  // the typed characters x, y and z, and the fourth field is never visited, so it is not heard.
  EXPECT_EQ(Heard(),
            (Sounds{"speak Um", "speak a", "click", "click", "letter 120", "speak Dois", "speak b", "click",
                    "click", "letter 121", "speak Três", "speak c", "click", "click", "letter 122"}));
}

struct LabelCase {
  int labelWidth;
  std::string label;
  int expectedValueColumn;
};

TEST_F(FormTest, TheValueStartsAfterTheLabelColumns) {
  const std::vector<LabelCase> cases = {
      {7, std::string("Título"_cp), 8},
      {28, "Nome", 29},
      {12, "Autor", 13},
  };
  for (const LabelCase& c : cases) {
    SCOPED_TRACE(c.label);
    ClearWindow();
    FormLabelWidth(c.labelWidth);
    std::string value = "Casa";
    MoveCursor(1, 2);
    FormStart();
    FormAddField("", c.label, value, 25);
    TypeApart({kEscape});
    FormRun(true);
    std::string labelCell =
        std::string(static_cast<std::size_t>(c.labelWidth) - c.label.size() - 1, ' ') + c.label + " ";
    EXPECT_EQ(Row(2), labelCell + "Casa");
    EXPECT_EQ(ScreenChar(c.expectedValueColumn, 2), 'C');
    // The label cell and the value cell must carry different attributes. Columns 1 and width are
    // checked as the two ends of the label cell.
    EXPECT_EQ(ScreenAttr(1, 2), 0x4F);
    EXPECT_EQ(ScreenAttr(c.expectedValueColumn - 1, 2), 0x4F);
    EXPECT_EQ(ScreenAttr(c.expectedValueColumn, 2), 0x0F);
    // FormLabelWidth with no argument reads back the width that was set, and running a form does
    // not change it.
    EXPECT_EQ(FormLabelWidth(), c.labelWidth);
  }
}

TEST_F(FormTest, AWideFieldIsShownUpToTheLastColumnButOneAndKeepsItsWholeValue) {
  const std::string wide(60, 'x');
  std::string value = wide;
  FormStart();
  FormAddField("", "Nome", value, 60);
  TypeApart({kEscape});
  FormRun(true);
  // Only kScreenColumns - 29 characters fit after the value starts at column 29, so the last
  // screen column stays blank. The bound string still keeps all 60 characters.
  EXPECT_EQ(Row(1), FieldLine("Nome", std::string(kScreenColumns - 29, 'x')));
  EXPECT_EQ(value, wide);
}

TEST_F(FormTest, AValueLongerThanItsFieldSurvivesAVisit) {
  const std::string title = "Palavras cruzadas do Brasil inteiro";
  std::string value = title;
  FormStart();
  FormAddField("", "Tema", value, 25);
  TypeApart({kEscape});
  FormRun(true);
  // The 35-character title is longer than the 25-column field, yet leaving with Escape stores it
  // untruncated.
  EXPECT_EQ(value, title);
}

TEST_F(FormTest, TheLabelWidthIsKeptFromFormToForm) {
  EXPECT_EQ(FormLabelWidth(), 28);
  FormLabelWidth(7);
  std::string value;
  FormStart();
  FormAddField("", "Tema", value, 25);
  TypeApart({kEscape});
  FormRun(true);
  // A new FormStart keeps the width that the previous form used.
  FormStart();
  EXPECT_EQ(FormLabelWidth(), 7);
}

TEST_F(FormTest, TheFieldIsHeardFromItsRecordingThenItsValue) {
  std::filesystem::create_directories(directory_ / "root" / "som");
  const wavetest::Bytes wave = wavetest::WaveFile(1, 11025, 8, wavetest::Pattern(10));
  // Only PZTITULO gets a recording. The first field is therefore heard as "sound PZTITULO", while
  // PZTEMA has no file and its label "Tema" is spoken instead.
  std::ofstream(directory_ / "root" / "som" / "PZTITULO.wav", std::ios::binary)
      .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
  std::string title = "Casa";
  std::string theme = "Bichos";
  FormStart();
  FormAddField("PZTITULO", std::string("Título"_cp), title, 25);
  FormAddField("PZTEMA", "Tema", theme, 25);
  TypeApart({kEnter, kEscape});
  FormRun(true);
  EXPECT_EQ(Heard(), (Sounds{"sound PZTITULO", "speak Casa", "speak Tema", "speak Bichos"}));
}

struct MoveCase {
  const char* what;
  Keys keys;
  int expectedResult;
  Sounds expectedSounds;
};

TEST_F(FormTest, KeysMoveBetweenFieldsAndPastEitherEndGiveTheErrorTone) {
  const Sounds first = {"speak Um", "speak a"};
  const Sounds second = {"speak Dois", "speak b"};
  const Sounds third = {"speak Três", "speak c"};
  // Joins the expected announcements in the order they are heard.
  auto heard = [](std::initializer_list<Sounds> parts) {
    Sounds all;
    for (const Sounds& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const Sounds beep = {"beep"};
  const std::vector<MoveCase> cases = {
      {"up from the first field, down back to it", {kUp, kDown, kEscape}, 27, heard({first, beep, first})},
      {"down from the last field, up back to it",
       {CtrlKey(KeyName::Down), kDown, kUp, kEscape},
       27,
       heard({first, third, beep, third})},
      {"tab and enter go down, page up ends",
       {Key(KeyName::Tab), kEnter, Key(KeyName::PageUp)},
       73,
       heard({first, second, third})},
      {"ctrl+up goes to the first field, page down ends",
       {kDown, kDown, CtrlKey(KeyName::Up), Key(KeyName::PageDown)},
       81,
       heard({first, second, third, first})},
      {"other keys stay on the field", {Key(KeyName::F2), kEscape}, 27, heard({first, first})},
      {"a typed letter past the end is not a move",
       {CtrlKey(KeyName::Down), kDown, Ch('H'), kUp, kEscape},
       27,
       heard({first, third, beep, beep, third})},
      {"escape past the start ends the form", {kUp, kEscape}, 27, heard({first, beep})},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetHeard();
    ClearWindow();
    std::vector<std::string> values = {"a", "b", "c"};
    StartTextForm(1, values, {"Um", "Dois", std::string("Três"_cp)});
    TypeApart(c.keys);
    EXPECT_EQ(FormRun(true), c.expectedResult);
    EXPECT_EQ(Heard(), c.expectedSounds);
    // None of these key sequences types a character that reaches a field, so every value must
    // remain as it started.
    EXPECT_EQ(values, (std::vector<std::string>{"a", "b", "c"}));
  }
}

TEST_F(FormTest, AFormWithoutFieldsOnlySoundsTheErrorTone) {
  MoveCursor(1, 5);
  FormStart();
  TypeApart({kDown, kEscape});
  EXPECT_EQ(FormRun(true), 27);
  // With no fields, Down beeps and Escape also beeps before ending the form. Nothing is drawn, so
  // the cursor stays on row 5.
  EXPECT_EQ(Heard(), (Sounds{"beep", "beep"}));
  EXPECT_EQ(CursorRow(), 5);
}

TEST_F(FormTest, AReadOnlyFormStoresTheValuesUnchanged) {
  std::vector<std::string> values = {"casa"};
  StartTextForm(1, values, {"Nome"});
  TypeApart({Ch('x'), Ctrl('y'), kEscape});
  // Passing false makes the form read-only. The typed x and the Ctrl+Y clear must not reach the
  // bound string.
  FormRun(false);
  EXPECT_EQ(values, std::vector<std::string>{"casa"});
}

struct ChoiceCase {
  const char* what;
  std::string choices;
  Keys keys;
  std::string expectedValue;
  Sounds expectedSounds;
};

TEST_F(FormTest, F9OffersTheFieldsChoicesInAPopup) {
  // Long enough to pass under the pop-up, which opens at the value.
  const std::string kUnderTheBox = "uma linha que passa por baixo das escolhas do campo";
  const std::vector<ChoiceCase> cases = {
      {"a choice replaces the value",
       "azul|verde|vermelho",
       {kF9, kDown, kEnter, kEscape},
       "verde",
       {"speak Cor", "speak azul", "speak azul", "speak verde", "speak Cor", "speak verde"}},
      {"escape keeps the value",
       "azul|verde|vermelho",
       {kF9, kEscape, kEscape},
       "azul",
       {"speak Cor", "speak azul", "speak azul", "speak Cor", "speak azul"}},
      {"a field without choices",
       "",
       {kF9, kEscape},
       "azul",
       {"speak Cor", "speak azul", "speak Cor", "speak azul"}},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetHeard();
    ClearWindow();
    // Writes a long line on row 2 so that the final check can prove the pop-up restored what it
    // covered.
    ConsoleWrite("\r\n" + kUnderTheBox);
    std::string colour = "azul";
    MoveCursor(1, 1);
    FormStart();
    FormAddField("", "Cor", colour, 10);
    // Choices are one string separated by "|" and apply to the field just added. An empty string
    // gives the field no choices, so F9 only re-announces it.
    FormSetChoices(c.choices);
    TypeApart(c.keys);
    EXPECT_EQ(FormRun(true), 27);
    EXPECT_EQ(colour, c.expectedValue);
    EXPECT_EQ(Heard(), c.expectedSounds);
    EXPECT_EQ(Row(1), FieldLine("Cor", c.expectedValue));
    // After the pop-up closes, the row it opened over must read as before.
    EXPECT_EQ(Row(2), kUnderTheBox);
  }
}

struct ScrollCase {
  const char* what;
  Keys keys;
  int expectedFirstShown;
};

TEST_F(FormTest, ALongFormScrollsToKeepTheFieldOnTheScreen) {
  // Six Down presses from field 1 reach field 7. Field 7 is the first one that no longer fits, so
  // the form scrolls by one field and field 2 is shown first.
  const Keys sixDown(6, kDown);
  const std::vector<ScrollCase> cases = {
      {"the first fields", {kEscape}, 1},
      {"one field past the last row", Then(sixDown, {kEscape}), 2},
      {"the last field", {CtrlKey(KeyName::Down), kEscape}, 5},
      {"past the last field", {CtrlKey(KeyName::Down), kDown, kEscape}, 5},
      {"back to the first field", {CtrlKey(KeyName::Down), CtrlKey(KeyName::Up), kEscape}, 1},
      {"up within the shown fields does not scroll", Then(sixDown, Then(Keys(5, kUp), {kEscape})), 2},
      {"up above the shown fields", Then(sixDown, Then(Keys(6, kUp), {kEscape})), 1},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.what);
    ClearWindow();
    std::vector<std::string> values;
    std::vector<std::string> labels;
    for (int i = 1; i <= 10; ++i) {
      values.push_back("v" + std::to_string(i));
      labels.push_back("Campo " + std::to_string(i));
    }
    StartTextForm(20, values, labels);
    TypeApart(c.keys);
    EXPECT_EQ(FormRun(true), 27);
    // Each row from 20 to the bottom must hold consecutive fields starting at
    // `expectedFirstShown`, so a half-scrolled screen fails on some row.
    for (int row = 20; row <= kScreenRows; ++row) {
      std::string shown = std::to_string(c.expectedFirstShown + row - 20);
      EXPECT_EQ(Row(row), FieldLine("Campo " + shown, "v" + shown)) << "row " << row;
    }
    // The cursor is left on the last screen row because the form reaches the bottom of the screen.
    EXPECT_EQ(CursorRow(), kScreenRows);
  }
}

}  // namespace
