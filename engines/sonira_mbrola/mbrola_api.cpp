// The C interface of mbrola.h over one synthesizer and its database.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engines/sonira_mbrola/diphone_database.h"
#include "engines/sonira_mbrola/mbrola.h"
#include "engines/sonira_mbrola/phoneme_lines.h"
#include "engines/sonira_mbrola/synthesizer.h"

namespace {

using namespace sonira_mbrola;

// Codes of lastErrorStr_MBR.
enum : int {
  kNoDatabase = -1,
  kBadDatabase = -2,
  kBadLine = -3,
  kMissingDiphone = -4,
  // Every failing entry point stores one of these codes and also returns it, so a negative result
  // is never mistaken for a count of phonemes or samples.
  kBadArgument = -5,
};

constexpr const char* kVersion = "sonira-mbrola 1.0";
// setVolumeRatio_MBR clamps larger ratios to this rather than rejecting them.
constexpr float kLoudestVolume = 16.0f;
// setFreq_MBR refuses rates outside this range, inclusive, with kBadArgument.
constexpr int kLowestRate = 4000;
constexpr int kHighestRate = 96000;

struct State {
  std::unique_ptr<Database> database;  // its units' places stay put while the synthesizer uses them
  std::string databasePath;
  Synthesizer synthesizer;
  int error = 0;
  std::string errorText;
  bool noError = false;
  float volume = 1.0f;
  std::vector<int16_t> converted;  // readtype_MBR's samples before conversion
  // Pairs the synthesizer could not find since the last report, as "left-right". ReportMissing
  // empties it after every line, flush or open.
  std::vector<std::string> missing;
};

// Every entry point goes through this one function-local static, so the process holds one
// synthesizer and at most one database at a time.
State& Api() {
  static State state;
  return state;
}

// The code is returned so that callers can write "return Fail(...)". A later failure overwrites an
// earlier one, and only Open and reset_MBR clear it.
int Fail(int code, std::string text) {
  Api().error = code;
  Api().errorText = std::move(text);
  return code;
}

bool Ready() {
  if (Api().database != nullptr) return true;
  Fail(kNoDatabase, "no voice database is open");
  return false;
}

// Copies `text` into a caller's buffer of `size` bytes, cut to fit with its zero.
void CopyOut(const std::string& text, char* buffer, int size) {
  // With size 1 only the terminating zero is written. "sonira-mbrola 1.0" copied into 8 bytes
  // becomes "sonira-" and a zero.
  if (buffer == nullptr || size <= 0) return;
  const std::size_t count = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
}

// Reports the pairs the database lacks, unless told to keep quiet about them.
bool ReportMissing() {
  // Only the first missing pair is named in the error text. The list is cleared either way, so
  // each pair is reported once.
  State& state = Api();
  const bool any = !state.missing.empty();
  if (any && !state.noError) Fail(kMissingDiphone, "missing diphone " + state.missing.front());
  state.missing.clear();
  return !any || state.noError;
}

// A null list is an empty list. An odd number of words, or a name longer than kLongestName, makes
// the whole list invalid: "a b c" gives nullopt.
std::optional<std::vector<std::pair<std::string, std::string>>> NamePairs(const char* text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  if (text == nullptr) return pairs;
  std::istringstream words(text);
  std::string from;
  std::string to;
  while (words >> from) {
    if (!(words >> to) || from.size() > kLongestName || to.size() > kLongestName) return std::nullopt;
    pairs.emplace_back(from, to);
  }
  return pairs;
}

void RenameOne(std::string& name, const std::string& from, const std::string& to) {
  if (SameName(name, from)) name = to;
}

// Applies renames and clones; an existing unit wins over one a rename or clone would add.
bool Rename(Database& database, const char* renames, const char* clones, std::string& error) {
  const auto renamePairs = NamePairs(renames);
  const auto clonePairs = NamePairs(clones);
  if (!renamePairs || !clonePairs) {
    error = "bad list of phoneme renames or clones";
    return false;
  }
  // Pairs apply in list order to every unit, so "a b b c" turns a into b and then into c.
  for (const auto& [from, to] : *renamePairs) {
    for (Diphone& unit : database.units) {
      RenameOne(unit.left, from, to);
      RenameOne(unit.right, from, to);
    }
  }
  // A clone pairs with everything its original pairs with, itself included.
  for (const auto& [from, to] : *clonePairs) {
    // The count is taken before cloning, so clones added by this pair are not cloned again; later
    // pairs do see them. Cloning "a x" from unit a-a adds x-a, a-x and x-x; from a-b it adds only
    // x-b.
    const std::size_t count = database.units.size();
    for (std::size_t i = 0; i < count; ++i) {
      const bool left = SameName(database.units[i].left, from);
      const bool right = SameName(database.units[i].right, from);
      for (const auto& [onLeft, onRight] :
           {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
        if ((onLeft && !left) || (onRight && !right)) continue;
        // Checked before each push, so the unit count never exceeds kMostUnits.
        if (database.units.size() >= kMostUnits) {
          error = "too many units after cloning";
          return false;
        }
        Diphone clone = database.units[i];
        if (onLeft) clone.left = to;
        if (onRight) clone.right = to;
        database.units.push_back(std::move(clone));
      }
    }
  }
  // The sort is stable and unique keeps the first of each equal run. Originals therefore come
  // before appended clones and win over them, and the units are back in the file's order.
  std::stable_sort(database.units.begin(), database.units.end(), UnitBefore);
  const auto same = [](const Diphone& a, const Diphone& b) { return !UnitBefore(a, b) && !UnitBefore(b, a); };
  database.units.erase(std::unique(database.units.begin(), database.units.end(), same), database.units.end());
  return true;
}

int Open(const char* path, const char* renames, const char* clones) {
  State& state = Api();
  // Closing first means that a failed open leaves no database behind. Volume and noError live in
  // State and survive.
  close_MBR();
  state.error = 0;
  state.errorText.clear();
  if (path == nullptr) return Fail(kBadArgument, "no voice database named");
  std::string error;
  std::optional<Database> database = LoadDatabase(path, error);
  if (!database) return Fail(kBadDatabase, error);
  if (!Rename(*database, renames, clones, error)) return Fail(kBadArgument, error);
  state.database = std::make_unique<Database>(std::move(*database));
  state.databasePath = path;
  // The synthesizer keeps this pointer, which is why the database is held on the heap and freed
  // only after the synthesizer is detached.
  StartSynthesizer(state.synthesizer, state.database.get());
  // StartSynthesizer resets every synthesizer field, so the kept volume is put back.
  state.synthesizer.volume = state.volume;
  return 0;
}

// G.711 companding, from the 16-bit sample.
uint8_t Segment(int value, int firstEnd) {
  uint8_t segment = 0;
  while (segment < 8 && value > ((firstEnd + 1) << segment) - 1) ++segment;
  return segment;
}

uint8_t MuLaw(int16_t sample) {
  // The sample is taken to 14 bits, limited, and given the bias of 33. Sample 0 becomes 33, which
  // is segment 0 with mantissa 0, and the xor with 0xFF gives 0xFF.
  int value = sample >> 2;
  const uint8_t mask = value < 0 ? 0x7F : 0xFF;
  value = std::min(std::abs(value), 8159) + (0x84 >> 2);
  const uint8_t segment = Segment(value, 0x3F);
  // A value past the last segment gets the loudest code of its sign.
  if (segment >= 8) return 0x7F ^ mask;
  return static_cast<uint8_t>((segment << 4 | ((value >> (segment + 1)) & 0xF)) ^ mask);
}

uint8_t ALaw(int16_t sample) {
  // The sample is taken to 13 bits. Negatives become their ones' complement, and their mask clears
  // the sign bit. Sample 0 gives segment 0, mantissa 0, and 0xD5 once the mask is applied.
  int value = sample >> 3;
  uint8_t mask = 0xD5;
  if (value < 0) {
    mask = 0x55;
    value = -value - 1;
  }
  const uint8_t segment = Segment(value, 0x1F);
  if (segment >= 8) return 0x7F ^ mask;
  // Segments 0 and 1 share the same step size, so both shift by one.
  const int mantissa = (segment < 2 ? value >> 1 : value >> segment) & 0xF;
  return static_cast<uint8_t>((segment << 4 | mantissa) ^ mask);
}

// A phoneme built by hand through init_Phone.
struct HandPhoneme {
  // This is the handle init_Phone returns; it is owned by the caller until close_Phone deletes it.
  Phoneme phoneme;
};

}  // namespace

extern "C" {

int init_MBR(char* database) { return Open(database, nullptr, nullptr); }

int init_rename_MBR(char* database, char* renames, char* clones) { return Open(database, renames, clones); }

// Returns the number of phoneme lines taken, or the last fault when any line failed. Later lines
// are still read after a bad one, so "a 50", "xyzw 10", "b 60" adds a and b but returns kBadLine.
int write_MBR(char* lines) {
  if (!Ready()) return kNoDatabase;
  if (lines == nullptr) return Fail(kBadArgument, "no phoneme lines");
  State& state = Api();
  int taken = 0;
  int fault = 0;
  ForEachLine(lines, [&](std::string_view text) {
    PhonemeLine line = ReadPhonemeLine(text);
    switch (line.kind) {
      case LineKind::kNothing:
        break;
      case LineKind::kBad:
        fault = Fail(kBadLine, line.error);
        break;
      case LineKind::kFlush:
        FlushSynthesizer(state.synthesizer, state.missing);
        break;
      case LineKind::kPhoneme:
        AddPhoneme(state.synthesizer, line.phoneme, state.missing);
        ++taken;
        break;
    }
    // Missing pairs are reported after each line, so the error names a pair found while reading
    // this line.
    if (!ReportMissing()) fault = kMissingDiphone;
  });
  return fault != 0 ? fault : taken;
}

int flush_MBR(void) {
  if (!Ready()) return kNoDatabase;
  FlushSynthesizer(Api().synthesizer, Api().missing);
  // Returns 1 on success, unlike write_MBR's count.
  return ReportMissing() ? 1 : kMissingDiphone;
}

int read_MBR(short* samples, int wanted) {
  if (!Ready()) return kNoDatabase;
  // A zero or negative request returns 0 before the buffer is checked.
  if (wanted <= 0) return 0;
  if (samples == nullptr) return Fail(kBadArgument, "no buffer to read into");
  return static_cast<int>(
      ReadSamples(Api().synthesizer, std::span<int16_t>(samples, static_cast<std::size_t>(wanted))));
}

int readtype_MBR(char* buffer, int wanted, int type) {
  if (!Ready()) return kNoDatabase;
  // The format is checked before the count, so an unknown type fails even when nothing is
  // requested.
  if (type < MBR_LIN16 || type > MBR_LIN8) return Fail(kBadArgument, "unknown sample format");
  if (wanted <= 0) return 0;
  if (buffer == nullptr) return Fail(kBadArgument, "no buffer to read into");
  State& state = Api();
  // The scratch buffer only grows and is reused across calls.
  if (state.converted.size() < static_cast<std::size_t>(wanted))
    state.converted.resize(static_cast<std::size_t>(wanted));
  const std::size_t count = ReadSamples(
      state.synthesizer, std::span<int16_t>(state.converted.data(), static_cast<std::size_t>(wanted)));
  for (std::size_t i = 0; i < count; ++i) {
    const int16_t sample = state.converted[i];
    switch (type) {
      case MBR_LIN16:
        // LIN16 writes two bytes per sample in host byte order, so the buffer must hold 2 * wanted
        // bytes; the other formats write one byte per sample.
        std::memcpy(buffer + 2 * i, &sample, 2);
        break;
      case MBR_ULAW:
        buffer[i] = static_cast<char>(MuLaw(sample));
        break;
      case MBR_ALAW:
        buffer[i] = static_cast<char>(ALaw(sample));
        break;
      default:  // unsigned, as 8-bit WAVE data is
        // Keeps the top byte and offsets it: -32768 gives 0, 0 gives 128 and 32767 gives 255.
        buffer[i] = static_cast<char>((sample >> 8) + 128);
        break;
    }
  }
  return static_cast<int>(count);
}

void close_MBR(void) {
  State& state = Api();
  // The synthesizer is detached before the database is freed, so it never holds a freed pointer.
  // The last error, volume and noError are kept.
  StartSynthesizer(state.synthesizer, nullptr);
  state.database.reset();
  state.databasePath.clear();
  state.missing.clear();
}

void reset_MBR(void) {
  State& state = Api();
  // ResetSynthesizer keeps the database, volume and requested rate and drops only pending phonemes
  // and samples.
  ResetSynthesizer(state.synthesizer);
  state.missing.clear();
  state.error = 0;
  state.errorText.clear();
}

int lastError_MBR(void) { return Api().error; }

int lastErrorStr_MBR(char* buffer, int size) {
  CopyOut(Api().errorText, buffer, size);
  return Api().error;
}

void setNoError_MBR(int noError) { Api().noError = noError != 0; }

int getNoError_MBR(void) { return Api().noError ? 1 : 0; }

void setFreq_MBR(int frequency) {
  // The rate needs an open database, because opening one resets the rate to the database's own.
  if (!Ready()) return;
  if (frequency < kLowestRate || frequency > kHighestRate) {
    Fail(kBadArgument, "output sample rate out of range: " + std::to_string(frequency));
    return;
  }
  // The new rate takes effect at once only when nothing is pending. Otherwise AddPhoneme applies
  // it when the next utterance begins.
  SetOutputRate(Api().synthesizer, frequency);
}

int getFreq_MBR(void) {
  // This is the requested rate, which may differ from the rate of samples still waiting to be
  // read.
  return Api().database != nullptr ? static_cast<int>(Api().synthesizer.wantedRate) : 0;
}

void setVolumeRatio_MBR(float ratio) {
  // NaN, infinite and negative ratios are ignored and no error is recorded. The ratio is kept in
  // State so that a later Open reapplies it.
  if (!std::isfinite(ratio) || ratio < 0) return;
  Api().volume = std::min(ratio, kLoudestVolume);
  Api().synthesizer.volume = Api().volume;
}

float getVolumeRatio_MBR(void) { return Api().volume; }

void getVersion_MBR(char* buffer, int size) { CopyOut(kVersion, buffer, size); }

int getDatabaseInfo_MBR(char* buffer, int size, int index) {
  const State& state = Api();
  if (state.database == nullptr) return 0;
  std::string line;
  switch (index) {
    case 0:
      line = "database: " + state.databasePath;
      break;
    case 1:
      line = "units: " + std::to_string(state.database->units.size());
      break;
    case 2:
      line = "sample rate: " + std::to_string(state.database->sampleRate) + " Hz";
      break;
    case 3:
      line = "base pitch: " + std::to_string(state.database->basePitch) + " Hz";
      break;
    default:
      return 0;
  }
  CopyOut(line, buffer, size);
  // The full length is returned even when the copy is cut. "units: 120" into 8 bytes copies 7
  // characters and returns 10, so the caller can detect the cut.
  return static_cast<int>(line.size());
}

void setParser_MBR(void*) {}

void* init_Phone(char* name, float length) {
  // Returns null for a null name or a non-finite length. The length is clamped to 0 through
  // kLongestPhonemeMs.
  if (name == nullptr || !std::isfinite(length)) return nullptr;
  auto* phone = new HandPhoneme;
  phone->phoneme.name = name;
  phone->phoneme.milliseconds = std::clamp(static_cast<double>(length), 0.0, kLongestPhonemeMs);
  return phone;
}

void reset_Phone(void* phone) {
  if (phone != nullptr) static_cast<HandPhoneme*>(phone)->phoneme.pitch.clear();
}

// Deleting null does nothing, so close_Phone accepts a null handle.
void close_Phone(void* phone) { delete static_cast<HandPhoneme*>(phone); }

void appendf0_Phone(void* phone, float position, float frequency) {
  if (phone == nullptr || !std::isfinite(position) || !std::isfinite(frequency)) return;
  auto& pitch = static_cast<HandPhoneme*>(phone)->phoneme.pitch;
  // Points beyond kMostPitchPoints are dropped silently. Each point is clamped and appended in
  // call order.
  if (pitch.size() >= kMostPitchPoints) return;
  pitch.push_back({std::clamp(static_cast<double>(position), 0.0, 100.0),
                   std::clamp(static_cast<double>(frequency), kLowestPitch, kHighestPitch)});
}

}  // extern "C"
