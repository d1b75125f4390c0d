#include "engines/speechd/speechd_driver.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console_fixture.h"
#include "engines/espeak/espeak_library.h"
#include "engines/speechd/speechd_library.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(ServiceVoices, BrazilianPortugueseComesFirstInTheServicesOwnOrder) {
  std::vector<ServiceVoice> voices = {{"en", "en-US"}, {"br1", "pt-BR"}, {"pt", "pt"}, {"br2", "pt-br"}};
  std::vector<std::string> names;
  for (const ServiceVoice& voice : OrderServiceVoices(voices)) names.push_back(voice.name);
  EXPECT_THAT(names, ElementsAre("br1", "br2", "en", "pt"));
}

TEST(ServiceMarkup, TheTextIsEscapedAndMarkedAsBrazilianPortuguese) {
  EXPECT_EQ(ServiceMarkup("a<b & \"c\" 'd'> \xE7"),
            "<speak xml:lang=\"pt-BR\">a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt; \xC3\xA7</speak>");
}

TEST(SpeechdDriver, WithoutAServiceTheStartFailsCleanly) {
  ScopedEnv address("SPEECHD_ADDRESS", "unix_socket:/nonexistent/quadrilo/speechd.sock");
  EXPECT_FALSE(MakeSpeechdDriver(false)->start(1, 0, 0, ""));
  EXPECT_THAT(SpeechdVoices(), IsEmpty());
}

TEST(SpeechdDriver, WithoutTheLibraryTheStartFailsCleanly) {
  UseSpeechdLibrary("libspeechd-missing.so.2");
  EXPECT_FALSE(MakeSpeechdDriver(true)->start(1, 0, 0, ""));
  EXPECT_THAT(SpeechdVoices(), IsEmpty());
  UseSpeechdLibrary("libspeechd.so.2");
  EXPECT_NE(Speechd(), nullptr);
}

// A private speech-dispatcher: its own configuration (the espeak-ng module, audio to
// libao's null output) and its own socket, on the real clock.
class SpeechdDriverTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    platform::ResetMessageLoop();
    std::filesystem::create_directories(directory_ / "speechd" / "modules");
    std::filesystem::create_directories(directory_ / "home");
    std::filesystem::create_directories(directory_ / "log");
    std::ofstream(directory_ / "speechd" / "speechd.conf")
        << "AddModule \"espeak-ng\" \"sd_espeak-ng\" \"espeak-ng.conf\"\n"
           "DefaultModule espeak-ng\nAudioOutputMethod \"libao\"\n";
    std::ofstream(directory_ / "speechd" / "modules" / "espeak-ng.conf");
    std::ofstream(directory_ / "home" / ".libao") << "default_driver=null\n";
    MakeSmallVoiceData();
    socket_ = (directory_ / "speechd.sock").string();
    address_.emplace("SPEECHD_ADDRESS", "unix_socket:" + socket_);
    StartService();
  }

  void TearDown() override {
    StopService();
    address_.reset();
    ConsoleTest::TearDown();
  }

  // espeak-ng's own data with three of its voices and none of their variants: the service
  // lists every voice with every variant, thousands of lines that the client library reads
  // in quadratic time, far too slowly under the address sanitizer.
  void MakeSmallVoiceData() {
    const std::filesystem::path real = EspeakDataFolder();
    ASSERT_FALSE(real.empty());
    const std::filesystem::path data = directory_ / "espeak" / "espeak-ng-data";
    std::filesystem::create_directories(data / "lang" / "roa");
    std::filesystem::create_directories(data / "lang" / "gmw");
    std::filesystem::create_directories(data / "voices");
    for (const auto& entry : std::filesystem::directory_iterator(real)) {
      const std::filesystem::path name = entry.path().filename();
      if (name != "lang" && name != "voices") std::filesystem::create_symlink(entry.path(), data / name);
    }
    for (const char* voice : {"roa/pt", "roa/pt-BR", "gmw/en"})
      std::filesystem::create_symlink(real / "lang" / voice, data / "lang" / voice);
  }

  void StartService() {
    std::vector<std::string> arguments = {"speech-dispatcher",
                                          "-s",
                                          "-t",
                                          "0",
                                          "-l",
                                          "1",
                                          "-C",
                                          (directory_ / "speechd").string(),
                                          "-c",
                                          "unix_socket",
                                          "-S",
                                          socket_,
                                          "-L",
                                          (directory_ / "log").string()};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::string home = "HOME=" + (directory_ / "home").string();
    std::string path = "PATH=/usr/bin:/bin";
    std::string voiceData = "ESPEAK_DATA_PATH=" + (directory_ / "espeak").string();
    char* envp[] = {home.data(), path.data(), voiceData.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ASSERT_EQ(posix_spawnp(&service_, argv[0], &actions, nullptr, argv.data(), envp), 0);
    posix_spawn_file_actions_destroy(&actions);
    for (int wait = 0; wait < 300 && !std::filesystem::exists(socket_); ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(std::filesystem::exists(socket_)) << "speech-dispatcher did not start";
  }

  void StopService() {
    if (service_ <= 0) return;
    kill(service_, SIGTERM);
    waitpid(service_, nullptr, 0);
    service_ = 0;
  }

  // Notes the service's notices on their way to the driver.
  void SpyOnNotices() {
    SetEngineNoticeHandler([this, forward = Console().engineNoticeHandler](const platform::Message& notice) {
      notices_.push_back(notice.param1);
      if (forward) forward(notice);
    });
  }

  // Lets messages in until `done`, for at most `seconds`.
  static bool Within(int seconds, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      platform::WaitMessage(50);
      PumpMessages();
    }
    return true;
  }

  static std::string LongText() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Esta frase longa serve apenas para ocupar o servi\xE7o de fala. ";
    return text;
  }

  std::string socket_;
  std::optional<ScopedEnv> address_;
  pid_t service_ = 0;
  std::vector<intptr_t> notices_;
};

