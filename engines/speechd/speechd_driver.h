// The desktop's speech service, speech-dispatcher: the user's own synthesizer and voices,
// shared with the screen reader. `voice` counts the voices of the service's output module,
// Brazilian Portuguese first (out of range: the first voice at the service's own rate);
// `speed` -10..10 is the service's rate -100..100. The service cannot write a file, so a
// start with an output file fails.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engines/dispatch/engine_dispatch.h"

// The service's notices on a text, posted as EngineNotice messages (`param1`; `param2` is
// the text's message number).
inline constexpr intptr_t kServiceBegin = 0;
inline constexpr intptr_t kServiceEnd = 1;
inline constexpr intptr_t kServiceCancel = 3;

// `markup`: texts go as SSML marked as Brazilian Portuguese, so a module reads them in
// Portuguese whatever the language of the chosen voice.
std::unique_ptr<EngineDriver> MakeSpeechdDriver(bool markup);

struct ServiceVoice {
  std::string name;
  std::string language;
};
// The service's voices in the order `voice` counts them: Brazilian Portuguese first.
std::vector<ServiceVoice> OrderServiceVoices(std::vector<ServiceVoice> voices);
// The voices the running service offers, so ordered; empty when it cannot be reached.
std::vector<ServiceVoice> SpeechdVoices();

// A Windows-1252 text as SSML (UTF-8) in Brazilian Portuguese.
std::string ServiceMarkup(std::string_view text);
