// Scripted sessions: keys come from a script, and when the script is used up while the
// program waits for a key, the program ends with exit code 3.
#pragma once

#include <string>
#include <vector>

#include "platform/console/key_script.h"

inline constexpr int kScriptUsedUpExitCode = 3;

void StartScriptedSession(std::vector<platform::ScriptedKey> keys);
bool ScriptedSessionActive();
// The program waits for a key and has none: the next key of the script is typed.
void ScriptedKeyWanted();
[[noreturn]] void EndScriptedSession();
void ResetScriptedSession();

// The window title, then the 25 screen rows as UTF-8 without trailing blanks.
std::string ScreenDump();
bool WriteScreenDump(const std::string& nativePath);
// The 25 screen rows' colours: per cell two hex digits, background then text colour.
std::string ColourDump();
bool WriteColourDump(const std::string& nativePath);
