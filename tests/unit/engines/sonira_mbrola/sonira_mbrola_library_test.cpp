// The built library, opened as the Orfea voice opens it.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engines/sonira_mbrola/diphone_database.h"
#include "sonira_mbrola_voice.h"
#include "tests/test_folder.h"

namespace {

using sonira_mbrola_test::kRate;
using sonira_mbrola_test::MakeVoice;

// The exact set of 23 symbol names the built library must export. The first test compares it
// whole, so adding or dropping any export needs a matching change here.
const std::set<std::string> kInterface = {
    "init_MBR",           "init_rename_MBR", "write_MBR",           "flush_MBR",     "read_MBR",
    "readtype_MBR",       "close_MBR",       "reset_MBR",           "lastError_MBR", "lastErrorStr_MBR",
    "setNoError_MBR",     "getNoError_MBR",  "setFreq_MBR",         "getFreq_MBR",   "setVolumeRatio_MBR",
    "getVolumeRatio_MBR", "getVersion_MBR",  "getDatabaseInfo_MBR", "setParser_MBR", "init_Phone",
    "reset_Phone",        "close_Phone",     "appendf0_Phone"};

// The names of the functions and data a shared object defines for others to use.
std::set<std::string> ExportedNames(const std::string& path) {
  // The whole file is read into memory. A path that cannot be opened gives no bytes, so the size
  // check below returns an empty set and the export test fails.
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::set<std::string> names;
  if (bytes.size() < sizeof(Elf64_Ehdr)) return names;
  Elf64_Ehdr header;
  std::memcpy(&header, bytes.data(), sizeof header);
  // Section headers are copied one by one from the header's e_shoff offset, one for each of
  // e_shnum. memcpy is used so the vector's entries are aligned whatever the file's layout.
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (std::size_t i = 0; i < sections.size(); ++i)
    std::memcpy(&sections[i], bytes.data() + header.e_shoff + i * sizeof(Elf64_Shdr), sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& section : sections) {
    // Only the dynamic symbol table matters, because it is what dlopen and dlsym search.
    if (section.sh_type != SHT_DYNSYM) continue;
    // The dynsym section's sh_link is the index of its string table, and each symbol's st_name is
    // a byte offset into it.
    const char* strings = bytes.data() + sections[section.sh_link].sh_offset;
    for (std::size_t at = section.sh_offset; at < section.sh_offset + section.sh_size;
         at += sizeof(Elf64_Sym)) {
      Elf64_Sym symbol;
      std::memcpy(&symbol, bytes.data() + at, sizeof symbol);
      const unsigned binding = ELF64_ST_BIND(symbol.st_info);
      // Undefined symbols are what the library imports, not what it offers, and entry zero has no
      // name. Local symbols are invisible to other objects, so only defined, named, global or weak
      // ones count.
      if (symbol.st_shndx != SHN_UNDEF && symbol.st_name != 0 &&
          (binding == STB_GLOBAL || binding == STB_WEAK))
        names.insert(strings + symbol.st_name);
    }
  }
  return names;
}

// The library and voice file are set up once per suite in static members. The function pointers
// are looked up again for each test.
class SoniraMbrolaLibraryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // mid-test. RTLD_LOCAL keeps the library's symbols out of the global namespace.
    library_ = dlopen(SONIRA_MBROLA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    std::string error;
    // The voice is built without the a-o unit, which AMissingDiphoneIsAnErrorUnlessToldOtherwise
    // depends on. The temporary ofstream below is closed at the end of its statement, so the file
    // is complete before any init reads it.
    const std::vector<uint8_t> bytes = sonira_mbrola::EncodeDatabase(MakeVoice({"a-o"}), error);
    folder_ = std::make_unique<TestFolder>();
    voicePath_ = (*folder_ / "voice").string();
    std::ofstream(voicePath_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The library keeps its state between tests. close, setNoError(0) and setVolume(1) undo any
  // voice left open, error suppression or loud volume from an earlier test.
  void SetUp() override {
    Find(init, "init_MBR");
    Find(initRename, "init_rename_MBR");
    Find(write, "write_MBR");
    Find(flush, "flush_MBR");
    Find(read, "read_MBR");
    Find(readType, "readtype_MBR");
    Find(close, "close_MBR");
    Find(reset, "reset_MBR");
    Find(lastError, "lastError_MBR");
    Find(lastErrorText, "lastErrorStr_MBR");
    Find(setNoError, "setNoError_MBR");
    Find(getFreq, "getFreq_MBR");
    Find(setFreq, "setFreq_MBR");
    Find(setVolume, "setVolumeRatio_MBR");
    Find(version, "getVersion_MBR");
    Find(databaseInfo, "getDatabaseInfo_MBR");
    close();
    setNoError(0);
    setVolume(1);
  }

  void TearDown() override { close(); }

  // Function is deduced from the member pointer, so each dlsym result is cast to the signature
  // declared for it below.
  template <typename Function>
  void Find(Function*& function, const char* name) {
    function = reinterpret_cast<Function*>(dlsym(library_, name));
    ASSERT_NE(function, nullptr) << name;
  }

  int Open() { return init(voicePath_.data()); }

  // lines is taken by value so that data() gives the writable char* that write_MBR's signature
  // asks for.
  int Write(std::string lines) { return write(lines.data()); }

  std::vector<short> ReadAll() {
    std::vector<short> all;
    // Room for 16000 samples, one second at 16 samples per millisecond. The loop ends when read
    // returns zero or a negative value.
    short buffer[16000];
    for (int got = read(buffer, 16000); got > 0; got = read(buffer, 16000))
      all.insert(all.end(), buffer, buffer + got);
    return all;
  }

  // As the Orfea voice speaks: a line at a time with CR LF, reading after each.
  std::vector<short> Speak(const std::vector<std::string>& lines) {
    std::vector<short> all;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      Write(lines[i] + "\r\n");
      if (i + 1 == lines.size()) flush();
      const std::vector<short> got = ReadAll();
      all.insert(all.end(), got.begin(), got.end());
    }
    return all;
  }

  std::string ErrorText() {
    char text[200];
    // This relies on lastErrorStr_MBR to terminate the text within the 200 bytes it is given.
    lastErrorText(text, sizeof text);
    return text;
  }

  static void TearDownTestSuite() { folder_.reset(); }

  static inline void* library_ = nullptr;
  static inline std::unique_ptr<TestFolder> folder_;
  static inline std::string voicePath_;
  // Each signature follows the exported C interface, where string arguments are plain char*.
  int (*init)(char*) = nullptr;
  int (*initRename)(char*, char*, char*) = nullptr;
  int (*write)(char*) = nullptr;
  int (*flush)() = nullptr;
  int (*read)(short*, int) = nullptr;
  int (*readType)(char*, int, int) = nullptr;
  void (*close)() = nullptr;
  void (*reset)() = nullptr;
  int (*lastError)() = nullptr;
  int (*lastErrorText)(char*, int) = nullptr;
  void (*setNoError)(int) = nullptr;
  int (*getFreq)() = nullptr;
  void (*setFreq)(int) = nullptr;
  void (*setVolume)(float) = nullptr;
  void (*version)(char*, int) = nullptr;
  int (*databaseInfo)(char*, int, int) = nullptr;
};

TEST_F(SoniraMbrolaLibraryTest, ExportsTheInterfaceAndNothingElse) {
  // Any extra exported symbol, such as a leaked C++ helper, makes the sets differ.
  EXPECT_EQ(ExportedNames(SONIRA_MBROLA_LIBRARY), kInterface);
}

TEST_F(SoniraMbrolaLibraryTest, AVoiceThatCannotBeUsedIsRefused) {
  std::string garbage(4096, '\x5a');
  std::string error;
  // Half the bytes of a complete encoded voice stand for a file that was cut short.
  std::vector<uint8_t> whole = sonira_mbrola::EncodeDatabase(MakeVoice(), error);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a voice", garbage},
      {"cut short",
       std::string(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 2))},
  };
  const std::string path = (*folder_ / "bad.voice").string();
  for (const auto& c : cases) {
    // trunc makes each case replace the last one's bytes in the same file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_LT(init(const_cast<char*>(path.c_str())), 0) << c.what;
    EXPECT_NE(lastError(), 0) << c.what;
  }
  EXPECT_LT(init(const_cast<char*>("/nonexistent/voice")), 0);
  // A folder path must be refused just like a missing file.
  EXPECT_LT(init(const_cast<char*>(folder_->path().c_str())), 0) << "a folder";
  EXPECT_LT(init(nullptr), 0);
  EXPECT_LT(initRename(voicePath_.data(), const_cast<char*>("a"), nullptr), 0)
      << "a rename without its new name";
}

