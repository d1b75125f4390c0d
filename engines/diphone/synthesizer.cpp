#include "engines/diphone/synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "engines/diphone/translator.h"
#include "engines/pronunciation/stressed_vowels.h"
#include "platform/files/file_reading.h"
#include "platform/files/paths.h"
#include "runtime/config/config.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/kept_sounds.h"

namespace {

constexpr std::size_t kBufferSize = 64000;
constexpr std::size_t kLongestUnitSound = kBufferSize - kWaveHeaderSize;
constexpr uint32_t kSampleRate = 11025;
constexpr uint8_t kSilenceLevel = 128;
constexpr std::size_t kSilenceBlock = 100;
constexpr std::size_t kNoiseSamples = 300;
constexpr int kLowestNoise = 88;
constexpr int kHighestNoise = 167;
// How far back from a cut a crossing of the middle level is looked for (about a voiced period),
// and the fade used where there is none.
constexpr std::size_t kCrossingSearch = 64;
constexpr std::size_t kFadeSamples = 32;

constexpr std::size_t kIndexRecordSize = 15;
// Far beyond any voice, small enough that a wrong file cannot fill memory.
constexpr std::size_t kLargestIndex = kIndexRecordSize * 1'000'000;
constexpr std::size_t kLargestData = std::size_t{256} << 20;
constexpr std::size_t kLongestUnitName = 8;
constexpr std::size_t kLongestVoiceName = 8;
constexpr std::size_t kLongestSetting = 80;
constexpr std::size_t kLongestToken = 40;
constexpr std::size_t kLongestChunk = 12;
constexpr std::size_t kLongestUnit = 12;
// A "/" after at most this many characters of a token does not end it.
constexpr std::size_t kLongestJoinedStart = 8;

constexpr const char* kDefaultVoice = "DIFONES2";

// Shortening of the units before a glide, before a final s, and of a fallback's first part.
constexpr double kBeforeGlide = 0.6;
constexpr double kBeforeFinalS = 0.7;
constexpr double kFallbackStart = 0.9;

// Stress modes: unstressed units are cut in modes below kStressed.
constexpr int kAfterStress = 0;
constexpr int kPhraseStart = 1;
constexpr int kStressed = 2;

struct IndexRecord {
  std::string name;  // what the record holds, at most 8 characters
  uint16_t length = 0;
  uint32_t offset = 0;
  bool usable = false;  // its samples lie inside the data file
};

struct SynthesizerState {
  std::string voice = kDefaultVoice;
  int cut = 400;
  int floor = 0;
  int gap = 100;
  bool ready = false;
  std::string lettersFolder;  // ends with "\"
  std::string diphoneFolder;  // ends with "\"
  std::vector<IndexRecord> index;
  // The data file, read whole at the start: a unit is a copy, never a seek and a read.
  std::string data;
  // The WAVE header, then the samples; its size is the fill position.
  std::vector<uint8_t> buffer;
  int stressMode = kPhraseStart;
  std::minstd_rand random{std::random_device{}()};
  const DiphoneUnitObserver* listing = nullptr;
};

SynthesizerState& State() {
  static SynthesizerState state;
  return state;
}

bool IsIn(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }
bool IsVowel(char c) { return IsIn(c, "AEIOUaeiouwy"); }
bool IsStressedVowel(char c) { return IsIn(c, "AEIOU"); }
bool IsConsonant(char c) { return IsIn(c, "bcdfgjklmnpqrstvxz"); }
bool IsSemivowel(char c) { return IsIn(c, "wy"); }
bool IsDiacritic(char c) { return IsIn(c, "^~"); }

std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string WithBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

// Output

void Flush() {
  SynthesizerState& s = State();
  if (s.buffer.size() <= kWaveHeaderSize) return;
  MakeWaveHeader(s.buffer.data(), static_cast<uint32_t>(s.buffer.size() - kWaveHeaderSize), kSampleRate, 1,
                 8);
  PlayWaveImage(s.buffer);
  s.buffer.resize(kWaveHeaderSize);
}

// Makes room for `count` more samples, playing the buffer when they would fill it. False
// while units are only being listed: nothing is kept then.
bool MakeRoom(std::size_t count) {
  SynthesizerState& s = State();
  if (s.listing != nullptr) return false;
  if (s.buffer.size() + count >= kBufferSize) {
    Flush();
    WaitForSilence();
  }
  return true;
}

// Appends up to `count` samples; answers how many were appended.
std::size_t AppendSamples(const uint8_t* samples, std::size_t count) {
  count = std::min(count, kLongestUnitSound);
  if (!MakeRoom(count)) return 0;
  std::vector<uint8_t>& buffer = State().buffer;
  buffer.insert(buffer.end(), samples, samples + count);
  return count;
}

// A unit cut short would end wherever the cut falls, a step the ear hears as a click: it ends
// instead where its wave crosses the middle level, or fades there when no crossing is near.
void EndOnTheMiddleLevel(std::size_t appended) {
  std::vector<uint8_t>& buffer = State().buffer;
  const std::size_t first = buffer.size() - appended;
  auto level = [&buffer](std::size_t at) { return int{buffer[at]} - int{kSilenceLevel}; };
  for (std::size_t end = buffer.size(); end >= first + 2 && buffer.size() - end < kCrossingSearch; --end) {
    int before = level(end - 2);
    int last = level(end - 1);
    if (last == 0 || (before < 0) != (last < 0)) {
      buffer.resize(std::abs(before) < std::abs(last) ? end - 1 : end);
      return;
    }
  }
  const std::size_t fade = std::min(kFadeSamples, appended);
  for (std::size_t k = 0; k < fade; ++k) {
    std::size_t at = buffer.size() - fade + k;
    int scaled = level(at) * static_cast<int>(fade - k) / static_cast<int>(fade + 1);
    buffer[at] = static_cast<uint8_t>(int{kSilenceLevel} + scaled);
  }
}

void AppendSilence(int samples) {
  for (int block = 0; block < samples / static_cast<int>(kSilenceBlock); ++block) {
    if (!MakeRoom(kSilenceBlock)) return;
    std::vector<uint8_t>& buffer = State().buffer;
    buffer.insert(buffer.end(), kSilenceBlock, kSilenceLevel);
  }
}

// Keeps a missing short unit audible.
void AppendNoise() {
  if (!MakeRoom(kNoiseSamples)) return;
  SynthesizerState& s = State();
  std::uniform_int_distribution<int> noise(kLowestNoise, kHighestNoise);
  for (std::size_t i = 0; i < kNoiseSamples; ++i) s.buffer.push_back(static_cast<uint8_t>(noise(s.random)));
}

// Units

void Notify(std::string_view unit, bool found) {
  const DiphoneUnitObserver* listing = State().listing;
  if (listing != nullptr && *listing) (*listing)(unit, found);
}

// Halving search of the index, whose names are in byte order, a prefix before the
// names it begins.
const IndexRecord* FindUnit(std::string_view name) {
  const std::vector<IndexRecord>& index = State().index;
  std::size_t low = 0;
  std::size_t high = index.size();
  while (low < high) {
    std::size_t middle = low + (high - low) / 2;
    int order = std::string_view(index[middle].name).compare(name);
    if (order == 0) return index[middle].usable ? &index[middle] : nullptr;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return nullptr;
}

bool PlayUnit(std::string_view unit, int mode, double factor) {
  SynthesizerState& s = State();
  std::string name = AsciiUpper(unit);
  const IndexRecord* record = FindUnit(name);
  Notify(name, record != nullptr);
  if (record == nullptr) return false;
  int64_t length = record->length;
  if (mode < kStressed && name.size() > 2) {
    length -= s.cut;
    if (length < s.floor) length = std::min<int64_t>(record->length, s.floor);
  }
  // A negative cut or floor never reaches past the unit's own samples.
  length = std::clamp<int64_t>(length, 0, record->length);
  auto count = static_cast<std::size_t>(std::trunc(static_cast<double>(length) * factor));
  if (count == 0) return true;
  std::size_t appended =
      AppendSamples(reinterpret_cast<const uint8_t*>(s.data.data()) + record->offset, count);
  if (count < record->length && appended > 0) EndOnTheMiddleLevel(appended);
  return true;
}

// A letter sound joins the voice's own samples, so it must have their format.
bool PlayLetterSound(std::string_view unit) {
  const KeptSound* sound = KeptSoundAt(State().lettersFolder + std::string(unit) + ".wav");
  bool found = sound != nullptr && !sound->samples.empty() &&
               sound->format.rate == static_cast<int>(kSampleRate) && sound->format.channels == 1 &&
               sound->format.bits == 8;
  Notify(unit, found);
  if (found) AppendSamples(sound->samples.data(), sound->samples.size());
  return found;
}

bool EndsInNarrowVowel(std::string_view text) {
  return text.ends_with('I') || text.ends_with('i') || text.ends_with('U') || text.ends_with('u');
}

void EmitUnit(std::string unit, int mode, double factor) {
  if (unit.size() > kLongestUnit) unit.resize(kLongestUnit);
  bool found = unit.front() == '_' ? PlayLetterSound(unit) : PlayUnit(unit, mode, factor);
  if (found) return;
  const std::size_t size = unit.size();
  if (size <= 2) {
    AppendNoise();
    return;
  }
  // A missing unit is made of smaller ones.
  if (IsVowel(unit.back())) {
    EmitUnit(unit.substr(0, size - 1), mode, factor * kFallbackStart);
    EmitUnit(std::string("$") + unit.back(), mode, factor);
  } else if (unit.ends_with("CIRC") && size > 6) {
    EmitUnit(unit.substr(0, size - 5), mode, factor * kFallbackStart);
    EmitUnit("$" + unit.substr(size - 5), mode, factor);
  } else if (unit.ends_with("TIL")) {
    std::string base = unit.substr(0, size - 3);
    if (EndsInNarrowVowel(base)) {
      EmitUnit(base, mode, factor * kFallbackStart);
    } else {
      EmitUnit(base + "CIRC", kStressed, factor * kFallbackStart);
    }
    EmitUnit("$nn", kPhraseStart, kFallbackStart);
  }
}

// A chunk is one unit, or several where diacritic marks end them; "_" and a character
// is that character's letter sound.
void EmitChunk(std::string_view chunk, double factor) {
  SynthesizerState& s = State();
  chunk = chunk.substr(0, kLongestChunk);
  if (chunk.empty()) return;
  if (chunk.front() == '_') {
    if (chunk.size() > 1)
      EmitUnit("_" + std::to_string(static_cast<uint8_t>(chunk[1])), s.stressMode, factor);
    return;
  }
  std::string unit = "$";
  bool stressed = false;
  for (char c : chunk) {
    if (c == '^' || c == '~') {
      EmitUnit(unit + (c == '^' ? "CIRC" : "TIL"), s.stressMode, factor);
      unit = "$";
      continue;
    }
    if (IsStressedVowel(c)) {
      s.stressMode = kStressed;
      stressed = true;
    }
    unit += c;
  }
  if (unit != "$") EmitUnit(unit, s.stressMode, factor);
  if (stressed) s.stressMode = kAfterStress;
}

bool StartsWithCluster(std::string_view token) {
  return token.starts_with("dj") || token.starts_with("nh") || token.starts_with("rr") ||
         token.starts_with("ks") || token.starts_with("tch");
}

void SplitWord(std::string_view token, double factor) {
  const std::size_t size = token.size();
  if (size == 0) return;
  if (size == 1) {
    EmitChunk(token, factor);
    return;
  }
  if (size >= 3) {
    if (IsConsonant(token[0]) && IsConsonant(token[1]) && !StartsWithCluster(token)) {
      EmitChunk(token.substr(0, 1), 1.0);
      SplitWord(token.substr(1), factor);
      return;
    }
    if (token.ends_with("rr")) {
      SplitWord(token.substr(0, size - 2), factor);
      EmitChunk("rr", factor);
      return;
    }
    if (IsConsonant(token.back())) {
      SplitWord(token.substr(0, size - 1), factor);
      SplitWord(token.substr(size - 1), factor);
      return;
    }
  }
  const char last = token[size - 1];
  const char beforeLast = token[size - 2];
  if (IsSemivowel(last) && IsVowel(beforeLast) && size > 2) {
    SplitWord(token.substr(0, size - 1), kBeforeGlide);
    EmitChunk(token.substr(size - 2), factor);
  } else if (IsSemivowel(last) && IsDiacritic(beforeLast)) {
    // The vowel before a nasal or closed glide is heard in its circumflex form.
    if (size > 3) SplitWord(std::string(token.substr(0, size - 2)) + '^', kBeforeGlide);
    std::string glide;
    if (size > 2) glide += token[size - 3];
    glide += last;
    glide += beforeLast;
    EmitChunk(glide, factor);
  } else if (token != "_s" && last == 's') {
    SplitWord(token.substr(0, size - 1), kBeforeFinalS);
    EmitChunk("s", factor);
  } else {
    EmitChunk(token, factor);
  }
}

// Tokens

// The next token from `at`, which moves past the character that ended it.
std::string NextToken(std::string_view text, std::size_t& at) {
  if (at < text.size() && text[at] == '[') {
    State().stressMode = kPhraseStart;
    ++at;
  }
  std::string token;
  auto add = [&token](char c) {
    if (token.size() < kLongestToken) token += c;
  };
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c == ' ' || c == ']') break;
    if (c == '/') {
      if (token.size() > kLongestJoinedStart) break;
    } else if (c == '_') {
      add(c);
      if (at + 1 < text.size()) add(text[++at]);
    } else if (c == '|') {
      token = "_TRACO";
    } else {
      add(c);
    }
  }
  ++at;
  return token;
}

