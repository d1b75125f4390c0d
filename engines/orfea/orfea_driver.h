// The Orfea voice as the external voice of kind 3. Its settings come from the [ORFEATTS]
// section: MBROLA_DB (the voice database, "br4"), DIR (the rule files' folder, by default
// the database's own folder or "\kirvas\orfeatts\"), BASE (their base name, "portug") and
// BIBLIOTECA (the synthesizer library, "libsonira-mbrola.so").
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engines/dispatch/engine_dispatch.h"
#include "engines/orfea/orfea_engine.h"

namespace orfea {

struct OrfeaSettings {
  std::string library;
  std::string database;
  RuleFilePaths ruleFiles;
};

// Read from the configuration; the defaults stand in for empty values.
OrfeaSettings ReadOrfeaSettings();

class OrfeaDriver final : public EngineDriver {
 public:
  // Speed gives the duration factor 0.8 - speed / 15, pitch the pitch factor
  // (pitch + 11) / 11, whether the voice opened or not.
  bool start(int32_t voice, int32_t speed, int32_t pitch, std::string_view outputFile) override;
  // Speaking, a busy test and a stop each post the wake-up message, so that a wait for
  // silence looks again.
  void speak(std::string_view text) override;
  // A waiting key silences the voice.
  bool isBusy(bool pendingOnly) override;
  void stop() override;
  void finish() override;
  const OrfeaEngine& engine() const { return engine_; }

 private:
  std::optional<OrfeaSettings> settings_;  // read at the first start, for good
  OrfeaEngine engine_;
};

}  // namespace orfea
