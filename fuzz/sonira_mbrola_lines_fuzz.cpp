// The synthesizer library on any phoneme lines, over a small voice made once: nothing
// crashes or hangs, and every utterance lasts exactly as long as its phonemes say, so the
// samples made are bounded by the (clamped) durations written.
//
// Input: an options byte (bit 0: missing diphones pass silently; bits 1-3 pick the size
// of the reads, bits 4-5 the output rate), then the text, cut at zero bytes into separate writes. Samples are
// read after every write and after the closing flush until none are left.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engines/sonira_mbrola/mbrola.h"
#include "engines/sonira_mbrola/phoneme_lines.h"
#include "tests/unit/engines/sonira_mbrola/sonira_mbrola_voice.h"

namespace {

// Inputs asking for more audio than this are only read, to keep each run short.
constexpr double kMostAudioMs = 12000;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void OpenVoice() {
  static const bool opened = [] {
    std::string error;
    const std::vector<uint8_t> bytes =
        sonira_mbrola::EncodeDatabase(sonira_mbrola_test::MakeVoice({"a-o"}), error);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("sonira-mbrola-fuzz-" + std::to_string(getpid()) + ".voice"))
                                 .string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const bool ok = init_MBR(const_cast<char*>(path.c_str())) >= 0;
    std::filesystem::remove(path);
    return ok;
  }();
  Check(opened);
}

// Milliseconds of sound the phoneme lines of the writes ask for, and how many utterances
// they make (each rounds its length in samples once).
struct Expected {
  double milliseconds = 0;
  int utterances = 1;
};

Expected Measure(const std::vector<std::string>& writes) {
  Expected expected;
  for (const std::string& text : writes) {
    sonira_mbrola::ForEachLine(text, [&](std::string_view line) {
      const sonira_mbrola::PhonemeLine read = sonira_mbrola::ReadPhonemeLine(line);
      if (read.kind == sonira_mbrola::LineKind::kPhoneme) expected.milliseconds += read.phoneme.milliseconds;
      if (read.kind == sonira_mbrola::LineKind::kFlush) ++expected.utterances;
    });
  }
  return expected;
}

long ReadAll(int piece) {
  static short buffer[16000];
  long total = 0;
  for (int got = read_MBR(buffer, piece); got > 0; got = read_MBR(buffer, piece)) {
    Check(got <= piece);
    total += got;
  }
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  OpenVoice();
  const uint8_t options = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::vector<std::string> writes;
  for (std::size_t from = 0; from <= text.size();) {
    const std::size_t end = std::min(text.find('\0', from), text.size());
    writes.emplace_back(text.substr(from, end - from));
    from = end + 1;
  }
  const Expected expected = Measure(writes);
  if (expected.milliseconds > kMostAudioMs) return 0;

  const int pieces[] = {1, 7, 160, 1000, 16000, 3, 333, 4096};
  const int piece = pieces[(options >> 1) & 7];
  const int rates[] = {16000, 8000, 22050, 44100};
  const int rate = rates[(options >> 4) & 3];
  reset_MBR();
  setFreq_MBR(rate);
  setNoError_MBR(options & 1);
  long total = 0;
  for (std::string& write : writes) {
    write_MBR(write.data());
    total += ReadAll(piece);
  }
  flush_MBR();
  total += ReadAll(piece);
  Check(std::abs(static_cast<double>(total) - expected.milliseconds * rate / 1000) <= expected.utterances);
  return 0;
}