// The silence that stands for a punctuation token, in samples.
std::optional<int> PunctuationPause(std::string_view token) {
  if (token == "_,") return 4000;
  if (token == "_." || token == "_:") return 8000;
  if (token == "_;") return 6000;
  return std::nullopt;
}

void SpeakPhonetic(std::string_view text, bool punctuationAsSounds) {
  SynthesizerState& s = State();
  s.buffer.resize(kWaveHeaderSize);
  s.stressMode = kPhraseStart;
  std::size_t at = 0;
  while (at < text.size()) {
    std::string token = NextToken(text, at);
    if (std::optional<int> pause = PunctuationPause(token); pause && !punctuationAsSounds) {
      token.clear();
      AppendSilence(*pause);
    }
    SplitWord(token, 1.0);
    if (at < text.size() && text[at - 1] != ' ') AppendSilence(s.gap);
  }
  Flush();
}

// Voice database

// The index, when it is one: at least one record, names of at most 8 characters in the order the
// search relies on. A unit outside the data file is only a missing unit.
std::optional<std::vector<IndexRecord>> ReadIndex(const std::string& path, uint64_t dataSize) {
  std::optional<std::string> bytes = platform::ReadRegularFile(platform::NativePath(path), kLargestIndex);
  if (!bytes || bytes->size() < kIndexRecordSize) return std::nullopt;
  std::vector<IndexRecord> index(bytes->size() / kIndexRecordSize);
  for (std::size_t i = 0; i < index.size(); ++i) {
    const auto* record = reinterpret_cast<const uint8_t*>(bytes->data() + i * kIndexRecordSize);
    std::size_t nameLength = record[0];
    if (nameLength > kLongestUnitName) return std::nullopt;
    IndexRecord& entry = index[i];
    entry.name.assign(reinterpret_cast<const char*>(record + 1), nameLength);
    entry.length = static_cast<uint16_t>(record[9] | record[10] << 8);
    entry.offset = static_cast<uint32_t>(record[11]) | static_cast<uint32_t>(record[12]) << 8 |
                   static_cast<uint32_t>(record[13]) << 16 | static_cast<uint32_t>(record[14]) << 24;
    entry.usable = uint64_t{entry.offset} + entry.length <= dataSize;
    if (i > 0 && std::string_view(index[i - 1].name).compare(entry.name) >= 0) return std::nullopt;
  }
  return index;
}

