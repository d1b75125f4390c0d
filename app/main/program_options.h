// The command line: which console to use and the files of a scripted session.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Automatic: the window when a desktop display can be opened, else the terminal.
enum class ConsoleKind { Automatic, Window, Terminal, Headless };

struct ProgramOptions {
  ConsoleKind console = ConsoleKind::Automatic;
  std::string keysFile;
  std::string keyLogFile;
  std::string screenDumpFile;
  std::string colourDumpFile;
  std::string soundLogFile;
  std::string audioOutFile;
  // Where the clock of a headless session starts, as "YYYY-MM-DDTHH:MM:SS" local time.
  std::string startTime;
  // Room left on the disk for saved files, to show what a full disk does; nothing: no limit.
  std::optional<uint64_t> diskSpace;
  // Converting without the screen: files to import and the folder of their puzzle files.
  std::string importSource;
  std::string importInto;
  // A puzzle file and the ".ipuz" file to write from it.
  std::string exportPuzzle;
  std::string exportIpuz;
  bool showHelp = false;
  bool showVersion = false;
};

struct ParsedOptions {
  ProgramOptions options;
  std::string error;  // empty when the command line is valid
};

ParsedOptions ParseProgramOptions(const std::vector<std::string>& arguments);
// Milliseconds since 1970 of a local "YYYY-MM-DDTHH:MM:SS", or nothing when malformed.
std::optional<long long> ParseStartTime(const std::string& text);

extern const char* const kUsage;
