/*
 * Turns the command-line arguments into ProgramOptions and the first error found, and reads the
 * --start-time form. ParseProgramOptions walks the arguments once, trying the exact flags first
 * and then each value option through TakeValue, which may consume the next argument. After the
 * walk it checks that --import and --into come together and that a start time parses. main prints
 * kUsage after any error.
 */
#include "app/main/program_options.h"

#include <cstdio>
#include <ctime>

const char* const kUsage =
    "Usage: quadrilo [options]\n"
    "  --console=window|terminal|headless\n"
    "                               where the screen is shown (default: a window when\n"
    "                               a desktop display can be opened, else the terminal)\n"
    "  --keys FILE                  take the keys from a key script\n"
    "  --key-log FILE               write every key byte the keyboard gives to FILE\n"
    "  --dump-screen FILE           write the title and the screen to FILE at the end\n"
    "  --dump-colours FILE          write the screen's colours to FILE at the end\n"
    "  --sound-log FILE             write one line for every sound to FILE\n"
    "  --audio-out FILE.wav         also write everything played to a WAV file\n"
    "  --start-time YYYY-MM-DDTHH:MM:SS  where a headless session's clock starts\n"
    "  --disk-space BYTES           let saved files use only BYTES more bytes of the disk\n"
    "  --import FILE_OR_FOLDER --into FOLDER\n"
    "                               import .ecw, .puz, .ipuz, .xd and .jpz files as puzzle files\n"
    "  --export-ipuz IN.pzl OUT.ipuz  write a puzzle file as an .ipuz crossword\n"
    "  --help, --version\n";

namespace {

// Takes "--name=value" or "--name value".
bool TakeValue(const std::vector<std::string>& arguments, std::size_t& at, const std::string& name,
               std::string& value, std::string& error) {
  // Answers whether the argument is this option at all, even when it sets an error, so the caller
  // stops trying others; a missing or empty value sets "needs a value".
  const std::string& argument = arguments[at];
  // rfind from position 0 matches only at the start, a prefix test: "--console=terminal" gives
  // "terminal".
  if (argument.rfind(name + "=", 0) == 0) {
    value = argument.substr(name.size() + 1);
  } else if (argument == name) {
    // An option last on the line has no value, and at is not advanced.
    if (at + 1 >= arguments.size()) {
      error = name + " needs a value";
      return true;
    }
    value = arguments[++at];
  } else {
    return false;
  }
  if (value.empty()) error = name + " needs a value";
  return true;
}

std::optional<uint64_t> ParseByteCount(const std::string& text) {
  // Up to 19 digits fits in 64 bits unsigned, since 9999999999999999999 is below 2^64; a 20th
  // digit is refused rather than overflowing.
  if (text.empty() || text.size() > 19) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
}

}  // namespace

ParsedOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  ProgramOptions& options = parsed.options;
  // The walk stops at the first error, so only that one is reported.
  for (std::size_t at = 0; at < arguments.size() && parsed.error.empty(); ++at) {
    // These are fresh for each argument, so a value never carries from one option to the next.
    std::string console;
    std::string diskSpace;
    if (arguments[at] == "--export-ipuz") {
      // Both following arguments are taken as they are, even when they start with "--".
      if (at + 2 >= arguments.size() || arguments[at + 1].empty() || arguments[at + 2].empty()) {
        parsed.error = "--export-ipuz needs a puzzle file and an .ipuz file";
      } else {
        options.exportPuzzle = arguments[++at];
        options.exportIpuz = arguments[++at];
      }
    } else if (arguments[at] == "--help" || arguments[at] == "-h") {
      options.showHelp = true;
    } else if (arguments[at] == "--version") {
      options.showVersion = true;
    } else if (TakeValue(arguments, at, "--console", console, parsed.error)) {
      if (console == "window") {
        options.console = ConsoleKind::Window;
      } else if (console == "terminal") {
        options.console = ConsoleKind::Terminal;
      } else if (console == "headless") {
        options.console = ConsoleKind::Headless;
      } else if (parsed.error.empty()) {
        parsed.error = "unknown console \"" + console + "\"";
      }
    } else if (TakeValue(arguments, at, "--disk-space", diskSpace, parsed.error)) {
      options.diskSpace = ParseByteCount(diskSpace);
      if (!options.diskSpace && parsed.error.empty()) parsed.error = "--disk-space takes a number of bytes";
    } else if (!TakeValue(arguments, at, "--keys", options.keysFile, parsed.error) &&
               !TakeValue(arguments, at, "--key-log", options.keyLogFile, parsed.error) &&
               !TakeValue(arguments, at, "--dump-screen", options.screenDumpFile, parsed.error) &&
               !TakeValue(arguments, at, "--dump-colours", options.colourDumpFile, parsed.error) &&
               !TakeValue(arguments, at, "--sound-log", options.soundLogFile, parsed.error) &&
               !TakeValue(arguments, at, "--audio-out", options.audioOutFile, parsed.error) &&
               !TakeValue(arguments, at, "--start-time", options.startTime, parsed.error) &&
               !TakeValue(arguments, at, "--import", options.importSource, parsed.error) &&
               !TakeValue(arguments, at, "--into", options.importInto, parsed.error)) {
      // Reached only when no value option claimed the argument; a repeated option keeps its last
      // value.
      parsed.error = "unknown option \"" + arguments[at] + "\"";
    }
  }
  // Exactly one of the two is an error; neither or both pass.
  if (parsed.error.empty() && options.importSource.empty() != options.importInto.empty()) {
    parsed.error = "--import and --into go together";
  }
  if (parsed.error.empty() && !options.startTime.empty() && !ParseStartTime(options.startTime)) {
    parsed.error = "--start-time takes YYYY-MM-DDTHH:MM:SS";
  }
  return parsed;
}

std::optional<long long> ParseStartTime(const std::string& text) {
  std::tm local{};
  char end = 0;
  // The trailing %c is filled only when something follows the seconds, making 7 fields, so any
  // extra text is refused; %4d keeps the year to four digits.
  int fields = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &local.tm_year, &local.tm_mon,
                           &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &end);
  if (fields != 6 || local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 ||
      local.tm_hour > 23 || local.tm_min > 59 || local.tm_sec > 59 || local.tm_year < 1970) {
    return std::nullopt;
  }
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // -1 leaves it to mktime to decide whether summer time applies at that local time.
  local.tm_isdst = -1;
  std::time_t seconds = std::mktime(&local);
  if (seconds == static_cast<std::time_t>(-1)) return std::nullopt;
  // Seconds since the epoch become milliseconds for the clock.
  return static_cast<long long>(seconds) * 1000;
}
