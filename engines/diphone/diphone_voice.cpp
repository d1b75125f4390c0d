#include "engines/diphone/diphone_voice.h"

#include <memory>

#include "engines/diphone/synthesizer.h"
#include "engines/diphone/translator.h"
#include "engines/orfea/orfea_driver.h"
#include "engines/text/text_normaliser.h"

namespace {

struct Abbreviations {
  bool read = false;
  normaliser::AbbreviationTable table;
};

}  // namespace

BuiltInVoice MakeDiphoneVoice() {
  auto abbreviations = std::make_shared<Abbreviations>();
  BuiltInVoice voice;
  voice.start = DiphoneStart;
  voice.setDatabase = SetDiphoneVoice;
  voice.setTiming = DiphoneSetTiming;
  // Plain numbers, signs and spelled letters are the recordings' part. The abbreviations are
  // the installation's one list, the file Orfea reads, since their expansions are plain words
  // the same for every voice; read at the first text. Without the file they stay as written.
  voice.normalise = [abbreviations](std::string_view text) {
    if (!abbreviations->read) {
      abbreviations->read = true;
      normaliser::loadAbbreviations(orfea::ReadOrfeaSettings().ruleFiles.abbreviations, abbreviations->table);
    }
    return normaliser::normaliseText(
        text, {.abbreviations = &abbreviations->table, .keepsDigits = true, .keepsSigns = true});
  };
  voice.speak = [](std::string_view words) { DiphoneSpeak(RuleTranslate(words), false); };
  voice.close = DiphoneClose;
  return voice;
}
