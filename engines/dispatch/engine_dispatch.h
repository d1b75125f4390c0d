// The external voices behind one SpeechEngine: each call goes to the driver of the kind
// started last. Kind 3 is the phonetic voice, 5 and 54 the desktop's speech service (54
// with marked-up text), every other kind espeak-ng driven directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/speech/speech_engine.h"

// One external voice; the dispatcher knows its kind.
class EngineDriver {
 public:
  virtual ~EngineDriver() = default;
  virtual bool start(int32_t voice, int32_t speed, int32_t pitch, std::string_view outputFile) = 0;
  virtual void speak(std::string_view text) = 0;
  virtual bool isBusy(bool pendingOnly) = 0;
  virtual void stop() = 0;
  virtual void finish() = 0;
  virtual bool failed(std::string& unsaid) {
    unsaid.clear();
    return false;
  }
};

// The drivers by kind; an empty slot cannot start.
struct EngineDrivers {
  std::unique_ptr<EngineDriver> phonetic;
  std::unique_ptr<EngineDriver> service;
  std::unique_ptr<EngineDriver> serviceMarkup;
  std::unique_ptr<EngineDriver> direct;
};

class EngineDispatcher final : public SpeechEngine {
 public:
  explicit EngineDispatcher(EngineDrivers drivers) : drivers_(std::move(drivers)) {}
  // Stores the kind first, where it stays even when the start fails; after a start waits
  // until the voice is idle.
  bool start(int32_t voice, int32_t speed, int32_t pitch, int32_t kind, std::string_view outputFile) override;
  void speak(std::string_view text) override;
  // Lets pending messages (the voices' notices) in first.
  bool isBusy(bool pendingOnly) override;
  void stop() override;
  void finish() override;
  bool failed(std::string& unsaid) override;
  int32_t kind() const { return kind_; }

 private:
  EngineDriver* Current() const;
  EngineDrivers drivers_;
  int32_t kind_ = kDefaultEngineKind;
};

// The program's drivers: the Orfea voice for kind 3, speech-dispatcher for kinds 5 and 54,
// espeak-ng for the others.
std::unique_ptr<SpeechEngine> MakeEngineDispatcher();
