// Spoken forms: a column of labelled fields, each edited in turn with the line editor.
// Leaving the form, by whatever key, stores every field into the caller's variable. The
// variable's type decides how the text is stored: text as it is (at most 255 characters),
// an integer or a real number (decimal comma accepted) only when the text is a valid number,
// yes/no only when the text is not empty (no when it starts with "N" or "n").
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

inline constexpr int kFormTextLongest = 255;

struct TCampo {
  // The message whose recording is played when the field is reached; without one the
  // label is spoken.
  std::string key;
  std::string label;
  std::string value;
  // Empty, or the permitted values separated by "|", offered with F9.
  std::string choices;
  int width = 0;
  std::variant<std::string*, int*, bool*, double*> destination;
};

struct FormState {
  std::vector<TCampo> fields;
  int firstRow = 1;  // the cursor row when the form was started
  // Columns given to the labels; kept from form to form.
  int labelWidth = 28;
};

FormState& Forms();
void ResetForms();

// A new form whose first field goes on the cursor's row.
void FormStart();
void FormAddField(std::string_view key, std::string_view label, std::string& destination, int width);
void FormAddField(std::string_view key, std::string_view label, int& destination, int width);
void FormAddField(std::string_view key, std::string_view label, bool& destination, int width);
void FormAddField(std::string_view key, std::string_view label, double& destination, int width);
// The values F9 offers on the field added last, separated by "|".
void FormSetChoices(std::string_view choices);
void FormLabelWidth(int columns);
int FormLabelWidth();
// Runs the form from its first field, stores every field and answers the key that ended
// it: Esc (27), Page Up (73) or Page Down (81).
int FormRun(bool editable);
