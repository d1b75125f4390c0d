// sonira-say: speaks a text with the built-in voice, to the sound card or to a WAV file,
// or shows what the voice makes of it.
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engines/diphone/diphone_voice.h"
#include "engines/diphone/synthesizer.h"
#include "engines/diphone/translator.h"
#include "platform/audio/audio_device.h"
#include "platform/system/codepage.h"
#include "platform/console/console_backend.h"
#include "platform/console/message_loop.h"
#include "platform/files/paths.h"
#include "runtime/config/config.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/wave_output.h"

namespace {

const char* const kUsage =
    "Usage: sonira-say [options] [TEXT...]\n"
    "Speaks TEXT (or the text of a file, or standard input) with the built-in voice.\n"
    "  -f FILE       read the text from FILE\n"
    "  --cp1252      the text is Windows-1252 (default: UTF-8)\n"
    "  -w FILE.wav   write the speech to a WAV file instead of the sound card\n"
    "  --phonetic    print the phonetic text instead of speaking\n"
    "  --stats       print the voice units the text requests and those the voice lacks\n";

struct Options {
  std::string text;
  std::string file;
  std::string wavFile;
  bool cp1252 = false;
  bool phonetic = false;
  bool stats = false;
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error) {
  std::vector<std::string> words;
  for (int at = 1; at < argc; ++at) {
    std::string argument = argv[at];
    if ((argument == "-f" || argument == "-w") && at + 1 < argc) {
      (argument == "-f" ? options.file : options.wavFile) = argv[++at];
    } else if (argument == "--cp1252") {
      options.cp1252 = true;
    } else if (argument == "--phonetic") {
      options.phonetic = true;
    } else if (argument == "--stats") {
      options.stats = true;
    } else if (!argument.empty() && argument[0] == '-' && argument != "-") {
      error = "unknown option \"" + argument + "\"";
      return false;
    } else {
      words.push_back(argument);
    }
  }
  for (const std::string& word : words) options.text += (options.text.empty() ? "" : " ") + word;
  return true;
}

bool ReadText(const Options& options, std::string& text) {
  if (!options.file.empty()) {
    std::ifstream in(options.file, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), {});
  } else if (!options.text.empty()) {
    text = options.text;
  } else {
    text.assign(std::istreambuf_iterator<char>(std::cin), {});
  }
  if (!options.cp1252) text = platform::Utf8ToCp1252(text);
  return true;
}

// Every unit the text asks of the voice, through the same path as speaking it.
int PrintStats(const std::string& text) {
  std::map<std::string, int> requested;
  std::map<std::string, int> missing;
  Speech().voice.speak = [&](std::string_view words) {
    DiphoneListUnits(RuleTranslate(words), false, [&](std::string_view unit, bool found) {
      ++requested[std::string(unit)];
      if (!found) ++missing[std::string(unit)];
    });
  };
  Speak(text);
  auto total = [](const std::map<std::string, int>& units) {
    int sum = 0;
    for (const auto& entry : units) sum += entry.second;
    return sum;
  };
  std::cout << "requested: " << total(requested) << " units, " << requested.size() << " distinct\n";
  std::cout << "missing: " << total(missing) << " units, " << missing.size() << " distinct\n";
  for (const auto& [unit, count] : missing) std::cout << "  " << platform::Cp1252ToUtf8(unit) << " " << count << "\n";
  return missing.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    std::cerr << "sonira-say: " << error << "\n" << kUsage;
    return 2;
  }
  std::string text;
  if (!ReadText(options, text)) {
    std::cerr << "sonira-say: cannot read " << options.file << "\n";
    return 2;
  }

  SetStartupDirectory(platform::CurrentDirectory());
  bool toSoundCard = options.wavFile.empty() && !options.phonetic && !options.stats;
  if (!toSoundCard) platform::UseVirtualClock(platform::WallClockMs());
  SetConsoleBackend(platform::MakeHeadlessBackend());
  SetAudioDevice(toSoundCard ? platform::MakeSdlAudioDevice() : platform::MakeCaptureAudioDevice());
  if (!options.wavFile.empty() && !platform::RecordAudioTo(options.wavFile)) {
    std::cerr << "sonira-say: cannot write " << options.wavFile << "\n";
    return 2;
  }

  // Started here rather than by the speech core, so that a failure is told on the terminal.
  if (int code = DiphoneStart(); code != kDiphoneReady) {
    std::cerr << "sonira-say: the voice \"" << DiphoneVoice() << "\" cannot start (error " << code << ")\n";
    return 1;
  }
  Speech().voice = MakeDiphoneVoice();
  Speech().voice.start = nullptr;
  SpeechStart(0, "c:\\kirvas\\som\\quadrilo");

  int result = 0;
  if (options.phonetic) {
    std::cout << platform::Cp1252ToUtf8(RuleTranslate(text)) << "\n";
  } else if (options.stats) {
    result = PrintStats(text);
  } else {
    Speak(text);
    WaitForSilence();
  }
  SetAudioDevice(nullptr);
  platform::StopRecordingAudio();
  DiphoneClose();
  return result;
}
