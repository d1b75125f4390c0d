/*
 * Opens the voices orfea-measure compares and renders text with each of them into mono 16-bit
 * samples. StartHeadlessSession must run first. It puts the program on a virtual clock, gives it a
 * console without a screen, and installs a CollectingDevice, kept in g_device, as the audio
 * device. The Orfea and built-in voices are heard through that device: Render calls Begin, lets
 * the engine speak until it is done, and takes what was queued. The espeak-ng voice renders
 * through recordings::Voice directly, without the device.
 */
#include "tools/orfea/measure/measure_voices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include "engines/diphone/diphone_voice.h"
#include "engines/diphone/synthesizer.h"
#include "engines/orfea/front_end.h"
#include "engines/orfea/orfea_driver.h"
#include "engines/orfea/orfea_engine.h"
#include "engines/orfea/prosody.h"
#include "platform/audio/audio_device.h"
#include "platform/console/console_backend.h"
#include "platform/console/message_loop.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"
#include "runtime/config/config.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/wave_output.h"
#include "tools/orfea/measure/measure_signal.h"
#include "tools/recordings/signal.h"
#include "tools/recordings/voice.h"

namespace orfea_measure {

namespace {

// As a listener hears it: every block at its time on the (virtual) clock, after the blocks
// before it, silence where nothing played; blocks of another rate brought to the first one's.
class CollectingDevice final : public platform::AudioDevice {
 public:
  bool Available() override { return true; }
  bool Queue(intptr_t tag, const uint8_t* samples, std::size_t length, const platform::AudioFormat& format) override {
    if (!platform::IsPlayableFormat(format)) return false;
    std::vector<int16_t> block = Mono16(samples, length, format);
    // The first block fixes the rendering's rate. Later blocks at another rate are resampled to
    // it, clamped and scaled back to 16 bits.
    if (rendering_.rate == 0) rendering_.rate = format.rate;
    if (format.rate != rendering_.rate) {
      const recordings::Signal resampled =
          recordings::Resample(recordings::FromPcm16(block), format.rate, rendering_.rate);
      block.clear();
      for (double x : resampled) block.push_back(static_cast<int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0)));
    }
    // A block is placed at the clock's time since Begin, or straight after the previous block if
    // that one is still playing. A late block gets zeros before it. At 22050 Hz, a 2205-sample
    // block queued 100 ms after Begin lands after 2205 zeros, and its done notice is set for 201
    // ms.
    const auto now = static_cast<std::size_t>(std::max<int64_t>(0, platform::NowMs() - originMs_) * rendering_.rate / 1000);
    if (now > rendering_.samples.size()) rendering_.samples.resize(now, 0);
    rendering_.samples.insert(rendering_.samples.end(), block.begin(), block.end());
    const int64_t endMs = originMs_ + static_cast<int64_t>(rendering_.samples.size()) * 1000 / rendering_.rate + 1;
    pending_.emplace_back(tag, endMs);
    platform::PostMessageAt(endMs, platform::BlockDoneMessage(tag));
    return true;
  }
  // Blocks not yet heard are reported done at once.
  void Reset() override {
    platform::MessagePending();  // notices already due go to the queue and stay there
    platform::CancelDelayedMessages(platform::MessageKind::WaveDone);
    // Only blocks whose end still lies ahead are reported here.
    for (auto [tag, endMs] : pending_) {
      if (endMs > platform::NowMs()) platform::PostMessage(platform::BlockDoneMessage(tag));
    }
    pending_.clear();
  }

  // Call this before each rendering. It empties the collected sound and makes now the time zero
  // from which block places are counted.
  void Begin() {
    rendering_ = Rendering{};
    pending_.clear();
    originMs_ = platform::NowMs();
  }
  Rendering Take() { return std::move(rendering_); }

 private:
  static std::vector<int16_t> Mono16(const uint8_t* samples, std::size_t length, const platform::AudioFormat& format) {
    std::vector<int16_t> wide;
    if (format.bits == 8) {
      wide = FromUnsigned8({samples, length});
    } else {
      // 16-bit samples are little-endian, and a trailing odd byte is dropped.
      wide.resize(length / 2);
      for (std::size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<int16_t>(samples[2 * i] | (samples[2 * i + 1] << 8));
      }
    }
    if (format.channels == 2) {
      // Stereo pairs are averaged in place: the write at i / 2 never overtakes the reads at i and
      // i + 1. An odd last sample is dropped.
      for (std::size_t i = 0; i + 1 < wide.size(); i += 2) wide[i / 2] = static_cast<int16_t>((wide[i] + wide[i + 1]) / 2);
      wide.resize(wide.size() / 2);
    }
    return wide;
  }

