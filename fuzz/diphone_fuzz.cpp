// The diphone synthesizer on a voice database as it may come from disk: any bytes as the
// index, the data file and a letter sound, and a phonetic text spoken against them, are
// read within bounds, and every image played is a whole WAVE image of the buffer.
//
// Input: a flags byte (bit 0: punctuation as sounds; bit 1: records made proper; bits 4-7: stray bytes after
// the index records), the number of index records, the letter sound's length (2 bytes, little-endian), the
// text's length, then the index, the letter sound, the text, and the rest as the data file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engines/diphone/synthesizer.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/kept_sounds.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLargestImage = 64000;
constexpr std::size_t kDataLengthField = 40;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

uint32_t Little32(const uint8_t* bytes) {
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

struct Folders {
  fs::path diphones;
  fs::path letters;
};

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A private installation, made once: the settings' default folders under its root.
const Folders& Installation() {
  static const Folders folders = [] {
    std::string pattern = (fs::temp_directory_path() / "diphone-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    fs::path root = pattern;
    // Nothing is left behind in the temporary folder once the run ends.
    static const fs::path removedAtExit = root;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(removedAtExit, ignored);
    });
    setenv("SONIRA_ROOT", root.c_str(), 1);
    setenv("SONIRA_SYSDIR", root.c_str(), 1);
    Folders made{root / "kirvas/som/difones", root / "kirvas/som/letras"};
    fs::create_directories(made.diphones);
    fs::create_directories(made.letters);
    std::ofstream(made.diphones / "regras.rgr") << "(A)=a\n";
    std::ofstream(made.diphones / "portug.exc") << "";
    return made;
  }();
  return folders;
}

// Makes index records into a database that passes the start's checks, so that the synthesis
// behind them is reached: names of at most 8 characters, sorted and unique, units inside the data.
std::string ProperIndex(std::string_view records, std::size_t dataSize) {
  std::map<std::string, std::string> byName;
  for (std::size_t at = 0; at + 15 <= records.size(); at += 15) {
    std::string record(records.substr(at, 15));
    std::size_t nameLength = static_cast<uint8_t>(record[0]) % 9;
    record[0] = static_cast<char>(nameLength);
    uint32_t length = static_cast<uint8_t>(record[9]) | static_cast<uint8_t>(record[10]) << 8;
    uint32_t offset = Little32(reinterpret_cast<const uint8_t*>(record.data() + 11));
    length = dataSize == 0 ? 0 : length % (dataSize + 1);
    offset = dataSize == 0 ? 0 : offset % static_cast<uint32_t>(dataSize - length + 1);
    for (int i = 0; i < 2; ++i) record[9 + i] = static_cast<char>(length >> (8 * i));
    for (int i = 0; i < 4; ++i) record[11 + i] = static_cast<char>(offset >> (8 * i));
    byName.emplace(record.substr(1, nameLength), record);
  }
  std::string index;
  for (const auto& [name, record] : byName) index += record;
  return index;
}

// Takes up to `count` bytes off the front of the input.
std::string_view Take(std::string_view& input, std::size_t count) {
  std::string_view part = input.substr(0, count);
  input.remove_prefix(part.size());
  return part;
}

}  // namespace

// The speech core's side, without a sound device: what the synthesizer hands over is checked.
void MakeWaveHeader(uint8_t* header, uint32_t length, uint32_t, uint16_t, uint16_t) {
  for (std::size_t i = 0; i < 4; ++i) header[kDataLengthField + i] = static_cast<uint8_t>(length >> (8 * i));
}

void PlayWaveImage(const std::vector<uint8_t>& image) {
  Check(image.size() > kWaveHeaderSize && image.size() <= kLargestImage);
  Check(Little32(image.data() + kDataLengthField) == image.size() - kWaveHeaderSize);
}

void WaitForSilence() {}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const Folders& folders = Installation();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string_view header = Take(input, 5);
  if (header.size() < 5) return 0;
  auto byte = [&header](std::size_t at) { return static_cast<uint8_t>(header[at]); };
  const bool punctuationAsSounds = (byte(0) & 1) != 0;
  const std::size_t indexSize = std::size_t{byte(1)} * 15 + (byte(0) >> 4);
  const std::size_t letterSize = std::size_t{byte(2)} | std::size_t{byte(3)} << 8;

  std::string_view index = Take(input, indexSize);
  std::string_view letter = Take(input, letterSize);
  std::string_view text = Take(input, byte(4));
  WriteFile(folders.diphones / "DIFONES2.IND", (byte(0) & 2) != 0 ? ProperIndex(index, input.size()) : index);
  WriteFile(folders.diphones / "DIFONES2.DIF", input);
  WriteFile(folders.letters / "_44.wav", letter);
  // Each input is a text of its own, with a letter sound of its own.
  ResetKeptSounds();

  if (DiphoneStart() == kDiphoneReady) {
    DiphoneSetTiming(400, 0, 100);
    DiphoneListUnits(text, punctuationAsSounds, [](std::string_view, bool) {});
    DiphoneSpeak(text, punctuationAsSounds);
  }
  DiphoneClose();
  return 0;
}
