/*
 * Exercises the tools that build the sound recordings: the tables that decide which files exist,
 * the 8-bit mono WAV encoding, the tone and signal helpers, the manifest that tells generated
 * files from the user's own, and the voice. Signal tests check results by measurement rather than
 * against stored samples, using a Goertzel power estimate and an RMS over the middle half of a
 * signal. Manifest tests each run in their own fresh TestFolder. The voice test skips itself when
 * no voice can be opened.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/codepage.h"
#include "runtime/speech/spoken_numbers.h"
#include "tests/test_folder.h"
#include "tools/recordings/generator.h"
#include "tools/recordings/manifest.h"
#include "tools/recordings/signal.h"
#include "tools/recordings/tables.h"
#include "tools/recordings/tones.h"
#include "tools/recordings/voice.h"
#include "tools/recordings/wave_file.h"

namespace {

namespace fs = std::filesystem;
using platform::operator""_cp;
using namespace recordings;

// --- Tables --------------------------------------------------------------------------

std::set<std::string> ItemPaths(bool withMessages) {
  // Two messages, so tests can compare the path set with and without them; with them the set grows
  // by exactly two.
  const MessageText messages[] = {{"PZFIM", "Fim das palavras cruzadas"}, {"PZOK", "Ok"}};
  std::set<std::string> paths;
  // Collecting into a set merges exact duplicate paths; the case-folding test below catches paths
  // that differ only in letter case.
  for (const Item& item : BuildItems(messages, withMessages)) paths.insert(item.path);
  return paths;
}

TEST(RecordingTables, EveryCharacterLineNamesItsOwnByte) {
  std::set<int> bytes;
  for (const CharacterName& character : CharacterNames()) {
    // Each entry's displayed UTF-8 text must convert to exactly its own single Windows-1252 byte,
    // so a line cannot show one character while naming another.
    EXPECT_EQ(platform::Utf8ToCp1252(character.shown), std::string(1, static_cast<char>(character.byte)))
        << character.byte;
    EXPECT_FALSE(character.name.empty()) << character.byte;
    // insert().second is false when a byte is already present, which flags an entry listed twice.
    EXPECT_TRUE(bytes.insert(character.byte).second) << "twice: " << character.byte;
  }
  // Every printable ASCII byte from 32 to 126 must have a name; bytes 127 to 159 are not required.
  for (int byte = 32; byte <= 126; ++byte) EXPECT_TRUE(bytes.contains(byte)) << byte;
  // Every upper byte from 160 to 255 must have a name as well.
  for (int byte = 160; byte <= 255; ++byte) EXPECT_TRUE(bytes.contains(byte)) << byte;
  // Phonetic names are checked only for the byte round trip, not for coverage or duplicates.
  for (const CharacterName& letter : PhoneticNames()) {
    EXPECT_EQ(platform::Utf8ToCp1252(letter.shown), std::string(1, static_cast<char>(letter.byte)));
  }
}

TEST(RecordingTables, EveryWordTheRuntimeSaysHasARecording) {
  const std::set<std::string> paths = ItemPaths(false);
  // A word w counts as recorded only if kLettersFolder + w + ".wav" is among the built paths.
  const auto has = [&](const std::string& name) {
    return paths.contains(std::string(kLettersFolder) + name + ".wav");
  };
  // These values reach past the exhaustive 0 to 999 loop into thousands, millions, billions and
  // beyond, so every scale word the runtime can produce is tried.
  const long long kNumbers[] = {0,
                                1,
                                2,
                                16,
                                17,
                                100,
                                105,
                                999,
                                1001,
                                1'234'567,
                                2'000'000,
                                17'016'016,
                                999'999'999,
                                1'001'000'000,
                                2'345'678'901'234LL};
  // Every number below 1000 is tried, since its words also appear inside larger numbers.
  for (long long number = 0; number < 1000; ++number) {
    std::istringstream words(NumberWords(number));
    // NumberWords gives space-separated words; each one is mapped to its recording name and must
    // exist.
    for (std::string word; words >> word;)
      EXPECT_TRUE(has(WordRecordingName(word))) << number << ": " << word;
  }
  for (long long number : kNumbers) {
    std::istringstream words(NumberWords(number));
    for (std::string word; words >> word;)
      EXPECT_TRUE(has(WordRecordingName(word))) << number << ": " << word;
  }
  // Names the runtime speaks outside number speech, checked exactly as written.
  for (const char* name :
       {"_uma",     "_duas",   "_hora",   "_horas",  "_minuto",  "_minutos", "_segundo", "_segunds",
        "_primeir", "_de",     "_e",      "_zero",   "_MENOS",   "_Domingo", "_Segunda", "_Terca",
        "_Quarta",  "_Quinta", "_Sexta",  "_Sabado", "_Janeiro", "_Feverei", "_Marco",   "_Abril",
        "_Maio",    "_Junho",  "_Julho",  "_Agosto", "_Setembr", "_Outubro", "_Novembr", "_Dezembr",
        "_DEL",     "_CPOAPA", "_APFCPO", "_APICPO", "_FALACI",  "_FALDLG",  "_VELOC",   "_FON65",
        "_FON122",  "_FON231", "_65",     "_255",    "dtmf_0",   "dtmf_9",   "dtmf_X",   "dtmf_#"}) {
    EXPECT_TRUE(has(name)) << name;
  }
  // The win and chime sounds are built under their own folder, not the letters folder.
  EXPECT_TRUE(paths.contains("windows/media/tada.wav"));
  EXPECT_TRUE(paths.contains("windows/media/chimes.wav"));
}

TEST(RecordingTables, PathsDifferEvenWithoutLetterCaseAndMessagesAreOptional) {
  std::set<std::string> folded;
  const std::set<std::string> paths = ItemPaths(true);
  // path is taken by value, so lowercasing it leaves the set unchanged.
  for (std::string path : paths) {
    std::transform(path.begin(), path.end(), path.begin(), [](unsigned char c) { return std::tolower(c); });
    // Two paths that are equal after lowercasing would collide on a case-insensitive file system,
    // so each folded path must be new.
    EXPECT_TRUE(folded.insert(path).second) << path;
  }
  EXPECT_TRUE(paths.contains("kirvas/som/quadrilo/PZFIM.wav"));
  const std::set<std::string> withoutMessages = ItemPaths(false);
  // Turning messages on adds exactly the two message files and nothing else.
  EXPECT_EQ(paths.size(), withoutMessages.size() + 2);
  EXPECT_FALSE(withoutMessages.contains("kirvas/som/quadrilo/PZFIM.wav"));
}

TEST(RecordingTables, MessagesAreRewordedForTheVoice) {
  const struct {
    std::string_view text;  // Windows-1252
    std::string_view spoken;
  } kCases[] = {
      {"J - jogar", "J, jogar"},
      {"F3    - verifica se há erros"_cp, "F3, verifica se há erros"},
      {"CTLF2 - salva com outro nome", "control F2, salva com outro nome"},
      {"Control setas - le trecho", "Control setas, lê trecho"},
      {"Ele lê a legenda"_cp, "Ele lê a legenda"},
      {"Fim das palavras cruzadas", "Fim das palavras cruzadas"},
  };
  // Inputs marked _cp are converted to Windows-1252, while expected outputs stay as written. A key
  // followed by a dash becomes the key and a comma, CTL becomes "control", "le" gains its accent,
  // and text with no key pattern passes through unchanged.
  for (const auto& c : kCases) EXPECT_EQ(SpeakableMessage(c.text), c.spoken);
}

// --- WAV files -----------------------------------------------------------------------

uint32_t Little(const std::vector<uint8_t>& bytes, std::size_t at, int size) {
  uint32_t value = 0;
  // Reads size bytes at offset at as little-endian, starting with the most significant byte and
  // shifting left; the bytes 0x10 0x27 give 0x2710, which is 10000.
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

// The format fields and sample bytes that ParseWave pulls from a WAV file.
struct ParsedWave {
  uint32_t rate = 0, channels = 0, bits = 0, byteRate = 0, blockAlign = 0;
  std::vector<uint8_t> samples;
};

// Reads a canonical PCM WAV file, failing the test on anything not canonical.
ParsedWave ParseWave(const std::vector<uint8_t>& file) {
  ParsedWave wave;
  EXPECT_GE(file.size(), kWaveHeaderSize);
  // Stops early so the fixed offsets below never read past a short file.
  if (file.size() < kWaveHeaderSize) return wave;
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
  // The RIFF size counts every byte after the first 8.
  EXPECT_EQ(Little(file, 4, 4), file.size() - 8);
  EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 16), "WAVEfmt ");
  // The fmt chunk must be exactly 16 bytes long, and format tag 1 means plain PCM.
  EXPECT_EQ(Little(file, 16, 4), 16u);
  EXPECT_EQ(Little(file, 20, 2), 1u);
  wave.channels = Little(file, 22, 2);
  wave.rate = Little(file, 24, 4);
  wave.byteRate = Little(file, 28, 4);
  wave.blockAlign = Little(file, 32, 2);
  wave.bits = Little(file, 34, 2);
  EXPECT_EQ(std::string(file.begin() + 36, file.begin() + 40), "data");
  const uint32_t dataSize = Little(file, 40, 4);
  // An odd data length needs one pad byte after the data, so 3 samples take 4 bytes after the
  // header.
  EXPECT_EQ(file.size(), kWaveHeaderSize + dataSize + (dataSize & 1)) << "data length and pad byte";
  // The min stops a data size larger than the file from reading past its end.
  wave.samples.assign(file.begin() + 44,
                      file.begin() + 44 + std::min<std::size_t>(dataSize, file.size() - 44));
  return wave;
}

TEST(WaveFile, HeaderRoundTripsForEveryLength) {
  // Lengths cover zero, odd and even padding, and the 8-bit and 16-bit boundaries.
  for (std::size_t length : {0u, 1u, 2u, 3u, 255u, 256u, 1001u, 65535u, 65536u}) {
    std::vector<uint8_t> samples(length);
    // i*7+3 makes neighbouring bytes differ, so shifted or swapped samples fail the comparison.
    for (std::size_t i = 0; i < length; ++i) samples[i] = static_cast<uint8_t>(i * 7 + 3);
    const ParsedWave wave = ParseWave(EncodeWave(samples));
    // Mono 8-bit at 11025 Hz means the byte rate equals the sample rate and each block is one
    // byte.
    EXPECT_EQ(wave.rate, 11025u) << length;
    EXPECT_EQ(wave.channels, 1u);
    EXPECT_EQ(wave.bits, 8u);
    EXPECT_EQ(wave.byteRate, 11025u);
    EXPECT_EQ(wave.blockAlign, 1u);
    EXPECT_EQ(wave.samples, samples) << length;
  }
}

// --- Signals and tones ---------------------------------------------------------------

// The power of one frequency in the signal (Goertzel), normalised by length.
double PowerAt(const Signal& signal, int rate, double frequency) {
  // The Goertzel recurrence is s[n] = x[n] + 2cos(w)s[n-1] - s[n-2], with w = 2*pi*f/rate; at 697
  // Hz and 11025 Hz, w is about 0.397.
  const double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
  double previous = 0.0, beforePrevious = 0.0;
  for (double sample : signal) {
    const double current = sample + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
  }
  // The squared magnitude at the frequency, taken from the last two states.
  const double power =
      previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
  // Dividing by the length squared makes tones of different lengths comparable; a sine of
  // amplitude A lands near A*A/4.
  return power / static_cast<double>(signal.size() * signal.size());
}

TEST(Tones, EachTelephoneKeyIsItsRowAndColumnPair) {
  // The keypad's row frequencies, then its column frequencies, in Hz.
  const double kRows[] = {697, 770, 852, 941};
  const double kColumns[] = {1209, 1336, 1477, 1633};
  const struct {
    char key;
    double low, high;
  } kCases[] = {{'1', 697, 1209}, {'5', 770, 1336}, {'9', 852, 1477},
                {'*', 941, 1209}, {'0', 941, 1336}, {'#', 941, 1477}};
  for (const auto& c : kCases) {
    const auto pair = DtmfFrequencies(c.key);
    // ASSERT ends the test before an empty result is dereferenced.
    ASSERT_TRUE(pair) << c.key;
    EXPECT_EQ(pair->low, c.low);
    EXPECT_EQ(pair->high, c.high);
  }
  // A character that is not on the keypad has no frequency pair and produces an empty tone.
  EXPECT_FALSE(DtmfFrequencies('x'));
  EXPECT_TRUE(DtmfTone('x', kOutputRate).empty());

  for (const DialKey& key : DialKeys()) {
    const Signal tone = DtmfTone(key.key, kOutputRate);
    // Each key tone lasts 120 ms, give or take 2 ms.
    EXPECT_NEAR(static_cast<double>(tone.size()) / kOutputRate, 0.120, 0.002);
    const auto pair = DtmfFrequencies(key.key);
    const double low = PowerAt(tone, kOutputRate, pair->low);
    const double high = PowerAt(tone, kOutputRate, pair->high);
    // Each of the key's two frequencies must carry more than 50 times the power of every one of
    // the other six keypad frequencies.
    for (const double* table : {kRows, kColumns}) {
      for (int i = 0; i < 4; ++i) {
        if (table[i] == pair->low || table[i] == pair->high) continue;
        EXPECT_GT(low, 50 * PowerAt(tone, kOutputRate, table[i])) << key.key << " against " << table[i];
        EXPECT_GT(high, 50 * PowerAt(tone, kOutputRate, table[i])) << key.key << " against " << table[i];
      }
    }
    // No sample may go past full scale.
    EXPECT_LE(Peak(tone), 1.0);
  }
}

TEST(Tones, WinAndChimeSoundsAreShortLoudAndUnclipped) {
  for (const Signal& sound : {Tada(kOutputRate), Chimes(kOutputRate)}) {
    // Each sound lasts between half a second and two seconds at the output rate.
    EXPECT_GT(sound.size(), static_cast<std::size_t>(kOutputRate / 2));
    EXPECT_LT(sound.size(), static_cast<std::size_t>(2 * kOutputRate));
    EXPECT_GT(Peak(sound), 0.5);
    EXPECT_LE(Peak(sound), 1.0);
    // The last sample returns to zero, so playback ends without a click.
    EXPECT_NEAR(sound.back(), 0.0, 1e-9);
  }
}

Signal Sine(double frequency, int rate, double seconds, double amplitude) {
  // The sample count is seconds*rate, truncated; 0.5 s at 22050 Hz gives 11025 samples.
  Signal signal(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < signal.size(); ++i) {
    signal[i] = amplitude * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
  }
  return signal;
}

// The RMS away from the ends, where the filter has only part of its input.
double MiddleRms(const Signal& signal) {
  // Drops a quarter of the samples at each end and measures the middle half.
  const std::size_t quarter = signal.size() / 4;
  return Rms(Signal(signal.begin() + static_cast<long>(quarter), signal.end() - static_cast<long>(quarter)));
}

TEST(Resample, KeepsSpeechFrequenciesAndRemovesWhatWouldFoldBack) {
  // Halving the rate keeps 0.5 s at about 5512 samples, and a 1 kHz sine of amplitude 0.5 keeps an
  // RMS of about 0.354.
  const Signal low = Resample(Sine(1000, 22050, 0.5, 0.5), 22050, 11025);
  EXPECT_NEAR(static_cast<double>(low.size()), 0.5 * 11025, 1.0);
  EXPECT_NEAR(MiddleRms(low), 0.5 / std::sqrt(2.0), 0.005);
  // Power at 2 kHz must be more than a thousand times below the power at 1 kHz.
  EXPECT_GT(PowerAt(low, 11025, 1000), 1000 * PowerAt(low, 11025, 2000));

  // 7 kHz lies above the new 5512.5 Hz Nyquist limit. It must be filtered below 0.3% of its RMS
  // rather than alias to 11025 - 7000 = 4025 Hz.
  const Signal high = Resample(Sine(7000, 22050, 0.5, 0.5), 22050, 11025);
  EXPECT_LT(MiddleRms(high), 0.5 / std::sqrt(2.0) * 0.003) << "7 kHz would fold back to 4025 Hz";
}

TEST(Signals, TrimmingKeepsTheSoundWithShortMarginsAndLevelsNeverClip) {
  Signal signal(11025, 0.0);
  const Signal tone = Sine(440, 11025, 0.2, 0.5);
  // A 0.2 s tone of 2205 samples, placed 3000 samples into one second of silence.
  std::copy(tone.begin(), tone.end(), signal.begin() + 3000);
  const Signal trimmed = TrimSilence(signal, 11025);
  EXPECT_GE(trimmed.size(), tone.size());
  // The margins left around the sound must total less than 551 samples, which is 50 ms.
  EXPECT_LT(trimmed.size(), tone.size() + 11025 / 20);
  // Input that is entirely silent trims to nothing.
  EXPECT_TRUE(TrimSilence(Signal(1000, 0.0), 11025).empty());

  Signal loud = Sine(440, 11025, 0.1, 0.9);
  loud[10] = 3.0;
  // Despite the spike at 3.0, the peak after Normalise must be exactly 0.9.
  Normalise(loud, 0.9, 0.5);
  EXPECT_NEAR(Peak(loud), 0.9, 1e-9);
  // Conversion clamps out-of-range values: -1 and below give 1, 0 gives 128, and 1 and above give
  // 255.
  const std::vector<uint8_t> bytes = ToUnsigned8({-2.0, -1.0, 0.0, 1.0, 2.0});
  EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 1, 128, 255, 255}));
}

// --- Manifest ------------------------------------------------------------------------

class ManifestTest : public ::testing::Test {
 protected:
  static std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
  void Put(const std::string& relative, std::string_view text) {
    // An ASSERT inside a helper only returns from the helper; the calling test carries on.
    ASSERT_TRUE(WriteFileAtomically(root_ / relative, Bytes(text)));
  }
  std::string Get(const std::string& relative) {
    const auto bytes = ReadWholeFile(root_ / relative);
    // A missing file reads as "<missing>", so the comparison shows the absence directly.
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
  }

  TestFolder folder_;
  // Members are initialised in declaration order, so folder_ already exists here; swapping the two
  // declarations would read folder_ before it is constructed.
  fs::path root_ = folder_.path();
};

TEST_F(ManifestTest, WritesMissingAndOwnFilesButNeverTheUsers) {
  Manifest previous;
  Put("a/generated.wav", "old sound");
  previous.files["a/generated.wav"] = EntryOf(Bytes("old sound"));
  Put("a/changed.wav", "the user's recording");
  previous.files["a/changed.wav"] = EntryOf(Bytes("old sound"));
  Put("a/users.wav", "never generated");
  Put("a/current.wav", "new sound");

  Manifest next;
  // A missing file is written. A file that still matches its old manifest entry is replaced. A
  // file that differs from its entry, or that was never recorded, is kept as the user's. A file
  // already equal to the new bytes is left alone.
  EXPECT_EQ(PlaceFile(root_, "a/missing.wav", Bytes("new sound"), previous, next), Placement::kWritten);
  EXPECT_EQ(PlaceFile(root_, "a/generated.wav", Bytes("new sound"), previous, next), Placement::kWritten);
  EXPECT_EQ(PlaceFile(root_, "a/changed.wav", Bytes("new sound"), previous, next), Placement::kKeptUsers);
  EXPECT_EQ(PlaceFile(root_, "a/users.wav", Bytes("new sound"), previous, next), Placement::kKeptUsers);
  EXPECT_EQ(PlaceFile(root_, "a/current.wav", Bytes("new sound"), previous, next),
            Placement::kAlreadyCurrent);

  EXPECT_EQ(Get("a/missing.wav"), "new sound");
  EXPECT_EQ(Get("a/generated.wav"), "new sound");
  EXPECT_EQ(Get("a/changed.wav"), "the user's recording");
  EXPECT_EQ(Get("a/users.wav"), "never generated");
  // Only written and already-current files enter the next manifest; files kept for the user are
  // left out of it.
  const std::set<std::string> recorded = [&] {
    std::set<std::string> paths;
    for (const auto& [path, entry] : next.files) paths.insert(path);
    return paths;
  }();
  EXPECT_EQ(recorded, (std::set<std::string>{"a/missing.wav", "a/generated.wav", "a/current.wav"}));
}

TEST_F(ManifestTest, RemovesOnlyUnchangedGeneratedFiles) {
  Manifest previous;
  Put("m/PZFIM.wav", "generated");
  previous.files["m/PZFIM.wav"] = EntryOf(Bytes("generated"));
  Put("m/PZOK.wav", "the user's own");
  previous.files["m/PZOK.wav"] = EntryOf(Bytes("generated"));
  // A file is removed only while it still matches its manifest entry; a changed file is kept, and
  // an unrecorded path reports kAbsent.
  EXPECT_EQ(RemoveGenerated(root_, "m/PZFIM.wav", previous), Removal::kRemoved);
  EXPECT_EQ(RemoveGenerated(root_, "m/PZOK.wav", previous), Removal::kKeptUsers);
  EXPECT_EQ(RemoveGenerated(root_, "m/PZNONE.wav", previous), Removal::kAbsent);
  EXPECT_FALSE(fs::exists(root_ / "m/PZFIM.wav"));
  EXPECT_EQ(Get("m/PZOK.wav"), "the user's own");
}

TEST_F(ManifestTest, RoundTripsThroughItsFileAndSurvivesDamage) {
  Manifest manifest;
  manifest.stamp = "0123456789abcdef";
  // A full 64-bit second field and zero fields test the extremes of the text form.
  manifest.files["kirvas/som/letras/_65.wav"] = {1928, 0xfedcba9876543210ULL};
  manifest.files["kirvas/som/letras/dtmf_#.wav"] = {0, 1};
  ASSERT_TRUE(WriteManifest(root_ / kManifestName, manifest));
  const Manifest read = ReadManifest(root_ / kManifestName);
  EXPECT_EQ(read.stamp, manifest.stamp);
  EXPECT_EQ(read.files, manifest.files);

  // Each line is judged on its own: a line without three fields and a line with non-hex "zz" are
  // dropped, while "7 00000000000000ff b.wav" yields {7, 255}.
  Put("damaged", "stamp 42\nnot a line\n12 zz a.wav\n7 00000000000000ff b.wav\n");
  const Manifest damaged = ReadManifest(root_ / "damaged");
  EXPECT_EQ(damaged.stamp, "42");
  EXPECT_EQ(damaged.files, (std::map<std::string, ManifestEntry>{{"b.wav", {7, 255}}}));
  // A missing manifest reads as empty rather than failing.
  EXPECT_TRUE(ReadManifest(root_ / "absent").files.empty());
}

TEST(Stamp, ChangesWithEveryInput) {
  const MessageText messages[] = {{"PZOK", "Ok"}};
  const std::vector<Item> all = BuildItems(messages, true);
  const std::vector<Item> fewer = BuildItems(messages, false);
  // Equal inputs give an equal stamp, while changing the item list or the version string changes
  // it.
  EXPECT_EQ(Stamp(all, "1.51"), Stamp(all, "1.51"));
  EXPECT_NE(Stamp(all, "1.51"), Stamp(fewer, "1.51"));
  EXPECT_NE(Stamp(all, "1.51"), Stamp(all, "1.52"));
}

// --- The voice -----------------------------------------------------------------------

TEST(Voice, OneShortWordBecomesATightUnclippedRecording) {
  std::string problem;
  // Open returns null and fills problem when no voice is available, and the test then skips
  // instead of failing.
  const std::unique_ptr<Voice> voice = Voice::Open(problem);
  if (!voice) GTEST_SKIP() << problem;
  // FinishSpeech is given the voice's own rate and must produce an 11025 Hz file whatever that
  // rate is.
  const ParsedWave wave = ParseWave(FinishSpeech(voice->Say("casa", 175), voice->sampleRate()));
  EXPECT_EQ(wave.rate, 11025u);
  const double seconds = static_cast<double>(wave.samples.size()) / 11025;
  EXPECT_GT(seconds, 0.2);
  EXPECT_LT(seconds, 0.8);
  const auto [low, high] = std::minmax_element(wave.samples.begin(), wave.samples.end());
  // Unsigned 8-bit silence sits at 128, so a spread above 100 means audible sound, and staying
  // inside 1..254 means nothing clipped.
  EXPECT_GT(*high - *low, 100) << "not silent";
  EXPECT_GT(*low, 0);
  EXPECT_LT(*high, 255);
  EXPECT_NEAR(wave.samples.front(), 128, 2) << "starts without a click";
  EXPECT_NEAR(wave.samples.back(), 128, 2) << "ends without a click";
}

}  // namespace
