/*
 * Adapts the Orfea engine to the engine-driver interface. Settings are read from the configuration
 * on the first start and kept for later starts. Each start hands the library, output file and
 * speed and pitch factors to the engine, then opens it. Speaking, busy tests and stops post a
 * wake-up message to the message loop. finish polls until the voice is quiet, then stops and
 * closes the engine.
 */
#include "engines/orfea/orfea_driver.h"

#include "engines/orfea/orfea_text.h"
#include "platform/console/message_loop.h"
#include "runtime/config/config.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/sound_log.h"

namespace orfea {

namespace {

constexpr uint16_t kFinishWaitMs = 500;

std::string OrDefault(std::string value, const char* fallback) { return value.empty() ? fallback : value; }

// The database's own folder, else "\kirvas\orfeatts\".
std::string DefaultRuleFolder() {
  // If the database is not found its path is empty, and find_last_of then gives npos, so the fixed
  // folder is used; otherwise the folder is kept up to and including its last slash or backslash.
  std::string database = FindMbrolaDatabase("br4");
  std::size_t slash = database.find_last_of("\\/");
  return slash == std::string::npos ? "\\kirvas\\orfeatts\\" : database.substr(0, slash + 1);
}

void PostWake() {
  platform::Message wake;
  wake.kind = platform::MessageKind::User;
  wake.code = kEngineWakeMessage;
  platform::PostMessage(wake);
}

}  // namespace

OrfeaSettings ReadOrfeaSettings() {
  OrfeaSettings settings;
  // A library is code the program runs: only the system folder's file may name it, never a
  // SONIRA.INI lying in whatever folder the program was started from.
  settings.library = OrDefault(ProfileRead("ORFEATTS", "BIBLIOTECA", ""), kDefaultMbrolaLibrary);
  settings.database = OrDefault(ConfigRead("ORFEATTS", "MBROLA_DB"), "br4");
  std::string folder = WithinDataFolder(ConfigRead("ORFEATTS", "DIR"));
  if (folder.empty()) folder = DefaultRuleFolder();
  settings.ruleFiles = ruleFilePaths(folder, OrDefault(ConfigRead("ORFEATTS", "BASE"), "portug"));
  return settings;
}

bool OrfeaDriver::start(int32_t, int32_t speed, int32_t pitch, std::string_view outputFile) {
  if (!settings_) settings_ = ReadOrfeaSettings();
  engine_.setLibrary(settings_->library);
  engine_.setOutputFile(outputFile);
  bool opened = engine_.open(settings_->database, settings_->ruleFiles);
  // Worked values: speed 3 gives 0.8 - 0.2 = 0.6 and pitch 0 gives 1.0, while pitch 11 gives 2.0;
  // the factors are set even when open failed.
  engine_.setFactors(0.8 - speed / 15.0, (pitch + 11) / 11.0);
  return opened;
}

void OrfeaDriver::speak(std::string_view text) {
  if (!Trim(text).empty()) LogEngineText(Trim(text));
  engine_.speak(text);
  PostWake();
}

bool OrfeaDriver::isBusy(bool) {
  bool busy = engine_.isBusy();
  // A pending key stops the voice and reports it idle, so the loop in finish also ends at a
  // keypress.
  if (KeyWaiting()) {
    engine_.stop();
    busy = false;
  }
  PostWake();
  return busy;
}

void OrfeaDriver::stop() {
  engine_.stop();
  PostWake();
}

void OrfeaDriver::finish() {
  while (isBusy(false)) Pause(kFinishWaitMs);
  stop();
  engine_.close();
}

}  // namespace orfea
