// Sessions that speak through a private speech-dispatcher, which fails before or during them:
// the built-in voice takes over, says so and says what was lost, and nothing hangs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/private_speech_service.h"
#include "session.h"

namespace {

using ::testing::Contains;
using ::testing::Not;
using ::testing::StartsWith;
using Clock = std::chrono::steady_clock;

const std::string kNotice = "speak Voz externa não responde; usando a voz interna";

class SpeechServiceSession : public ::testing::Test {
 protected:
  void SetUp() override {
    service_.emplace(std::filesystem::path(sandbox_.directory()) / "service");
    ASSERT_TRUE(service_->Start()) << "speech-dispatcher did not start";
    setenv("SPEECHD_ADDRESS", service_->address().c_str(), 1);
    sandbox_.WriteSystemConfig("[TRADUTOR]\r\nSAPI=S\r\n[SERVFALA]\r\nTIPOSAPI=5\r\n");
  }
  void TearDown() override {
    unsetenv("SPEECHD_ADDRESS");
    service_.reset();
  }

  // The session typing `keys`; the service gets `signal` once the first text reached it.
  SessionResult RunFailingOnFirstText(const std::string& keys, int signal) {
    std::atomic<bool> done = false;
    std::thread watcher([&] {
      const std::string log = sandbox_.directory() + "/sounds.txt";
      while (!done) {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
          if (line.rfind("engine ", 0) != 0) continue;
          service_->Signal(signal);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    SessionResult result = sandbox_.Run(keys);
    done = true;
    watcher.join();
    return result;
  }

  SessionSandbox sandbox_;
  std::optional<PrivateSpeechService> service_;
};

TEST_F(SpeechServiceSession, AStoppedServiceLeavesTheBuiltInVoiceSpeakingFromTheStart) {
  service_->Signal(SIGSTOP);
  const Clock::time_point began = Clock::now();
  SessionResult result = sandbox_.Run("<Esc>");
  EXPECT_LT(Clock::now() - began, std::chrono::seconds(8));
  EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
  EXPECT_THAT(result.soundLog, Not(Contains(StartsWith("engine "))));
  EXPECT_TRUE(HeardInOrder(
      result, {"speak Opção: Jogar, Criar, Importar ou Editar? ", "speak Fim das palavras cruzadas"}));
}

TEST_F(SpeechServiceSession, AServiceFailingDuringTheSessionHandsOverToTheBuiltInVoice) {
  for (int signal : {SIGKILL, SIGSTOP}) {
    if (!service_->running()) {
      ASSERT_TRUE(service_->Start());
    }
    const Clock::time_point began = Clock::now();
    // The prompt said again after each x keeps texts going to the service for a while, so
    // that the failure meets one of them however late the watcher is on a loaded machine.
    SessionResult result = RunFailingOnFirstText("x x x x x x <Esc>", signal);
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(8)) << signal;
    EXPECT_EQ(result.exitCode, 0) << signal << result.errorOutput;
    auto notice = std::find(result.soundLog.begin(), result.soundLog.end(), kNotice);
    std::string heard;
    for (const std::string& line : result.soundLog) heard += "\n  " + line;
    ASSERT_NE(notice, result.soundLog.end()) << signal << ", heard:" << heard;
    // After the notice, only the built-in voice: what was lost first, then the rest.
    EXPECT_TRUE(std::none_of(notice, result.soundLog.end(), [](const std::string& line) {
      return line.rfind("engine ", 0) == 0;
    })) << signal;
    EXPECT_EQ(result.soundLog.back(), "speak Fim das palavras cruzadas") << signal;
    // The text the service was given last and did not finish comes right after the notice.
    auto lastGiven = std::find_if(std::make_reverse_iterator(notice), result.soundLog.rend(),
                                  [](const std::string& line) { return line.rfind("engine ", 0) == 0; });
    ASSERT_NE(lastGiven, result.soundLog.rend()) << signal;
    ASSERT_NE(std::next(notice), result.soundLog.end()) << signal;
    EXPECT_EQ(*std::next(notice), "speak " + lastGiven->substr(7)) << signal;
    service_->Kill();
  }
}

}  // namespace
