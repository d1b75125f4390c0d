// orfea-pho: the MBROLA phoneme lines that the Orfea front end makes of a text.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engines/orfea/front_end.h"
#include "engines/orfea/prosody.h"
#include "platform/files/file_reading.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"

namespace {

// Printed to standard output for --help, and to standard error after a parsing error.
const char* const kUsage =
    "Usage: orfea-pho [options] [TEXT...]\n"
    "Prints the MBROLA phoneme lines of TEXT (or of a file, or of standard input).\n"
    "The text may be UTF-8 or Windows-1252; the lines come out in UTF-8, or in Windows-1252\n"
    "for a text written in it.\n"
    "  --file PATH    read the text from PATH\n"
    "  --speed N      speech speed as configured (VELOCIDADE, default 0)\n"
    "  --pitch N      pitch as configured (TOM, default 0)\n"
    "  --rules DIR    folder of the rule files (default: the data folder's kirvas/orfeatts)\n"
    "  --base NAME    base name of the rule files (default: portug)\n"
    "  --help         show this text\n";

// Texts read from a file or a pipe are never larger than this.
constexpr std::size_t kLargestText = 64u << 20;

// hasText is kept apart from text so that an empty TEXT argument still counts as a text given, and
// standard input is then not read.
struct Options {
  std::string text;
  bool hasText = false;
  std::string file;
  int speed = 0;
  int pitch = 0;
  std::string rules;
  std::string base = "portug";
  bool help = false;
};

// strtol skips leading blanks, so " 5" gives 5, while "12x" stops at x and is refused. The bounds
// of plus or minus one million keep the cast to int exact.
std::optional<int> ParseNumber(const std::string& text) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < -1000000 || value > 1000000) return std::nullopt;
  return static_cast<int>(value);
}

// The value check comes before the dispatch, so argv[++at] never reads past argc. An argument such
// as "-5" (a dash then a digit) or a lone "-" is taken as text. A later option overrides an
// earlier one.
bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int at = 1; at < argc; ++at) {
    std::string argument = argv[at];
    bool takesValue = argument == "--file" || argument == "--speed" || argument == "--pitch" ||
                      argument == "--rules" || argument == "--base";
    if (takesValue && at + 1 >= argc) {
      error = argument + " needs a value";
      return false;
    }
    if (argument == "--help") {
      options.help = true;
    } else if (argument == "--file") {
      options.file = argv[++at];
    } else if (argument == "--rules") {
      options.rules = argv[++at];
    } else if (argument == "--base") {
      options.base = argv[++at];
    } else if (argument == "--speed" || argument == "--pitch") {
      std::optional<int> value = ParseNumber(argv[++at]);
      if (!value) {
        error = argument + " needs a whole number";
        return false;
      }
      (argument == "--speed" ? options.speed : options.pitch) = *value;
    } else if (argument.size() > 1 && argument[0] == '-' && !(argument[1] >= '0' && argument[1] <= '9')) {
      error = "unknown option \"" + argument + "\"";
      return false;
    } else {
      // Text arguments are joined by single spaces: `orfea-pho bom dia` reads "bom dia".
      options.text += (options.hasText ? " " : "") + argument;
      options.hasText = true;
    }
  }
  return true;
}

// The sources are taken in order: --file, then TEXT, then standard input. A short last chunk fails
// read but still has gcount above zero, so it is appended. More than 64 MiB gives nothing, and an
// empty input gives an empty text.
std::optional<std::string> ReadText(const Options& options) {
  if (!options.file.empty()) return platform::ReadCommandLineFile(options.file, kLargestText);
  if (options.hasText) return options.text;
  std::string text;
  char buffer[65536];
  while (std::cin.read(buffer, sizeof buffer) || std::cin.gcount() > 0) {
    text.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
    if (text.size() > kLargestText) return std::nullopt;
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << "orfea-pho: " << error << "\n" << kUsage;
    return 2;
  }
  if (options.help) {
    std::cout << kUsage;
    return 0;
  }
  std::optional<std::string> text = ReadText(options);
  if (!text) {
    std::cerr << "orfea-pho: cannot read " << (options.file.empty() ? "standard input" : options.file) << "\n";
    return 2;
  }
  // A plain ASCII text is valid UTF-8 too: only letters that cannot be UTF-8 mark Windows-1252.
  bool cp1252 = !platform::LooksLikeUtf8(*text) &&
                std::any_of(text->begin(), text->end(), [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
  bool utf8 = !cp1252;
  // The front end works in Windows-1252, and utf8 is remembered so that the output is converted
  // back.
  if (utf8) *text = platform::Utf8ToCp1252(*text);

  // Prosody messages come in Windows-1252 and are printed to standard error as UTF-8.
  orfea::SetProsodyMessageShower(
      [](std::string_view message) { std::cerr << platform::Cp1252ToUtf8(message) << "\n"; });
  // Program paths are Windows-1252; the command line and the data root are UTF-8.
  std::string folder =
      platform::Utf8ToCp1252(options.rules.empty() ? platform::DataRoot() + "/kirvas/orfeatts" : options.rules);
  // A non-empty answer is the refusal. It exits with 1, while usage and input errors exit with 2.
  std::string refusal = orfea::loadRuleFiles(folder, options.base);
  if (!refusal.empty()) {
    std::cerr << platform::Cp1252ToUtf8(refusal) << "\n";
    return 1;
  }

  // As the dispatcher starts the phonetic engine: a speed above 10 is taken as 0.
  int speed = options.speed > 10 ? 0 : options.speed;
  // Speed 0 gives 0.8 and speed 6 gives 0.4. Speed 12 is taken as 0, giving 0.8, and speed -3
  // gives 1.0.
  double durationFactor = 0.8 - speed / 15.0;
  // Pitch 0 gives 1.0, pitch 11 gives 2.0 and pitch -11 gives 0.
  double pitchFactor = (options.pitch + 11) / 11.0;
  std::vector<std::string> lines = orfea::textToPhonemeLines(*text, durationFactor, pitchFactor);
  for (const std::string& line : lines) {
    // The synthesizer is not given the empty lines that close words.
    if (line.empty()) continue;
    // Lines go out in the encoding the text came in.
    std::cout << (utf8 ? platform::Cp1252ToUtf8(line) : line) << "\n";
  }
  return 0;
}
