// Makes the recordings an installation ships and puts them into the data folder without
// ever touching a file the user replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "tools/recordings/tables.h"

namespace recordings {

// Change whenever the sound of the output changes other than through the tables (filters,
// levels, tone design), so that existing installations make their recordings again.
inline constexpr std::string_view kGeneratorVersion = "2";

// What the last complete run was made from: the generator, its tables, the voice and the options.
std::string Stamp(std::span<const Item> items, std::string_view voiceVersion);

// A complete WAV file from the voice's 16-bit samples: trimmed, resampled, levelled.
std::vector<uint8_t> FinishSpeech(std::span<const int16_t> samples, int sampleRate);

// A complete WAV file of a tone item ("dtmf 5", "tada", "chimes"); empty for an unknown name.
std::vector<uint8_t> RenderTone(std::string_view name);

struct RunOptions {
  std::filesystem::path root;
  bool withMessages = true;
};

struct RunReport {
  bool upToDate = false;     // nothing had changed; nothing was done
  std::string voiceProblem;  // why no speech could be made, if so
  int written = 0;
  int current = 0;
  int keptUsers = 0;
  int removed = 0;
  int failed = 0;
};

RunReport Run(const RunOptions& options, std::span<const MessageText> messages);

}  // namespace recordings