int OpenVoice() {
  SynthesizerState& s = State();
  // Folders are checked, never made current: the process's current folder stays as it is.
  std::string letters =
      ProfileRead("TRADUTOR", "dirLetras", "c:\\kirvas\\som\\letras").substr(0, kLongestSetting);
  if (!platform::DirectoryExists(letters)) return kDiphoneVoiceMissing;
  s.lettersFolder = WithBackslash(letters);
  std::string diphones =
      ProfileRead("TRADUTOR", "DIRDIFONES", "c:\\kirvas\\som\\difones").substr(0, kLongestSetting);
  if (!platform::DirectoryExists(diphones)) return kDiphoneVoiceMissing;
  s.diphoneFolder = WithBackslash(diphones);

  std::string base = s.diphoneFolder + s.voice;
  std::optional<std::string> data =
      platform::ReadRegularFile(platform::NativePath(base + ".DIF"), kLargestData);
  if (!data || data->empty()) return kDiphoneVoiceMissing;
  std::optional<std::vector<IndexRecord>> index = ReadIndex(base + ".IND", data->size());
  if (!index) return kDiphoneVoiceMissing;
  s.index = std::move(*index);
  s.data = std::move(*data);
  return kDiphoneReady;
}

void ReleaseVoice() {
  SynthesizerState& s = State();
  s.ready = false;
  s.index = {};
  s.buffer = {};
  s.data = {};
}

}  // namespace

