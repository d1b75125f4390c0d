/*
 * Tests how EngineDispatcher picks one of four recording drivers by the TIPOSAPI kind in the
 * configuration, and how the speech core then calls the chosen driver. SetUp builds the drivers
 * and keeps a raw pointer to each one and to the dispatcher, then hands ownership to
 * Speech().engine, so a test can still script a driver once the dispatcher owns it. Every driver
 * writes to the one calls_ vector as "name call", which lets a test check the order of calls
 * across drivers. StartWith writes the configuration and starts speech, so it must come before any
 * expectation about a started voice.
 */
#include "engines/dispatch/engine_dispatch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A driver that writes down every call it gets; busy for as many questions as told.
class RecordingDriver final : public EngineDriver {
 public:
  // The call list is not owned. It is the fixture's calls_, shared by all four drivers.
  RecordingDriver(std::string name, std::vector<std::string>* calls)
      : name_(std::move(name)), calls_(calls) {}
  // For voice 2, speed 0, pitch 5 and no file, the recorded call is "start 2 0 5". Returning
  // starts lets a test make the start fail.
  bool start(int32_t voice, int32_t speed, int32_t pitch, std::string_view outputFile) override {
    Note("start " + std::to_string(voice) + " " + std::to_string(speed) + " " + std::to_string(pitch) +
         (outputFile.empty() ? "" : " " + std::string(outputFile)));
    return starts;
  }
  void speak(std::string_view text) override { Note("speak " + std::string(text)); }
  // With busyAnswers at 3, the answers are true, true, true and then false from then on, so four
  // questions are recorded.
  bool isBusy(bool pendingOnly) override {
    Note(pendingOnly ? "busy pending" : "busy");
    if (busyAnswers == 0) return false;
    --busyAnswers;
    // As the service's drivers do, so the waiting loop asks again.
    platform::Message wake;
    wake.code = kEngineWakeMessage;
    platform::PostMessage(wake);
    return true;
  }
  void stop() override { Note("stop"); }
  void finish() override { Note("finish"); }

  bool starts = true;
  int busyAnswers = 0;

 private:
  void Note(const std::string& call) { calls_->push_back(name_ + " " + call); }
  std::string name_;
  std::vector<std::string>* calls_;
};

class EngineDispatchTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    EngineDrivers drivers;
    drivers.phonetic = Driver("phonetic", phonetic_);
    drivers.service = Driver("service", service_);
    drivers.serviceMarkup = Driver("markup", markup_);
    drivers.direct = Driver("direct", direct_);
    // The raw pointer is kept before the move so that tests can still read kind().
    auto dispatcher = std::make_unique<EngineDispatcher>(std::move(drivers));
    dispatcher_ = dispatcher.get();
    Speech().engine = std::move(dispatcher);
  }

  // keep receives the raw pointer so a test can set starts or busyAnswers. The returned owner goes
  // to the dispatcher.
  std::unique_ptr<EngineDriver> Driver(const char* name, RecordingDriver*& keep) {
    auto driver = std::make_unique<RecordingDriver>(name, &calls_);
    keep = driver.get();
    return driver;
  }

  // Starts speech with an external voice asked for in [SERVFALA].
  void StartWith(const std::string& servfala) {
    // SAPI=Sim enables the external voice. VOZ=2 and TOM=5 reappear as voice 2 and pitch 5 in
    // every expected start.
    WriteConfig("[TRADUTOR]\nSAPI=Sim\n[SERVFALA]\nVOZ=2\nTOM=5\n" + servfala);
    SpeechStart(3, "c:\\som");
  }

  std::vector<std::string> calls_;
  EngineDispatcher* dispatcher_ = nullptr;
  RecordingDriver* phonetic_ = nullptr;
  RecordingDriver* service_ = nullptr;
  RecordingDriver* markup_ = nullptr;
  RecordingDriver* direct_ = nullptr;
};

TEST_F(EngineDispatchTest, TheKindChoosesTheDriverAndOnlyTheDefaultKindKeepsHighSpeeds) {
  struct Case {
    const char* servfala;
    const char* started;
    int32_t kind;
  };
  // Traced from the table: kind 7 passes speed 10 but sends 11 as 0, kind 4 passes 180, kind 5
  // passes -3, and kind 54 sends 12 as 0. A missing kind, or -1, goes to the direct driver.
  const Case cases[] = {
      {"TIPOSAPI=3\nVELOCIDADE=15\n", "phonetic start 2 0 5", 3},
      {"VELOCIDADE=15\n", "direct start 2 0 5", 0},
      {"TIPOSAPI=7\nVELOCIDADE=10\n", "direct start 2 10 5", 7},
      {"TIPOSAPI=7\nVELOCIDADE=11\n", "direct start 2 0 5", 7},
      {"TIPOSAPI=4\nVELOCIDADE=180\n", "direct start 2 180 5", 4},
      {"TIPOSAPI=5\nVELOCIDADE=-3\n", "service start 2 -3 5", 5},
      {"TIPOSAPI=54\nVELOCIDADE=12\n", "markup start 2 0 5", 54},
      {"TIPOSAPI=-1\nVELOCIDADE=\n", "direct start 2 0 5", -1},
  };
  for (const Case& c : cases) {
    calls_.clear();
    StartWith(c.servfala);
    // This is the first word of the expected start, e.g. "phonetic" from "phonetic start 2 0 5".
    const std::string driver = std::string(c.started).substr(0, std::string(c.started).find(' '));
    // After a start the dispatcher waits until the voice has nothing pending.
    EXPECT_THAT(calls_, ElementsAre(c.started, driver + " busy pending")) << c.servfala;
    EXPECT_TRUE(Speech().engineActive) << c.servfala;
    EXPECT_EQ(Speech().engineKind, c.kind) << c.servfala;
    EXPECT_EQ(dispatcher_->kind(), c.kind) << c.servfala;
  }
}

