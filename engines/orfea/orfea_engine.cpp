/*
 * Drives the MBROLA library for the Orfea voice. open resolves the database and rule-file paths,
 * tries and loads the library, initialises it and loads the rule files; in file mode it also
 * creates the WAV file with a provisional header. speak writes phoneme lines one at a time and
 * drains the samples after each line. Deliver either appends the samples to the file or gathers
 * them in block_ behind room for a header, handing over a playable WAV image once the next read
 * would reach kBlockThreshold. CloseFile later rewrites the header with the final size.
 */
#include "engines/orfea/orfea_engine.h"

#include <algorithm>
#include <cstring>

#include "engines/orfea/letter_rules.h"
#include "engines/orfea/orfea_text.h"
#include "engines/orfea/prosody.h"
#include "platform/files/file_reading.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"
#include "runtime/wave/wave_output.h"

using platform::operator""_cp;

namespace orfea {

namespace {

// Writes the low `bytes` bytes of value, least significant first.
void PutLe(uint8_t* at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

bool WriteHeader(std::FILE* file, uint32_t dataSize) {
  uint8_t header[kWaveHeaderSize];
  FillWaveHeader(header, dataSize);
  return std::fwrite(header, 1, sizeof header, file) == sizeof header;
}

}  // namespace

void FillWaveHeader(uint8_t* header, uint32_t dataSize) {
  constexpr int kBits = 16;
  constexpr int kChannels = 1;
  constexpr int kBlockAlign = kBits / 8 * kChannels;
  std::memcpy(header, "RIFF", 4);
  // The RIFF size counts everything after its own 8 bytes, which is 36 header bytes plus the data;
  // for example, 1000 data bytes give 1036.
  PutLe(header + 4, dataSize + 36, 4);
  std::memcpy(header + 8, "WAVEfmt ", 8);
  PutLe(header + 16, 16, 4);
  PutLe(header + 20, 1, 2);
  PutLe(header + 22, kChannels, 2);
  PutLe(header + 24, kMbrolaRate, 4);
  // The byte rate is 2 bytes per frame times 16000 frames, giving 32000.
  PutLe(header + 28, kBlockAlign * kMbrolaRate, 4);
  PutLe(header + 32, kBlockAlign, 2);
  PutLe(header + 34, kBits, 2);
  std::memcpy(header + 36, "data", 4);
  PutLe(header + 40, dataSize, 4);
}

std::string FindMbrolaDatabase(std::string_view name) {
  std::string installed = "/usr/share/mbrola/" + std::string(name) + "/" + std::string(name);
  if (platform::FileExists(installed)) return installed;
  std::string own = "c:\\kirvas\\orfeatts\\" + std::string(name);
  if (platform::FileExists(own)) return own;
  return {};
}

std::string WithinDataFolder(std::string_view programPath) {
  if (programPath.empty() || platform::IsRootedPath(programPath)) return std::string(programPath);
  return "\\" + std::string(programPath);
}

std::string MbrolaDatabasePath(std::string_view name) {
  const std::string found = platform::IsRootedPath(name) ? std::string(name) : FindMbrolaDatabase(name);
  if (found.empty()) return {};
  std::string path = platform::NativePath(found);
  return platform::IsRegularFileWithin(path, kLargestDatabase) ? path : std::string();
}

bool OrfeaEngine::open(std::string_view database, RuleFilePaths paths) {
  std::string databasePath = MbrolaDatabasePath(database.empty() ? "br4" : database);
  if (databasePath.empty() || !mbrola_.load(libraryName_, databasePath)) return false;
  // Empty entries take the default "portug" names; every path is then placed within the data
  // folder unless it is rooted.
  const RuleFilePaths defaults = ruleFilePaths("", "portug");
  for (auto [path, fallback] : {std::pair{&paths.rules, &defaults.rules},
                                {&paths.exceptions, &defaults.exceptions},
                                {&paths.abbreviations, &defaults.abbreviations},
                                {&paths.prosody, &defaults.prosody},
                                {&paths.definitions, &defaults.definitions}}) {
    *path = WithinDataFolder(path->empty() ? *fallback : *path);
  }
  // A refused database unloads the library, so loaded() turns false and speak returns false from
  // then on.
  if (mbrola_.init(databasePath.data()) < 0) {
    mbrola_.unload();
    return false;
  }
  mbrola_.setNoError(1);
  if (std::string refusal = loadRuleFiles(paths); !refusal.empty()) {
    lastError_ = refusal;
    return false;
  }
  // A file left from an earlier open has its header completed before a new file may replace it.
  CloseFile();
  if (outputFile_.empty()) return true;
  std::string path = platform::NativePath(outputFile_);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // The sizes are written as zero for now; CloseFile fills them in from the file's final length.
  if (!WriteHeader(file, 0) || std::fflush(file) != 0) {
    lastError_ = std::string("Arquivo de saída não pode ser criado"_cp);
    std::fclose(file);
    return false;
  }
  file_ = file;
  filePath_ = path;
  return true;
}

std::size_t OrfeaEngine::ReadSamples(bool& result) {
  int count = mbrola_.read(readBuffer_.data(), kReadSamples);
  // A negative count ends the drain in every case, but only one with a reported error resets the
  // synthesizer and marks the call failed.
  if (count < 0 && mbrola_.lastError() != 0) {
    mbrola_.reset();
    result = false;
  }
  // More than was asked for cannot have fitted: taken as the buffer's worth.
  return count > 0 ? 2 * static_cast<std::size_t>(std::min(count, kReadSamples)) : 0;
}

void OrfeaEngine::HandOverBlock() {
  FillWaveHeader(block_.data(), static_cast<uint32_t>(accumulated_));
  PlayImage(block_.data(), kWaveHeaderSize + accumulated_);
  accumulated_ = 0;
}

bool OrfeaEngine::Deliver(std::size_t bytes) {
  const auto* samples = reinterpret_cast<const uint8_t*>(readBuffer_.data());
  if (file_ != nullptr) return std::fwrite(samples, 1, bytes, file_) == bytes;
  // Flushing first keeps the block within its capacity. A copy into an empty block is one read of
  // at most 32000 bytes, which equals kBlockCapacity, and otherwise the block stays below 16000
  // bytes.
  if (accumulated_ > 0 && accumulated_ + bytes >= kBlockThreshold) HandOverBlock();
  std::memcpy(block_.data() + kWaveHeaderSize + accumulated_, samples, bytes);
  accumulated_ += bytes;
  return true;
}

bool OrfeaEngine::speak(std::string_view text) {
  if (Trim(text).empty()) return true;
  if (!mbrola_.loaded()) return false;
  std::vector<std::string> lines = textToPhonemeLines(text, durationFactor_, pitchFactor_);
  // The synthesizer's samples are played as they are, at their own rate.
  WaveState& wave = Wave();
  // The speed-up and shorten flags are saved and cleared for this call and restored once it is
  // done.
  const bool speedUp = wave.speedUp;
  const bool shorten = wave.shorten;
  wave.speedUp = false;
  wave.shorten = false;
  mbrola_.reset();
  accumulated_ = 0;
  bool result = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const bool last = i + 1 == lines.size();
    // Empty lines are skipped, except for the last one, which is still written so that the flush
    // follows it.
    if (lines[i].empty() && !last) continue;
    std::string line = lines[i] + "\r\n";
    mbrola_.write(line.data());
    if (mbrola_.lastError() != 0) {
      mbrola_.reset();
      result = false;
    }
    if (last) mbrola_.flush();
    // Every sample available after each line is drained; a line may yield none until later lines
    // or the flush supply more.
    while (std::size_t bytes = ReadSamples(result)) {
      if (!Deliver(bytes)) result = false;
    }
  }
  if (file_ == nullptr && accumulated_ > 0) {
    // A tail shorter than 256 bytes is padded with silence; for example, 100 bytes gain 156 zero
    // bytes.
    if (accumulated_ < kShortestTail) {
      std::memset(block_.data() + kWaveHeaderSize + accumulated_, 0, kShortestTail - accumulated_);
      accumulated_ = kShortestTail;
    }
    HandOverBlock();
  }
  if (file_ != nullptr && std::fflush(file_) != 0) result = false;
  wave.speedUp = speedUp;
  wave.shorten = shorten;
  return result;
}

// In file mode the voice is never busy, because speak has already written everything before it
// returns.
bool OrfeaEngine::isBusy() const { return file_ == nullptr && WaveBusy(); }

void OrfeaEngine::stop() {
  if (file_ == nullptr) WaveStop();
}

// The header's sizes are written once the samples are all there; a file shorter than its
// header (it could not be written) is left as it is.
void OrfeaEngine::CloseFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  file_ = nullptr;
  // The file is reopened for update so its header can be overwritten; a length of 44 + 32000 bytes
  // gives a data size of 32000.
  std::FILE* file = std::fopen(filePath_.c_str(), "r+b");
  if (file == nullptr) return;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    long size = std::ftell(file);
    if (size >= static_cast<long>(kWaveHeaderSize) && std::fseek(file, 0, SEEK_SET) == 0) {
      WriteHeader(file, static_cast<uint32_t>(size - static_cast<long>(kWaveHeaderSize)));
    }
  }
  std::fclose(file);
}

void OrfeaEngine::close() {
  CloseFile();
  clearRules();
  clearDefinitions();
  // The synthesizer is closed only while loaded, and unload then clears every function pointer.
  if (mbrola_.loaded()) mbrola_.close();
  mbrola_.unload();
}

}  // namespace orfea
