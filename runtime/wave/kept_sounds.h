// Short recordings heard again and again (letter sounds, number words, the voice's special
// sounds) are read from their files once and kept. A recording the user replaces is heard
// from the next text on: each kept one is compared with its file once per text, by the file's
// time and size, and a missing one by its folder's time, so no folder is searched again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/wave/riff.h"

struct KeptSound {
  riff::WaveFormat format;
  std::vector<uint8_t> samples;
};

// The recording at a program path; nullptr when it is missing or not a usable WAV file.
const KeptSound* KeptSoundAt(std::string_view path);
// A new text begins: each kept recording is compared with its file again at its next use.
void CheckKeptSoundsAgain();

struct KeptSoundsState {
  struct FileIdentity {
    bool exists = false;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0;
    bool operator==(const FileIdentity&) const = default;
  };
  struct Entry {
    bool usable = false;
    KeptSound sound;
    std::string watched;  // the file, or the folder of a missing one (native paths)
    FileIdentity identity;
    uint64_t checkedInText = 0;
  };
  std::unordered_map<std::string, Entry> entries;  // by program path
  uint64_t text = 1;
  uint64_t lookups = 0;  // how many times a recording was looked for on disk, and read when there
};

KeptSoundsState& KeptSounds();
void ResetKeptSounds();
