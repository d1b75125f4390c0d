// Text helpers shared by the stages of the Orfea front end: Windows-1252 case mapping,
// the character classes of Portuguese spelling, and reading a rule file into lines.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orfea {

// a-z and the accented lower-case letters (224-254 but the division sign) go up.
char UpperChar(char c);
// A-Z and the accented capitals (192-222 but the multiplication sign) go down.
char LowerChar(char c);
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);

// A-Z, a-z and the accented letters of Portuguese spelling.
bool IsLetter(char c);
// BCDFGHJKLMNPQRSTVWXYZ, Ç and Ñ in both cases.
bool IsConsonant(char c);
bool IsDigit(char c);

// Blanks and control characters removed at both ends.
std::string_view Trim(std::string_view text);

// The lines of a rule file (program path), without their line ends; nothing when the file
// is missing, not a regular file or unreasonably large.
std::optional<std::vector<std::string>> ReadLines(std::string_view path);

}  // namespace orfea
