/*
 * Tests the speech-dispatcher driver in two layers. The first layer covers the plain helpers that
 * order the service's voices and wrap text as markup, and starts that fail when neither a service
 * nor the library can be reached. The second is the SpeechdDriverTest fixture, which starts a
 * private service per test, gives its address to the driver through SPEECHD_ADDRESS, and pumps the
 * platform message loop so the service's notices reach the driver. The failure tests kill, end,
 * freeze or misconfigure the service mid-speech, then check that the driver goes idle within a
 * bounded time and hands back its unsaid text through failed().
 */
#include "engines/speechd/speechd_driver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "console_fixture.h"
#include "engines/speechd/speechd_library.h"
#include "tests/private_speech_service.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Voices tagged "pt-BR" or "pt-br" move to the front while each group keeps its input order, so
// "br1" stays before "br2" and "en" before "pt"; a plain "pt" voice does not count as Brazilian.
TEST(ServiceVoices, BrazilianPortugueseComesFirstInTheServicesOwnOrder) {
  std::vector<ServiceVoice> voices = {{"en", "en-US"}, {"br1", "pt-BR"}, {"pt", "pt"}, {"br2", "pt-br"}};
  std::vector<std::string> names;
  for (const ServiceVoice& voice : OrderServiceVoices(voices)) names.push_back(voice.name);
  EXPECT_THAT(names, ElementsAre("br1", "br2", "en", "pt"));
}

// The input is Windows-1252: the five XML special characters become entities, and the last byte
// comes out as its UTF-8 pair.
TEST(ServiceMarkup, TheTextIsEscapedAndMarkedAsBrazilianPortuguese) {
  EXPECT_EQ(ServiceMarkup("a<b & \"c\" 'd'> \xE7"),
            "<speak xml:lang=\"pt-BR\">a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt; \xC3\xA7</speak>");
}

// The socket path cannot exist, so the connection fails, and the voice list must be left empty.
TEST(SpeechdDriver, WithoutAServiceTheStartFailsCleanly) {
  ScopedEnv address("SPEECHD_ADDRESS", "unix_socket:/nonexistent/quadrilo/speechd.sock");
  EXPECT_FALSE(MakeSpeechdDriver(false)->start(1, 0, 0, ""));
  EXPECT_THAT(SpeechdVoices(), IsEmpty());
}

// The real library name is restored before the last check, so later tests still load it.
TEST(SpeechdDriver, WithoutTheLibraryTheStartFailsCleanly) {
  UseSpeechdLibrary("libspeechd-missing.so.2");
  EXPECT_FALSE(MakeSpeechdDriver(true)->start(1, 0, 0, ""));
  EXPECT_THAT(SpeechdVoices(), IsEmpty());
  UseSpeechdLibrary("libspeechd.so.2");
  EXPECT_NE(Speechd(), nullptr);
}

// Drivers talking to a private speech-dispatcher, on the real clock.
class SpeechdDriverTest : public ConsoleTest {
 protected:
  // The message loop is reset before the service starts, so no message left from an earlier test
  // is taken in this one; a failed Start aborts the test.
  void SetUp() override {
    ConsoleTest::SetUp();
    platform::ResetMessageLoop();
    service_.emplace(directory_);
    address_.emplace("SPEECHD_ADDRESS", service_->address());
    ASSERT_TRUE(service_->Start()) << "speech-dispatcher did not start";
  }

  // Undoes SetUp in reverse: the service goes first, then its address.
  void TearDown() override {
    service_.reset();
    address_.reset();
    ConsoleTest::TearDown();
  }

  // Notes the service's notices on their way to the driver.
  void SpyOnNotices() {
    // The console's current handler is captured before being replaced, so each recorded notice
    // still reaches the driver; only param1 is kept, and an empty handler is not called.
    SetEngineNoticeHandler([this, forward = Console().engineNoticeHandler](const platform::Message& notice) {
      notices_.push_back(notice.param1);
      if (forward) forward(notice);
    });
  }

  // Lets messages in until `done`, for at most `seconds`.
  static bool Within(int seconds, const std::function<bool()>& done) {
    // The condition is checked before the deadline, so one already true returns at once. Each
    // round waits up to 50 ms for a message and then pumps, so `done` sees what the messages
    // changed; a timeout returns false.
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
    // 200 copies keep the service speaking long enough for a test to stop or fail it mid-text.
    for (int i = 0; i < 200; ++i) text += "Esta frase longa serve apenas para ocupar o servi\xE7o de fala. ";
    return text;
  }

  // Held in optionals so SetUp can build them in order and TearDown can end them in its own order.
  std::optional<PrivateSpeechService> service_;
  std::optional<ScopedEnv> address_;
  std::vector<intptr_t> notices_;
};

TEST_F(SpeechdDriverTest, VoicesAreListedBrazilianPortugueseFirst) {
  std::vector<ServiceVoice> voices = SpeechdVoices();
  ASSERT_FALSE(voices.empty());
  EXPECT_EQ(voices.front().language, "pt-BR");
  // All Brazilian voices must form one block at the front: after the first voice of another
  // language, none may be "pt-BR".
  auto other =
      std::find_if(voices.begin(), voices.end(), [](const ServiceVoice& v) { return v.language != "pt-BR"; });
  EXPECT_TRUE(std::none_of(other, voices.end(), [](const ServiceVoice& v) { return v.language == "pt-BR"; }));
}