// SetUp has closed any voice, so every call here runs with none open. Writing fails and sets an
// error, the rate reads 0, and reset clears the error.
TEST_F(SoniraMbrolaLibraryTest, CallsWithoutAVoiceFailCleanly) {
  short samples[10];
  char bytes[10];
  EXPECT_LT(Write("a 100\r\n"), 0);
  EXPECT_NE(lastError(), 0);
  EXPECT_LT(flush(), 0);
  EXPECT_LE(read(samples, 10), 0);
  EXPECT_LE(readType(bytes, 10, 0), 0);
  EXPECT_EQ(databaseInfo(bytes, 10, 0), 0);
  EXPECT_EQ(getFreq(), 0);
  reset();
  EXPECT_EQ(lastError(), 0);
  EXPECT_EQ(lastErrorText(nullptr, 0), 0);
  close();
  char text[5];
  // A 5-byte buffer holds four characters and the terminator, so the version text must be cut to
  // fit, not overrun.
  version(text, sizeof text);
  EXPECT_STREQ(text, "soni");
  char whole[40];
  version(whole, sizeof whole);
  EXPECT_STREQ(whole, "sonira-mbrola 1.0");
  // Phonemes built by hand: absent ones are ignored, and a phoneme takes its pitch points.
  void* (*initPhone)(char*, float) = nullptr;
  void (*appendPitch)(void*, float, float) = nullptr;
  void (*resetPhone)(void*) = nullptr;
  void (*closePhone)(void*) = nullptr;
  Find(initPhone, "init_Phone");
  Find(appendPitch, "appendf0_Phone");
  Find(resetPhone, "reset_Phone");
  Find(closePhone, "close_Phone");
  // A null name gives no phone, and each later call must accept a null handle without effect.
  EXPECT_EQ(initPhone(nullptr, 100), nullptr);
  appendPitch(nullptr, 50, 100);
  resetPhone(nullptr);
  closePhone(nullptr);
  void* phone = initPhone(const_cast<char*>("a"), 100);
  ASSERT_NE(phone, nullptr);
  // 1000 pitch points with positions cycling through 0 to 99, all at 120 Hz, must be taken without
  // failure.
  for (int i = 0; i < 1000; ++i) appendPitch(phone, static_cast<float>(i % 100), 120);
  resetPhone(phone);
  closePhone(phone);
}