TEST_F(EngineDispatchTest, NoExternalVoiceUnlessSapiSaysSo) {
  // None of these SAPI values lets the kind 5 voice start, and neither does a missing [TRADUTOR]
  // section. The kind stays kDefaultEngineKind.
  for (const char* sapi : {"", "N\xE3o", "nada"}) {
    WriteConfig(std::string("[TRADUTOR]\nSAPI=") + sapi + "\n[SERVFALA]\nTIPOSAPI=5\n");
    SpeechStart(3, "c:\\som");
    EXPECT_FALSE(Speech().engineActive) << sapi;
  }
  WriteConfig("[SERVFALA]\nTIPOSAPI=5\n");
  SpeechStart(3, "c:\\som");
  EXPECT_FALSE(Speech().engineActive);
  EXPECT_THAT(calls_, IsEmpty());
  EXPECT_EQ(dispatcher_->kind(), kDefaultEngineKind);
}

TEST_F(EngineDispatchTest, AFailedStartKeepsTheKindAndTheVoiceIsNeverCalledAgain) {
  direct_->starts = false;
  StartWith("TIPOSAPI=7\n");
  EXPECT_FALSE(Speech().engineActive);
  EXPECT_EQ(dispatcher_->kind(), 7);
  EXPECT_EQ(Speech().engineKind, 7);
  Speak("casa");
  EXPECT_FALSE(SpeechBusy());
  StopSpeech();
  SpeechEnd();
  // Only the start is recorded. No busy question follows a failed start, and speaking, stopping
  // and ending reach no driver.
  EXPECT_THAT(calls_, ElementsAre("direct start 2 0 5"));
}

TEST_F(EngineDispatchTest, TheEmptyPhoneticSlotFailsToStart) {
  EngineDrivers drivers;
  drivers.direct = Driver("direct", direct_);
  Speech().engine = std::make_unique<EngineDispatcher>(std::move(drivers));
  // With no phonetic driver, kind 3 fails without falling back to the direct driver, which is
  // never called.
  StartWith("TIPOSAPI=3\n");
  EXPECT_FALSE(Speech().engineActive);
  EXPECT_THAT(calls_, IsEmpty());
}

TEST_F(EngineDispatchTest, AfterAStartTheDispatcherWaitsInStepsOfFiftyMilliseconds) {
  direct_->busyAnswers = 3;
  const int64_t before = platform::NowMs();
  StartWith("TIPOSAPI=4\n");
  // Three true answers mean three 50 ms waits on the virtual clock before the fourth question, 150
  // ms in all.
  EXPECT_EQ(platform::NowMs() - before, 150);
  EXPECT_THAT(calls_, ElementsAre("direct start 2 0 5", "direct busy pending", "direct busy pending",
                                  "direct busy pending", "direct busy pending"));
}

TEST_F(EngineDispatchTest, TheSpeechCoreHandsWholeTextsOverAndWaitsBeforeTheNextSound) {
  StartWith("TIPOSAPI=5\n");
  calls_.clear();
  // Speaking waits until the voice is silent, hands the text over and returns at once.
  service_->busyAnswers = 1;
  Speak("Fim. 12-3 www");
  EXPECT_THAT(calls_, ElementsAre("service busy", "service busy", "service speak Fim. 12-3 www"));
  // The next sound waits for the voice first, and only the first sound after a text does.
  calls_.clear();
  service_->busyAnswers = 2;
  // With busyAnswers at 2, 'a' asks three times and gets true, true, false. Then 'b' asks nothing.
  SpeakLetter('a');
  SpeakLetter('b');
  EXPECT_THAT(calls_, ElementsAre("service busy", "service busy", "service busy"));
}

TEST_F(EngineDispatchTest, AWaitingKeySkipsTheTextAndStopsTheVoice) {
  StartWith("TIPOSAPI=5\n");
  calls_.clear();
  Type({platform::KeyName::Character, 'x'});
  // busyAnswers is 0, so the single question gets false. The text is not handed over and the typed
  // key stays queued.
  Speak("casa");
  // Stopped only because it was busy.
  EXPECT_THAT(calls_, ElementsAre("service busy"));
  calls_.clear();
  service_->busyAnswers = 1;
  StopSpeech();
  EXPECT_THAT(calls_, ElementsAre("service busy", "service stop"));
  // The key typed before Speak is still there to be read.
  EXPECT_EQ(ReadKey(), 'x');
}

TEST_F(EngineDispatchTest, ThePhoneticVoiceIsStoppedEvenWhenIdle) {
  StartWith("TIPOSAPI=3\n");
  calls_.clear();
  // A kind 3 voice gets stop with no busy question first.
  StopSpeech();
  EXPECT_THAT(calls_, ElementsAre("phonetic stop"));
}

TEST_F(EngineDispatchTest, RestartingSpeechFinishesTheVoiceAndStartsItAgain) {
  StartWith("TIPOSAPI=54\n");
  calls_.clear();
  markup_->busyAnswers = 1;
  SpeechEnd();
  // One true answer comes first, then two more questions before finish.
  EXPECT_THAT(calls_, ElementsAre("markup busy", "markup busy", "markup busy", "markup finish"));
  EXPECT_FALSE(Speech().engineActive);
  calls_.clear();
  SpeechStart(2, "c:\\som");
  EXPECT_THAT(calls_, ElementsAre("markup start 2 0 5", "markup busy pending"));
}

}  // namespace
