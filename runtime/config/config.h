// The shared configuration file SONIRA.INI.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A value from SONIRA.INI: the system directory's file when it exists, else the one in
// the start-up directory; an empty section means "SONIRA"; "@" expands to the suite's
// program folder. Empty when the key is missing.
std::string ConfigRead(std::string_view section, std::string_view key);

// A setting that names code to run: like ConfigRead, but only the system directory's file is
// read, so a SONIRA.INI in whatever folder the program was started from cannot choose it.
std::string SystemConfigRead(std::string_view section, std::string_view key);

// The plain read: SONIRA.INI of the system directory only, no expansion, `defaultValue`
// when the file or key is missing.
std::string ProfileRead(std::string_view section, std::string_view key, std::string_view defaultValue);

void SetStartupDirectory(std::string directory);  // program text, without a trailing "\"
const std::string& StartupDirectory();

// Number rules of the settings: optional leading blanks, an optional sign, decimal
// digits ("$" or "0x" before hexadecimal ones); trailing non-digits are ignored and a
// value without digits is 0.
int ConfigInteger(std::string_view value);
// The value when it is a clean decimal integer, nothing otherwise.
std::optional<int> CleanInteger(std::string_view value);
// Yes when the first letter is S or s.
bool ConfigYes(std::string_view value);
// Yes when not empty and the first letter is not N or n.
bool ConfigNotNo(std::string_view value);

void ResetConfig();