  Rendering rendering_;
  std::vector<std::pair<intptr_t, int64_t>> pending_;  // tag, when it will have been heard
  int64_t originMs_ = 0;
};

// Null until StartHeadlessSession sets it. Orfea and BuiltIn rendering dereference it.
CollectingDevice* g_device = nullptr;

class Orfea final : public MeasuredVoice {
 public:
  // The driver's factors at VELOCIDADE 0 and TOM 0.
  static constexpr double kDurationFactor = 0.8;
  static constexpr double kPitchFactor = 1.0;

  bool Open(const std::string& library, std::string& error) {
    orfea::OrfeaSettings settings = orfea::ReadOrfeaSettings();
    if (!library.empty()) settings.library = library;
    engine_.setLibrary(settings.library);
    if (!engine_.open(settings.database, settings.ruleFiles)) {
      // The engine's own message, converted from code page 1252, is used when there is one;
      // otherwise the error names the library and database tried.
      error = engine_.lastError().empty() ? "the library " + settings.library + " or the database " +
                                                settings.database + " cannot be used"
                                          : platform::Cp1252ToUtf8(engine_.lastError());
      engine_.close();
      return false;
    }
    // These are the same factors PhonemeLines passes, so the lines describe the speech that Render
    // produces.
    engine_.setFactors(kDurationFactor, kPitchFactor);
    return true;
  }
  ~Orfea() override { engine_.close(); }

  Rendering Render(std::string_view text) override {
    g_device->Begin();
    engine_.speak(text);
    while (engine_.isBusy()) Pause(10);
    return g_device->Take();
  }

  std::vector<std::string> PhonemeLines(std::string_view text) override {
    return orfea::textToPhonemeLines(text, kDurationFactor, kPitchFactor);
  }

 private:
  orfea::OrfeaEngine engine_;
};

class BuiltIn final : public MeasuredVoice {
 public:
  ~BuiltIn() override { DiphoneClose(); }
  Rendering Render(std::string_view text) override {
    g_device->Begin();
    Speak(text);
    WaitForSilence();
    return g_device->Take();
  }
};

class Espeak final : public MeasuredVoice {
 public:
  // espeak-ng's own default rate.
  static constexpr int kWordsPerMinute = 175;

  explicit Espeak(std::unique_ptr<recordings::Voice> voice) : voice_(std::move(voice)) {}
  Rendering Render(std::string_view text) override {
    // Text is read as code page 1252 and handed to espeak-ng as UTF-8, at 175 words per minute.
    return {voice_->Say(platform::Cp1252ToUtf8(text), kWordsPerMinute), voice_->sampleRate()};
  }

 private:
  std::unique_ptr<recordings::Voice> voice_;
};

}  // namespace

void StartHeadlessSession() {
  SetStartupDirectory(platform::CurrentDirectory());
  platform::UseVirtualClock(platform::WallClockMs());
  SetConsoleBackend(platform::MakeHeadlessBackend());
  auto device = std::make_unique<CollectingDevice>();
  // A raw pointer is kept for Render before ownership moves to SetAudioDevice.
  g_device = device.get();
  SetAudioDevice(std::move(device));
  // Prosody messages go to stderr, converted to UTF-8.
  orfea::SetProsodyMessageShower(
      [](std::string_view message) { std::fprintf(stderr, "%s\n", platform::Cp1252ToUtf8(message).c_str()); });
}

std::unique_ptr<MeasuredVoice> OpenOrfea(const std::string& library, std::string& error) {
  auto voice = std::make_unique<Orfea>();
  if (!voice->Open(library, error)) return nullptr;
  return voice;
}

std::unique_ptr<MeasuredVoice> OpenBuiltIn(std::string& error) {
  // Any code other than kDiphoneReady is reported with the voice's name, and no voice is returned.
  if (int code = DiphoneStart(); code != kDiphoneReady) {
    error = "the voice \"" + platform::Cp1252ToUtf8(DiphoneVoice()) + "\" cannot start (error " + std::to_string(code) + ")";
    return nullptr;
  }
  Speech().voice = MakeDiphoneVoice();
  Speech().voice.start = nullptr;
  SpeechStart(0, "c:\\kirvas\\som\\quadrilo");
  // Whatever SONIRA.INI asks for, the built-in voice is the one measured.
  Speech().engineActive = false;
  return std::make_unique<BuiltIn>();
}

std::unique_ptr<MeasuredVoice> OpenEspeak(std::string& error) {
  std::unique_ptr<recordings::Voice> voice = recordings::Voice::Open(error);
  if (voice == nullptr) return nullptr;
  return std::make_unique<Espeak>(std::move(voice));
}

}  // namespace orfea_measure
