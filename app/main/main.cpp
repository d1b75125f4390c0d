// Quadrilo, a talking crossword program.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/import/import_commands.h"
#include "app/main/main_menu.h"
#include "app/main/program_options.h"
#include "app/main/version.h"
#include "engines/diphone/diphone_voice.h"
#include "engines/dispatch/engine_dispatch.h"
#include "engines/orfea/prosody.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/tone_player.h"
#include "platform/system/clipboard.h"
#include "platform/console/console_backend.h"
#include "platform/files/file_reading.h"
#include "platform/files/file_saving.h"
#include "platform/console/key_script.h"
#include "platform/console/message_loop.h"
#include "platform/files/paths.h"
#include "platform/window/window_backend.h"
#include "runtime/config/config.h"
#include "runtime/console/console_streams.h"
#include "runtime/console/scripted_session.h"
#include "runtime/console/text_console.h"
#include "runtime/console/window_settings.h"
#include "runtime/menus/message_box.h"
#include "runtime/speech/sound_log.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/wave_output.h"

namespace {

// Exit code for a refused command line or a failed setup; a successful run gives 0, and the import
// and export commands answer their own codes.
constexpr int kUsageExitCode = 2;

// Writes one line to standard error after the program's name and always answers kUsageExitCode, so
// callers can return it directly.
int Fail(const std::string& message) {
  std::cerr << "quadrilo: " << message << "\n";
  return kUsageExitCode;
}

// A key script is typed by hand or made by a generator: far below this.
constexpr std::size_t kLargestKeyScript = 64 << 20;

// Turns the platform's reason into a line naming the path; e.g. with kLargestKeyScript a file too
// large reads "larger than 64 MiB", and Unreadable falls through to "cannot be read".
std::string WhyNotRead(const std::string& path, std::size_t maxBytes) {
  switch (platform::WhyNotRead(path, maxBytes)) {
    case platform::ReadProblem::Missing:
      return path + ": no such file";
    case platform::ReadProblem::Folder:
      return path + ": a folder, not a file";
    case platform::ReadProblem::NotAFile:
      return path + ": not a regular file";
    case platform::ReadProblem::TooLarge:
      return path + ": larger than " + std::to_string(maxBytes >> 20) + " MiB";
    case platform::ReadProblem::Unreadable:
      break;
  }
  return path + ": cannot be read";
}

}  // namespace