TEST_F(SoniraMbrolaLibraryTest, SpeaksLinesWrittenOneByOneOrTogether) {
  ASSERT_EQ(Open(), 0);
  EXPECT_EQ(getFreq(), static_cast<int>(kRate));
  // Durations add up to 50+80+55.5+120+90+70+50 = 515.5 ms, so one-by-one speaking gives 8248
  // samples, give or take one.
  const std::vector<std::string> lines = {"_ 50", "a 80 50 110", "m 55.5", "e 120 20 120 80 100",
                                          "s 90", "i 70",        "_ 50"};
  const std::vector<short> oneByOne = Speak(lines);
  EXPECT_EQ(lastError(), 0) << ErrorText();
  EXPECT_NEAR(static_cast<double>(oneByOne.size()), 515.5 * 16, 1.0);
  // The same lines sent at once, with a comment line first and bare LF endings, end in "#" with no
  // line end. That last line must still flush, giving identical samples.
  std::string together = "; a comment line\r\n";
  for (const std::string& line : lines) together += line + "\n";
  reset();
  EXPECT_GE(Write(together + "#"), 0);
  EXPECT_EQ(ReadAll(), oneByOne);
}

TEST_F(SoniraMbrolaLibraryTest, AMissingDiphoneIsAnErrorUnlessToldOtherwise) {
  ASSERT_EQ(Open(), 0);
  // a-o is missing from this voice, so it becomes silence and the length stays 400 ms, that is
  // 6400 samples. With setNoError(1) the samples are the same but no error is set.
  const std::vector<std::string> lines = {"_ 50", "a 100", "o 100", "e 100", "_ 50"};
  const std::vector<short> reported = Speak(lines);
  EXPECT_NE(lastError(), 0);
  EXPECT_NE(ErrorText().find("a-o"), std::string::npos) << ErrorText();
  EXPECT_EQ(reported.size(), 16u * 400) << "the rest is still spoken";
  reset();
  EXPECT_EQ(lastError(), 0);
  setNoError(1);
  EXPECT_EQ(Speak(lines), reported);
  EXPECT_EQ(lastError(), 0);
}

TEST_F(SoniraMbrolaLibraryTest, ABadLineIsDroppedAndTheOthersSpoken) {
  ASSERT_EQ(Open(), 0);
  // The e -20 line is refused and write returns negative, but a and i are still spoken: 200 ms, or
  // 3200 samples.
  EXPECT_LT(Write("a 100\r\ne -20\r\ni 100\r\n#\r\n"), 0);
  EXPECT_NE(lastError(), 0);
  EXPECT_NE(ErrorText().find("e -20"), std::string::npos) << ErrorText();
  EXPECT_EQ(ReadAll().size(), 16u * 200);
}

TEST_F(SoniraMbrolaLibraryTest, ResetDropsWhatWasNotRead) {
  ASSERT_EQ(Open(), 0);
  // 1000 ms is queued, and only 100 samples are read before reset discards the rest. A following o
  // 100 gives exactly 1600 samples.
  Write("a 500 50 100\r\ne 500\r\n#\r\n");
  short some[100];
  EXPECT_EQ(read(some, 100), 100);
  reset();
  EXPECT_TRUE(ReadAll().empty());
  EXPECT_EQ(Speak({"o 100"}).size(), 1600u);
}

