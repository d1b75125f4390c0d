/*
 * Builds a throwaway sandbox for each end-to-end test and runs the program in it as a child
 * process. The constructor creates root, system and work folders in a fresh temporary directory;
 * WriteDataFile and WriteSystemConfig fill them before Run. Run writes the key script, starts the
 * binary in headless mode with a fixed start time and a cleaned environment, waits for it to exit,
 * and reads back the screen, colours, sound log and standard error. The remaining helpers build
 * WAV files, slice rows, check runs in the sound log, and time a cut voice by finding marker tones
 * in the captured audio.
 */
#include "session.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "silent_voice.h"

extern char** environ;

namespace {

// A missing file leaves the stream failed, so the result is an empty vector.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Least significant byte first, e.g. 16 gives bytes 10 00 00 00 in hex.
std::string Le32(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

std::string Le16(uint16_t value) { return Le32(value).substr(0, 2); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

SessionSandbox::SessionSandbox() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quadrilo-e2e-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so the pattern's own buffer is passed.
  directory_ = mkdtemp(pattern.data());
  // The games root an installation has, so that start-up finds it.
  std::filesystem::create_directories(directory_ + "/root/kirvas/cruzadas");
  std::filesystem::create_directories(directory_ + "/system");
  std::filesystem::create_directories(directory_ + "/work");
  WriteSilentVoice(directory_ + "/root", QUADRILO_SOURCE_DIR);
}

SessionSandbox::~SessionSandbox() {
  std::error_code ignored;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(directory_, ignored);
}

void SessionSandbox::WriteDataFile(const std::string& relativePath, const std::string& contents) {
  std::filesystem::path path = std::filesystem::path(directory_) / "root" / relativePath;
  std::filesystem::create_directories(path.parent_path());
  // Binary mode keeps CR LF exactly as written.
  std::ofstream(path, std::ios::binary) << contents;
}

void SessionSandbox::WriteSystemConfig(const std::string& contents) {
  std::ofstream(directory_ + "/system/SONIRA.INI", std::ios::binary) << contents;
}

SessionResult SessionSandbox::Run(const std::string& keyScript,
                                  const std::vector<std::string>& extraArguments) {
  std::string keys = directory_ + "/keys.txt";
  std::string screen = directory_ + "/screen.txt";
  std::string sounds = directory_ + "/sounds.txt";
  std::string colours = directory_ + "/colours.txt";
  std::string errors = directory_ + "/errors.txt";
  // The old dumps are deleted first, so a run that writes none yields empty vectors, not the
  // previous run's output.
  std::ofstream(keys) << keyScript;
  std::filesystem::remove(screen);
  std::filesystem::remove(sounds);
  std::filesystem::remove(colours);

  // The fixed start time makes clock readings repeatable; extra arguments go after the defaults.
  std::vector<std::string> arguments = {
      QUADRILO_BINARY, "--console=headless", "--keys", keys,          "--dump-screen",
      screen,          "--dump-colours",     colours,  "--sound-log", sounds,
      "--start-time",  "2026-03-14T09:26:53"};
  arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
  std::vector<char*> argv;
  // argv points into the strings in arguments, which must outlive the posix_spawn call.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  std::vector<std::string> environment;
  // Inherited SONIRA_ and TZ entries are dropped; rfind(prefix, 0) == 0 is a prefix test. The
  // sandbox's own values are added after the loop.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    if (text.rfind("SONIRA_", 0) != 0 && text.rfind("TZ=", 0) != 0) environment.push_back(text);
  }
  environment.push_back("SONIRA_ROOT=" + directory_ + "/root");
  environment.push_back("SONIRA_SYSDIR=" + directory_ + "/system");
  environment.push_back("TZ=UTC");
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard input is empty, so keys come only from the script file; standard error goes to the
  // errors file, truncated on each run.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, (directory_ + "/work").c_str());

  SessionResult result;
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal reports 128 plus the signal number, e.g. 9 gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.screen = ReadLines(screen);
  result.soundLog = ReadLines(sounds);
  result.colours = ReadLines(colours);
  result.errorOutput = ReadAll(errors);
  return result;
}

std::string PreparedDataRoot() {
  // SONIRA_ROOT wins when set and non-empty; otherwise the root is under HOME, or
  // "/.local/share/sonira" when HOME is unset.
  if (const char* root = std::getenv("SONIRA_ROOT"); root != nullptr && *root != '\0') return root;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/sonira";
}

std::string SilentWave(int milliseconds) {
  // The header's rate of 8000 bytes per second matches 8 bytes per millisecond: 100 ms gives 800
  // bytes and a RIFF size of 836, since that size counts all bytes after its own field.
  std::string data(static_cast<std::size_t>(8 * milliseconds), '\x80');
  return "RIFF" + Le32(static_cast<uint32_t>(36 + data.size())) + "WAVEfmt " + Le32(16) +
         std::string("\x01\x00\x01\x00", 4) + Le32(8000) + Le32(8000) + std::string("\x01\x00\x08\x00", 4) +
         "data" + Le32(static_cast<uint32_t>(data.size())) + data;
}

// A saw of a prime step.
std::vector<int16_t> MarkSamples(int seed) {
  // 2205 samples last 100 ms at Tone's 22050 Hz. Values run from -10000 to 9999, and the seed
  // shifts the saw so that seeds 1 and 2 differ.
  std::vector<int16_t> samples(2205);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>((static_cast<int>(i) * 7919 + seed * 104729) % 20000 - 10000);
  return samples;
}

namespace {

// These are the bytes Tone writes, so a mark can be found only where the captured audio holds its
// samples unchanged.
std::string MarkData(int seed) {
  std::string data;
  for (int16_t sample : MarkSamples(seed)) data += Le16(static_cast<uint16_t>(sample));
  return data;
}

struct EchoAndAnswer {
  // It stays -1 when either mark is missing or heard out of order.
  int milliseconds = -1;  // from the start of x's echo to the start of j's first message
  std::string answer;     // everything heard from that message on
};

// A session in which j comes `delayMs` after x or, when negative, once the prompt has been
// said.
EchoAndAnswer HeardFromEchoToAnswer(SessionSandbox& sandbox, int delayMs) {
  sandbox.WriteDataFile("kirvas/som/letras/_120.wav", Tone(MarkSamples(1)));
  sandbox.WriteDataFile("kirvas/som/quadrilo/PZESCPAS.wav", Tone(MarkSamples(2)));
  sandbox.WriteDataFile("kirvas/cruzadas/testes/mar.pzl", "");
  const std::string j = delayMs < 0 ? "j" : "<+" + std::to_string(delayMs) + "> j";
  // PZINIC and PZFIM are written as tones with no samples, so they add nothing to the audio.
  const std::string audio = HeardAudio(sandbox, "x " + j + " <Esc> <Esc>", {"PZINIC", "PZFIM"}, nullptr);
  const std::size_t echo = audio.find(MarkData(1));
  const std::size_t answer = audio.find(MarkData(2));
  if (echo == std::string::npos || answer == std::string::npos || answer < echo) return {};
  // Byte distance over 2 gives samples, scaled to ms at 22050 Hz: 26460 bytes give 13230 samples,
  // which is 600 ms.
  return {static_cast<int>((answer - echo) / 2 * 1000 / 22050), audio.substr(answer)};
}

}  // namespace

// Two fresh sandboxes: one lets the prompt finish, the other sends j 600 ms after x's echo.
void ExpectAKeyCutsTheVoiceAndActs(const std::function<void(SessionSandbox&)>& useVoice) {
  SessionSandbox wholeSandbox;
  useVoice(wholeSandbox);
  const EchoAndAnswer whole = HeardFromEchoToAnswer(wholeSandbox, -1);
  // The echo, then the whole prompt: far longer than when it is cut.
  ASSERT_GT(whole.milliseconds, 1500);
  SessionSandbox cutSandbox;
  useVoice(cutSandbox);
  const EchoAndAnswer cut = HeardFromEchoToAnswer(cutSandbox, 600);
  EXPECT_NEAR(cut.milliseconds, 600, 20);
  // Nothing of the prompt comes back after what j made the program say.
  EXPECT_TRUE(cut.answer == whole.answer)
      << "heard after j: " << cut.answer.size() << " bytes, not " << whole.answer.size();
}

std::string Row(const SessionResult& result, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < result.screen.size() ? result.screen[row] : "";
}

// Skips the first 35 character cells; UTF-8 continuation bytes (10xxxxxx) stay with their lead
// byte, so an accented letter counts as one cell.
std::string Panel(const SessionResult& result, int row) {
  std::string text = Row(result, row);
  std::size_t at = 0;
  for (int cell = 1; cell < 36 && at < text.size(); ++cell) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return text.substr(std::min(at, text.size()));
}

std::string ReadDataFile(const SessionSandbox& sandbox, const std::string& relativePath) {
  std::ifstream in(sandbox.directory() + "/root/" + relativePath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

::testing::AssertionResult HeardInOrder(const SessionResult& result,
                                        const std::vector<std::string>& expected) {
  // The expected lines must appear as one contiguous run; scattered matches fail.
  if (std::search(result.soundLog.begin(), result.soundLog.end(), expected.begin(), expected.end()) !=
      result.soundLog.end()) {
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  failure << "not heard in a row:";
  for (const std::string& line : expected) failure << "\n  " << line;
  failure << "\nsound log:";
  for (const std::string& line : result.soundLog) failure << "\n  " << line;
  return failure;
}

std::string Tone(const std::vector<int16_t>& samples) {
  std::string data;
  for (int16_t sample : samples) data += Le16(static_cast<uint16_t>(sample));
  // 16-bit mono at 22050 Hz, so 44100 bytes per second and 2 bytes per sample; Tone({}) gives a
  // header with no data.
  return "RIFF" + Le32(static_cast<uint32_t>(36 + data.size())) + "WAVEfmt " + Le32(16) + Le16(1) + Le16(1) +
         Le32(22050) + Le32(44100) + Le16(2) + Le16(16) + "data" + Le32(static_cast<uint32_t>(data.size())) +
         data;
}

std::string DataChunk(const std::string& path) {
  std::string file = ReadAll(path);
  std::size_t data = file.find("data");
  // The result is empty when the file is missing or holds no "data" tag; otherwise it skips the
  // tag and its 4-byte size.
  return data == std::string::npos ? "" : file.substr(data + 8);
}

std::string HeardAudio(SessionSandbox& sandbox, const std::string& keys,
                       const std::vector<const char*>& recordedEmpty, std::vector<std::string>* soundLog) {
  for (const char* key : recordedEmpty)
    sandbox.WriteDataFile(std::string("kirvas/som/quadrilo/") + key + ".wav", Tone({}));
  std::string audio = sandbox.directory() + "/heard.wav";
  // The run must exit with 0, and the captured audio is returned without its header.
  SessionResult result = sandbox.Run(keys, {"--audio-out", audio});
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  if (soundLog != nullptr) *soundLog = result.soundLog;
  return DataChunk(audio);
}
