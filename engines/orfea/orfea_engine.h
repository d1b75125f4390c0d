// The Orfea voice: the front end's phoneme lines fed to the MBROLA synthesizer, its 16 kHz
// samples played through the wave output in blocks, or written to a WAV file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engines/orfea/front_end.h"
#include "engines/orfea/mbrola_binding.h"

namespace orfea {

inline constexpr int kMbrolaRate = 16000;
inline constexpr int kReadSamples = 16000;
inline constexpr std::size_t kWaveHeaderSize = 44;
// A block goes to the wave output once it would reach this many bytes (half a second).
inline constexpr std::size_t kBlockThreshold = 16000;
inline constexpr std::size_t kBlockCapacity = 2 * kReadSamples;
// Shorter tails are padded with silence to this size.
inline constexpr std::size_t kShortestTail = 256;

// The canonical 44-byte header of 16 kHz 16-bit mono PCM with `dataSize` bytes.
void FillWaveHeader(uint8_t* header, uint32_t dataSize);

// No MBROLA voice comes near this size (the largest hold some tens of megabytes); a larger
// file is refused before the synthesizer reads any of it.
inline constexpr std::size_t kLargestDatabase = std::size_t{128} << 20;

// Where a voice database is installed: /usr/share/mbrola/NAME/NAME, then the data folder's
// "c:\kirvas\orfeatts\NAME"; nothing when neither exists.
std::string FindMbrolaDatabase(std::string_view name);

// A program path within the data folder unless it is rooted (a drive letter, a leading
// backslash or slash): never the current folder, where any file could lie.
std::string WithinDataFolder(std::string_view programPath);

// The native path of the database a name stands for: a rooted path as it is, any other name
// where FindMbrolaDatabase finds it; nothing when it is not found or is not a regular file of
// at most kLargestDatabase bytes.
std::string MbrolaDatabasePath(std::string_view name);

class OrfeaEngine {
 public:
  OrfeaEngine() : block_(kWaveHeaderSize + kBlockCapacity), readBuffer_(kReadSamples) {}
  ~OrfeaEngine() { CloseFile(); }
  OrfeaEngine(const OrfeaEngine&) = delete;
  OrfeaEngine& operator=(const OrfeaEngine&) = delete;

  void setLibrary(std::string libraryName) { libraryName_ = std::move(libraryName); }
  // Empty names take "br4" and "portug.nrl", "portug.exc", "portug.abr", "portug.pro",
  // "portug.dfn"; the database is looked for as MbrolaDatabasePath says, the rule files within
  // the data folder unless their paths are rooted. The library is tried before it is opened.
  bool open(std::string_view database, RuleFilePaths paths);
  // Takes effect at the next open; empty plays to the wave output.
  void setOutputFile(std::string_view path) { outputFile_ = path; }
  void setFactors(double durationFactor, double pitchFactor) {
    durationFactor_ = durationFactor;
    pitchFactor_ = pitchFactor;
  }
  // Synthesises the whole text before it returns; false when the synthesizer reported an
  // error or the output file could not be written, the rest being spoken all the same.
  bool speak(std::string_view text);
  bool isBusy() const;
  void stop();
  void close();
  const std::string& lastError() const { return lastError_; }
  double durationFactor() const { return durationFactor_; }
  double pitchFactor() const { return pitchFactor_; }

 private:
  std::size_t ReadSamples(bool& result);
  bool Deliver(std::size_t bytes);
  void HandOverBlock();
  void CloseFile();

  std::string libraryName_ = kDefaultMbrolaLibrary;
  MbrolaBinding mbrola_;
  std::string outputFile_;
  std::FILE* file_ = nullptr;  // open in file mode
  std::string filePath_;       // native
  double durationFactor_ = 1.0;
  double pitchFactor_ = 1.0;
  std::string lastError_;
  std::vector<uint8_t> block_;  // header, then the accumulated PCM
  std::size_t accumulated_ = 0;
  std::vector<short> readBuffer_;
};

}  // namespace orfea
