// How fast the built-in voice speaks compared with espeak-ng, like with like: the whole text of
// every shipped clue, punctuation and digits included, spoken once by sonira-say (the built-in
// voice through the program's speech core) and once by the espeak-ng command, each a whole
// process writing a WAV file of 22050 Hz 16-bit mono; reported as seconds of audio per second
// of processor time, start-up included. Each is run three times and its least time counts.
//
// Needs the voice database of the data folder ($SONIRA_ROOT): run `make data` first.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/codepage.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kRuns = 3;

struct Text {
  std::string utf8;
  int clues = 0;
};

// Every clue of the shipped puzzles ("H A1 ..." and "V A1 ..." lines), one a line.
Text ShippedClues() {
  Text text;
  for (const fs::directory_entry& entry :
       fs::recursive_directory_iterator(fs::path(QUADRILO_SOURCE_DIR) / "data/kirvas/cruzadas")) {
    if (entry.path().extension() != ".pzl") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() < 4 || (line[0] != 'H' && line[0] != 'V') || line[1] != ' ') continue;
      std::size_t clue = line.find(' ', 2);
      if (clue == std::string::npos) continue;
      text.utf8 += platform::Cp1252ToUtf8(line.substr(clue + 1)) + "\n";
      ++text.clues;
    }
  }
  return text;
}

// The processor seconds (user and system) of one run of the program, or nothing when it failed.
std::optional<double> RunProcess(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Audio {
  double seconds = 0;
  std::string format;
};

uint32_t Le(const std::string& bytes, std::size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// The length and format of a PCM WAV file's sound.
std::optional<Audio> ReadAudio(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t fmt = bytes.find("fmt ");
  std::size_t data = bytes.find("data");
  if (fmt == std::string::npos || data == std::string::npos || bytes.size() < fmt + 24) return std::nullopt;
  uint32_t channels = Le(bytes, fmt + 10, 2);
  uint32_t rate = Le(bytes, fmt + 12, 4);
  uint32_t bits = Le(bytes, fmt + 22, 2);
  uint64_t length = bytes.size() - (data + 8);
  if (channels == 0 || rate == 0 || bits == 0) return std::nullopt;
  return Audio{
      static_cast<double>(length) / (rate * channels * (bits / 8)),
      std::to_string(rate) + " Hz " + std::to_string(bits) + "-bit " + std::to_string(channels) + " channel"};
}

struct Measure {
  double cpu = 0;
  Audio audio;
};

std::optional<Measure> Measured(const std::vector<std::string>& command, const fs::path& wav) {
  std::optional<double> least;
  for (int run = 0; run < kRuns; ++run) {
    std::optional<double> cpu = RunProcess(command);
    if (!cpu) return std::nullopt;
    if (!least || *cpu < *least) least = cpu;
  }
  std::optional<Audio> audio = ReadAudio(wav);
  if (!audio) return std::nullopt;
  return Measure{*least, *audio};
}

}  // namespace

int main() {
  const Text text = ShippedClues();
  const fs::path folder = fs::temp_directory_path() / ("voice-speed-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path textFile = folder / "clues.txt";
  std::ofstream(textFile, std::ios::binary) << text.utf8;
  const fs::path ours = folder / "sonira-say.wav";
  const fs::path theirs = folder / "espeak-ng.wav";

  std::optional<Measure> builtIn =
      Measured({SONIRA_SAY_BINARY, "-f", textFile.string(), "-w", ours.string()}, ours);
  std::optional<Measure> espeak =
      Measured({"espeak-ng", "-v", "pt-br", "-f", textFile.string(), "-w", theirs.string()}, theirs);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  if (!builtIn || !espeak) {
    std::fprintf(stderr, "voice_speed: %s failed (is the data folder prepared, is espeak-ng installed?)\n",
                 builtIn ? "espeak-ng" : "sonira-say");
    return 1;
  }

  std::printf("text: the %d shipped clues, %zu bytes of UTF-8, with their punctuation and digits\n",
              text.clues, text.utf8.size());
  std::printf("whole processes, start-up included, the least of %d runs each\n", kRuns);
  const double builtInSpeed = builtIn->audio.seconds / builtIn->cpu;
  const double espeakSpeed = espeak->audio.seconds / espeak->cpu;
  std::printf("sonira-say:  %.1f s of audio (%s) in %.3f s of processor time: %.0f s/s\n",
              builtIn->audio.seconds, builtIn->audio.format.c_str(), builtIn->cpu, builtInSpeed);
  std::printf("espeak-ng:   %.1f s of audio (%s) in %.3f s of processor time: %.0f s/s\n",
              espeak->audio.seconds, espeak->audio.format.c_str(), espeak->cpu, espeakSpeed);
  std::printf("built-in voice / espeak-ng: %.1f times as fast\n", builtInSpeed / espeakSpeed);
  return 0;
}