int DiphoneStart() {
  SynthesizerState& s = State();
  ReleaseVoice();
  int code = OpenVoice();
  if (code == kDiphoneReady && (!LoadTranslatorRules(s.diphoneFolder + "regras.rgr") ||
                                !LoadTranslatorExceptions(s.diphoneFolder + "portug.exc"))) {
    code = kDiphoneRulesMissing;
  }
  if (code != kDiphoneReady) {
    ReleaseVoice();
    return code;
  }
  pronunciation::LoadStressedVowels();
  s.buffer.reserve(kBufferSize);
  s.buffer.assign(kWaveHeaderSize, 0);
  s.ready = true;
  return kDiphoneReady;
}

void DiphoneSetTiming(int cut, int floor, int gap) {
  SynthesizerState& s = State();
  s.cut = cut;
  s.floor = floor;
  s.gap = gap;
}

void DiphoneSpeak(std::string_view phonetic, bool punctuationAsSounds) {
  if (!State().ready) return;
  SpeakPhonetic(phonetic, punctuationAsSounds);
}

void DiphoneClose() {
  FreeTranslatorRules();
  ReleaseVoice();
}

void SetDiphoneVoice(std::string_view name) {
  State().voice = name.empty() ? kDefaultVoice : std::string(name.substr(0, kLongestVoiceName));
}

const std::string& DiphoneVoice() { return State().voice; }

void DiphoneListUnits(std::string_view phonetic, bool punctuationAsSounds,
                      const DiphoneUnitObserver& observer) {
  SynthesizerState& s = State();
  if (!s.ready) return;
  s.listing = &observer;
  SpeakPhonetic(phonetic, punctuationAsSounds);
  s.listing = nullptr;
}

void ResetDiphoneSynthesizer() { State() = SynthesizerState{}; }