TEST_F(SoniraMbrolaLibraryTest, RenamedAndClonedPhonemesAreSpoken) {
  // The second argument renames a to x, and the third gives e a second name, y. Afterwards a is no
  // longer known, while e still is.
  ASSERT_EQ(initRename(voicePath_.data(), const_cast<char*>("a x"), const_cast<char*>("e y")), 0);
  setNoError(0);
  Speak({"x 50", "y 50", "e 50"});
  EXPECT_EQ(lastError(), 0) << ErrorText();
  Speak({"a 50"});
  EXPECT_NE(lastError(), 0) << "a was renamed";
}

TEST_F(SoniraMbrolaLibraryTest, SamplesComeInEveryFormat) {
  ASSERT_EQ(Open(), 0);
  setVolume(16);  // loud enough to reach both ends of the scale
  const std::vector<std::string> utterance = {"_ 10", "a 300", "_ 10"};
  const std::vector<short> linear = Speak(utterance);
  const struct {
    int type;
    int width;
    unsigned silence;
    unsigned lowest;
    unsigned highest;
  } cases[] = {{1, 1, 0xFF, 0x00, 0x80}, {2, 1, 0xD5, 0x2A, 0xAA}, {3, 1, 0x80, 0x00, 0xFF}, {0, 2, 0, 0, 0}};
  for (const auto& c : cases) {
    reset();
    std::string all;
    for (std::size_t i = 0; i < utterance.size(); ++i) {
      Write(utterance[i] + "\r\n");
      if (i + 1 == utterance.size()) flush();
      // Room for 333 samples at up to two bytes each.
      char buffer[2 * 333];
      for (int got = readType(buffer, 333, c.type); got > 0; got = readType(buffer, 333, c.type))
        all.append(buffer, static_cast<std::size_t>(got * c.width));
    }
    // Every format yields the same number of samples, so its byte count is that number times its
    // width.
    ASSERT_EQ(all.size(), linear.size() * c.width) << c.type;
    if (c.width == 2) {
      EXPECT_EQ(std::memcmp(all.data(), linear.data(), all.size()), 0);
      continue;
    }
    for (std::size_t i = 0; i < linear.size(); ++i) {
      const auto code = static_cast<unsigned char>(all[i]);
      const unsigned expected = linear[i] == 0 ? c.silence : linear[i] == 32767 ? c.highest : c.lowest;
      // Only silent and fully clipped samples are checked, since the codes for samples in between
      // are not pinned here.
      if (linear[i] == 0 || linear[i] == 32767 || linear[i] == -32768) {
        EXPECT_EQ(code, expected) << "format " << c.type << ", sample " << linear[i];
      }
    }
  }
  // Format 7 is unknown and must fail even before the null buffer is touched.
  EXPECT_LT(readType(nullptr, 10, 7), 0) << "an unknown format";
}

TEST_F(SoniraMbrolaLibraryTest, SamplesComeAtTheRateAskedFor) {
  ASSERT_EQ(Open(), 0);
  setFreq(22050);
  EXPECT_EQ(getFreq(), 22050);
  // Two phonemes of 100 ms at 22050 Hz give 4410 samples.
  EXPECT_EQ(Speak({"a 100", "e 100"}).size(), 4410u);
  // Zero, negative and too-high rates are refused and the earlier rate kept. reset clears each
  // error before the next case.
  for (int refused : {0, -16000, 1000000}) {
    setFreq(refused);
    EXPECT_NE(lastError(), 0) << refused;
    EXPECT_EQ(getFreq(), 22050) << refused;
    reset();
  }
  Open();
  EXPECT_EQ(getFreq(), static_cast<int>(kRate)) << "a voice opened starts at its own rate";
}

TEST_F(SoniraMbrolaLibraryTest, TheDatabaseDescribesItself) {
  ASSERT_EQ(Open(), 0);
  std::vector<std::string> lines;
  char line[100];
  // databaseInfo returns a positive length while line i exists, so the loop stops at the first
  // missing line.
  for (int i = 0; databaseInfo(line, sizeof line, i) > 0; ++i) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  // The test voice's unit count and its 16000 Hz rate must appear somewhere in the first three
  // lines or the last.
  const std::string all = lines[0] + lines[1] + lines[2] + lines.back();
  EXPECT_NE(all.find("48"), std::string::npos) << "units: " << all;
  EXPECT_NE(all.find("16000"), std::string::npos) << all;
}

}  // namespace
