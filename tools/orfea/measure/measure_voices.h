// The three voices orfea-measure compares, each turning a Windows-1252 text into the 16-bit
// samples a listener would hear, pauses included: Orfea (its front end and synthesizer
// library through the engine), the built-in voice (through the speech core) and espeak-ng's
// Brazilian Portuguese voice.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orfea_measure {

struct Rendering {
  std::vector<int16_t> samples;
  int rate = 0;
};

class MeasuredVoice {
 public:
  virtual ~MeasuredVoice() = default;
  virtual Rendering Render(std::string_view text) = 0;
  // The MBROLA phoneme lines the rendering of `text` is made from; empty when the voice
  // is not driven by them.
  virtual std::vector<std::string> PhonemeLines(std::string_view) { return {}; }
};

// The headless session the voices speak in: no window, the virtual clock, and an audio
// device that keeps what it is given. Called once, before any voice opens.
void StartHeadlessSession();

// Each answers nothing, with the reason in `error`, when the voice cannot start. Orfea
// speaks as the driver sets it up at speed 0 and pitch 0.
std::unique_ptr<MeasuredVoice> OpenOrfea(const std::string& library, std::string& error);
std::unique_ptr<MeasuredVoice> OpenBuiltIn(std::string& error);
std::unique_ptr<MeasuredVoice> OpenEspeak(std::string& error);

}  // namespace orfea_measure