int main(int argc, char** argv) {
  ParsedOptions parsed = ParseProgramOptions(std::vector<std::string>(argv + 1, argv + argc));
  const ProgramOptions& options = parsed.options;
  // An option error is printed with the usage and ends the run before any help or version request
  // is honoured.
  if (!parsed.error.empty()) return Fail(parsed.error + "\n" + kUsage);
  if (options.showHelp) {
    std::cout << kUsage;
    return 0;
  }
  if (options.showVersion) {
    std::cout << "quadrilo " << kVersion << "\n";
    return 0;
  }

  // Import and export run before any console, sound or key script is set up, and write their
  // messages to standard error.
  if (!options.importSource.empty())
    return ImportIntoFolder(options.importSource, options.importInto, std::cerr);
  if (!options.exportPuzzle.empty())
    return ExportIpuzFile(options.exportPuzzle, options.exportIpuz, std::cerr);

  ConsoleKind console = options.console;
  // Automatic takes the window when a display can be opened, else the terminal; an explicit window
  // request without a display is refused rather than falling back.
  if (console == ConsoleKind::Automatic) {
    console = platform::WindowDisplayAvailable() ? ConsoleKind::Window : ConsoleKind::Terminal;
  } else if (console == ConsoleKind::Window && !platform::WindowDisplayAvailable()) {
    return Fail("--console=window needs a desktop display (DISPLAY or WAYLAND_DISPLAY) that can be opened");
  }
  bool headless = console == ConsoleKind::Headless;
  // A headless run always starts a scripted session, with no keys at all when no key script was
  // given.
  if (!options.keysFile.empty() || headless) {
    platform::KeyScript script;
    if (!options.keysFile.empty()) {
      std::optional<std::string> text = platform::ReadCommandLineFile(options.keysFile, kLargestKeyScript);
      // A key script that cannot be read or parsed stops the run before any console is opened.
      if (!text) return Fail(WhyNotRead(options.keysFile, kLargestKeyScript));
      script = platform::ParseKeyScript(*text);
      if (!script.error.empty()) return Fail(options.keysFile + ": " + script.error);
    }
    StartScriptedSession(std::move(script.keys));
  }
  if (!options.soundLogFile.empty() && !OpenSoundLog(options.soundLogFile)) {
    return Fail("cannot write " + options.soundLogFile);
  }

  if (headless) {
    // ParseProgramOptions has already refused a start time it could not read, so it is read here
    // without a test; without one the virtual clock starts at the wall clock.
    platform::UseVirtualClock(options.startTime.empty() ? platform::WallClockMs()
                                                        : *ParseStartTime(options.startTime));
    platform::UseInternalClipboard(true);
    SetConsoleBackend(platform::MakeHeadlessBackend());
    SetAudioDevice(platform::MakeCaptureAudioDevice());
  } else {
    SetConsoleBackend(console == ConsoleKind::Window ? platform::MakeWindowBackend(ReadWindowSettings)
                                                     : platform::MakeTerminalBackend());
    SetAudioDevice(platform::MakeSdlAudioDevice());
    platform::PlayTonesOnSoundCard(true);
  }
  if (!options.keyLogFile.empty()) {
    FILE* keyLog = std::fopen(options.keyLogFile.c_str(), "w");
    if (keyLog == nullptr) return Fail("cannot write " + options.keyLogFile);
    // Flushed at once, so that whoever types can read the log while the program runs.
    SetKeyObserver([keyLog](uint8_t byte) {
      std::fprintf(keyLog, "%d\n", byte);
      std::fflush(keyLog);
    });
  }
  if (!options.audioOutFile.empty() && !platform::RecordAudioTo(options.audioOutFile)) {
    return Fail("cannot write " + options.audioOutFile);
  }
  // The audio thread stops before anything it uses is torn down.
  // Dumps are written at the end, after playing has changed the current directory.
  if (!options.colourDumpFile.empty()) {
    // The path is made absolute now, while the current directory is still the one the program
    // started in.
    platform::AtProgramEnd([path = std::filesystem::absolute(options.colourDumpFile).string()] {
      if (!WriteColourDump(path)) std::cerr << "quadrilo: cannot write " << path << "\n";
    });
  }
  platform::AtProgramEnd([] {
    SetAudioDevice(nullptr);
    platform::ResetTonePlayer();
  });

  platform::AtProgramEnd(CloseSoundLog);
  if (!options.screenDumpFile.empty()) {
    platform::AtProgramEnd([path = std::filesystem::absolute(options.screenDumpFile).string()] {
      if (!WriteScreenDump(path)) std::cerr << "quadrilo: cannot write " << path << "\n";
    });
  }
  platform::AtProgramEnd([] {
    CloseConsole();
    UnbindStandardStreams();
  });

  // This tests has_value, so a given count of 0 still limits the disk.
  if (options.diskSpace) platform::SimulateDiskSpace(options.diskSpace);
  // Recorded before play can change the current directory.
  SetStartupDirectory(platform::CurrentDirectory());
  Speech().voice = MakeDiphoneVoice();
  Speech().engine = MakeEngineDispatcher();
  // Faults of the phonetic engine's prosody file are shown and spoken when it opens.
  orfea::SetProsodyMessageShower(ShowMessageBox);
  BindStandardStreams();
  // ShutDown never returns, so main needs no return statement after it.
  StartUp();
  MainMenu();
  ShutDown();
}