TEST_F(SpeechdDriverTest, VoicesAreListedBrazilianPortugueseFirst) {
  std::vector<ServiceVoice> voices = SpeechdVoices();
  ASSERT_FALSE(voices.empty());
  EXPECT_EQ(voices.front().language, "pt-BR");
  auto other =
      std::find_if(voices.begin(), voices.end(), [](const ServiceVoice& v) { return v.language != "pt-BR"; });
  EXPECT_TRUE(std::none_of(other, voices.end(), [](const ServiceVoice& v) { return v.language == "pt-BR"; }));
}

TEST_F(SpeechdDriverTest, ATextIsSpokenToItsEndAndTheEndIsNoticed) {
  for (bool markup : {false, true}) {
    notices_.clear();
    std::unique_ptr<EngineDriver> driver = MakeSpeechdDriver(markup);
    ASSERT_TRUE(driver->start(1, 3, 0, "")) << markup;
    driver->speak("Ol\xE1, mundo. 7 < 8");
    SpyOnNotices();
    EXPECT_TRUE(Within(30, [&] { return !driver->isBusy(false); })) << markup;
    EXPECT_THAT(notices_, ElementsAre(kServiceBegin, kServiceEnd)) << markup;
    driver->finish();
  }
}

TEST_F(SpeechdDriverTest, WhileBusyTheDriverWakesTheWaitingLoop) {
  std::unique_ptr<EngineDriver> driver = MakeSpeechdDriver(false);
  ASSERT_TRUE(driver->start(1, 0, 0, ""));
  driver->speak(LongText());
  ASSERT_TRUE(driver->isBusy(false));
  platform::Message message;
  bool woken = false;
  while (platform::TakeMessage(message))
    woken |= message.kind == platform::MessageKind::User && message.code == kEngineWakeMessage;
  EXPECT_TRUE(woken);
  driver->stop();
}

TEST_F(SpeechdDriverTest, StopCancelsTheText) {
  std::unique_ptr<EngineDriver> driver = MakeSpeechdDriver(false);
  ASSERT_TRUE(driver->start(1, 0, 0, ""));
  driver->speak(LongText());
  SpyOnNotices();
  ASSERT_TRUE(Within(30, [&] { return !notices_.empty(); }));
  driver->stop();
  EXPECT_FALSE(driver->isBusy(false));
  EXPECT_TRUE(Within(30, [&] { return notices_.size() >= 2; }));
  EXPECT_THAT(notices_, ElementsAre(kServiceBegin, kServiceCancel));
}

TEST_F(SpeechdDriverTest, AServiceThatGoesAwayLeavesNothingToWaitFor) {
  std::unique_ptr<EngineDriver> driver = MakeSpeechdDriver(false);
  ASSERT_TRUE(driver->start(1, 0, 0, ""));
  driver->speak(LongText());
  StopService();
  EXPECT_TRUE(Within(10, [&] { return !driver->isBusy(false); }));
  driver->speak("nada");  // a text sent to nobody is heard as a beep, not a crash
}

TEST_F(SpeechdDriverTest, TheServiceWritesNoFilesSoAStartWithOneFails) {
  EXPECT_FALSE(MakeSpeechdDriver(false)->start(1, 0, 0, "c:\\fala.wav"));
  EXPECT_TRUE(MakeSpeechdDriver(true)->start(99999, 8, 0, ""));
}

}  // namespace
