// A console on a display that records what it was asked to paint, with the message
// loop on the virtual clock and a private configuration folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/clipboard.h"
#include "platform/console/console_backend.h"
#include "platform/console/message_loop.h"
#include "runtime/config/config.h"
#include "runtime/console/scripted_session.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/sound_log.h"
#include "tests/test_folder.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/wave_output.h"
#include "scoped_env.h"

struct PaintedRun {
  int col, row;
  std::string chars;
  uint8_t text, back;
};

// A scroll of the window's screen cells that the display was asked to show by moving its image.
struct ImageMove {
  int left, top, right, bottom;
  uint8_t back;
};

class RecordingBackend : public platform::ConsoleBackend {
 public:
  explicit RecordingBackend(std::vector<PaintedRun>* runs, std::vector<ImageMove>* moves = nullptr,
                            bool movesImage = false)
      : runs_(runs), moves_(moves), movesImage_(movesImage) {}
  bool Open() override { return true; }
  void Close() override {}
  void PaintRun(int col, int row, std::string_view chars, uint8_t text, uint8_t back) override {
    runs_->push_back({col, row, std::string(chars), text, back});
  }
  void Update() override {}
  void ShowCursorMark(int, int) override {}
  void HideCursorMark() override {}
  void SetTitle(std::string_view) override {}
  void Beep() override {}
  bool MoveWindowImageUp(int left, int top, int right, int bottom, uint8_t back) override {
    if (moves_ != nullptr) moves_->push_back({left, top, right, bottom, back});
    return movesImage_;
  }

 private:
  std::vector<PaintedRun>* runs_;
  std::vector<ImageMove>* moves_;
  bool movesImage_;
};

// Thrown instead of ending the test process.
struct ProgramEnded {
  int exitCode;
};

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    systemEnv_.emplace("SONIRA_SYSDIR", directory_.string());
    rootEnv_.emplace("SONIRA_ROOT", (directory_ / "root").string());
    platform::ResetMessageLoop();
    platform::UseVirtualClock(0);
    platform::SetExitHandler([](int code) { throw ProgramEnded{code}; });
    platform::ResetClipboard();
    platform::UseInternalClipboard(true);
    ResetConfig();
    ResetScriptedSession();
    ResetSpeechOutput();
    // A sound still due from an earlier test would swallow this test's first key.
    ResetWaveOutput();
    ResetTextConsole();
    SetConsoleBackend(std::make_unique<RecordingBackend>(&painted));
  }

  void TearDown() override {
    ResetWaveOutput();
    ResetTextConsole();
    platform::ResetMessageLoop();
    systemEnv_.reset();
    rootEnv_.reset();
  }

  void WriteConfig(const std::string& text) { std::ofstream(directory_ / "SONIRA.INI") << text; }

  static void Type(platform::KeyEvent key) {
    platform::Message message;
    message.kind = platform::MessageKind::Key;
    message.key = key;
    platform::PostMessage(message);
  }
  // Each key arrives long after the last, so that a beep, which drops keys typed ahead, or
  // a pause does not swallow the keys that follow.
  static void TypeApart(const std::vector<platform::KeyEvent>& keys) {
    int64_t due = platform::NowMs();
    for (const platform::KeyEvent& key : keys) {
      platform::Message message;
      message.kind = platform::MessageKind::Key;
      message.key = key;
      platform::PostMessageAt(due += kKeyGapMs, message);
    }
  }
  static constexpr int64_t kKeyGapMs = 10000;

  static void TypeText(std::string_view text) {
    for (char c : text) Type({platform::KeyName::Character, static_cast<uint8_t>(c)});
  }

  // A screen row (1-based) as text, trailing blanks removed.
  static std::string Row(int row) {
    std::string text(ScreenRowText(row - 1));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  std::vector<PaintedRun> painted;
  TestFolder folder_;
  std::filesystem::path directory_ = folder_.path();
  std::optional<ScopedEnv> systemEnv_;
  std::optional<ScopedEnv> rootEnv_;
};

// A console whose speech is started and logged: Heard() gives the sound log's lines.
class SpokenConsoleTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    logPath_ = (directory_ / "sounds.log").string();
    OpenSoundLog(logPath_);
    SpeechStart(3, "c:\\som");
  }
  void TearDown() override {
    CloseSoundLog();
    ConsoleTest::TearDown();
  }
  // Starts the sound log afresh.
  void ForgetHeard() { OpenSoundLog(logPath_); }
  std::vector<std::string> Heard() const {
    std::ifstream in(logPath_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string logPath_;
};