TEST_F(SpeechdDriverTest, ATextIsSpokenToItsEndAndTheEndIsNoticed) {
  // Runs once as plain text and once as markup, with the notices cleared each round; the spy goes
  // in after speak, yet the begin notice is still expected through the messages Within pumps.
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
  // The queue is drained directly, without pumping, to show that a busy driver posts its wake
  // message.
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
  // Stops only after the first notice, so the service has begun; isBusy drops at once, while the
  // cancel notice may come later.
  ASSERT_TRUE(Within(30, [&] { return !notices_.empty(); }));
  driver->stop();
  EXPECT_FALSE(driver->isBusy(false));
  EXPECT_TRUE(Within(30, [&] { return notices_.size() >= 2; }));
  EXPECT_THAT(notices_, ElementsAre(kServiceBegin, kServiceCancel));
}

// A service that dies, stops answering, or whose module cannot play fails the voice within a
// bounded time, and the driver hands back the text it did not finish.
TEST_F(SpeechdDriverTest, AServiceThatFailsWhileSpeakingGivesItsTextBack) {
  struct Case {
    const char* name;
    std::function<void()> fail;
  };
  // SIGKILL ends the process abruptly, Stop ends it in order, and SIGSTOP freezes it without
  // closing the connection.
  const Case cases[] = {
      {"killed", [this] { service_->Signal(SIGKILL); }},
      {"ended", [this] { service_->Stop(); }},
      {"stopped", [this] { service_->Signal(SIGSTOP); }},
  };
  for (const Case& c : cases) {
    // A case's service is always killed at the end of its round, so a new one is started for the
    // next.
    if (!service_->running()) {
      ASSERT_TRUE(service_->Start()) << c.name;
    }
    std::unique_ptr<EngineDriver> driver = MakeSpeechdDriver(false);
    ASSERT_TRUE(driver->start(1, 0, 0, "")) << c.name;
    driver->speak(LongText());
    ASSERT_TRUE(driver->isBusy(false)) << c.name;
    c.fail();
    const auto failedAt = std::chrono::steady_clock::now();
    EXPECT_TRUE(Within(10, [&] { return !driver->isBusy(false); })) << c.name;
    // Within allows 10 s, but the failure must be noticed in under 2.
    EXPECT_LT(std::chrono::steady_clock::now() - failedAt, std::chrono::seconds(2)) << c.name;
    std::string unsaid;
    EXPECT_TRUE(driver->failed(unsaid)) << c.name;
    EXPECT_EQ(unsaid, LongText()) << c.name;
    driver->speak("nada");  // a failed voice takes nothing more
    EXPECT_FALSE(driver->isBusy(false)) << c.name;
    driver->finish();
    service_->Kill();
  }
}

// The service is frozen before speak, so the text is never acknowledged; failed() must report it
// whole within 2 s of sending.
TEST_F(SpeechdDriverTest, AStoppedServiceGivesBackATextItWasSent) {
  std::unique_ptr<EngineDriver> driver = MakeSpeechdDriver(true);
  ASSERT_TRUE(driver->start(1, 0, 0, ""));
  service_->Signal(SIGSTOP);
  const auto sentAt = std::chrono::steady_clock::now();
  driver->speak("Qual op\xE7\xE3o?");
  std::string unsaid;
  EXPECT_TRUE(driver->failed(unsaid));
  EXPECT_EQ(unsaid, "Qual op\xE7\xE3o?");
  EXPECT_LT(std::chrono::steady_clock::now() - sentAt, std::chrono::seconds(2));
  driver->finish();
}

TEST_F(SpeechdDriverTest, AStopThatAStoppedServiceNeverConfirmsFailsWithNothingUnsaid) {
  std::unique_ptr<EngineDriver> driver = MakeSpeechdDriver(false);
  ASSERT_TRUE(driver->start(1, 0, 0, ""));
  driver->speak(LongText());
  service_->Signal(SIGSTOP);
  driver->stop();
  // Preset to "x" to show that failed() overwrites it: a stopped text is not handed back.
  std::string unsaid = "x";
  EXPECT_TRUE(driver->failed(unsaid));
  EXPECT_EQ(unsaid, "");
  EXPECT_FALSE(driver->isBusy(false));
}

TEST_F(SpeechdDriverTest, AStartWithAStoppedServiceFailsInsteadOfHanging) {
  service_->Signal(SIGSTOP);
  const auto startedAt = std::chrono::steady_clock::now();
  EXPECT_FALSE(MakeSpeechdDriver(false)->start(1, 0, 0, ""));
  EXPECT_THAT(SpeechdVoices(), IsEmpty());
  // A frozen service must not stall the start past 6 s, and leaves no voices.
  EXPECT_LT(std::chrono::steady_clock::now() - startedAt, std::chrono::seconds(6));
}

TEST_F(SpeechdDriverTest, AModuleThatCannotPlayFailsTheVoice) {
  service_->Stop();
  // A service started with this argument accepts the driver's start but fails the text it is
  // given.
  ASSERT_TRUE(service_->Start("nosuchdevice"));
  std::unique_ptr<EngineDriver> driver = MakeSpeechdDriver(false);
  ASSERT_TRUE(driver->start(1, 0, 0, ""));
  driver->speak("Ol\xE1.");
  EXPECT_TRUE(Within(10, [&] { return !driver->isBusy(false); }));
  std::string unsaid;
  EXPECT_TRUE(driver->failed(unsaid));
  EXPECT_EQ(unsaid, "Ol\xE1.");
}

TEST_F(SpeechdDriverTest, TheServiceWritesNoFilesSoAStartWithOneFails) {
  // A start that names a file fails; the second start shows that without a file these numbers are
  // still accepted.
  EXPECT_FALSE(MakeSpeechdDriver(false)->start(1, 0, 0, "c:\\fala.wav"));
  EXPECT_TRUE(MakeSpeechdDriver(true)->start(99999, 8, 0, ""));
}

}  // namespace
