// How fast the built-in voice speaks compared with espeak-ng, like with like: the same
// Portuguese words (every catalogue message, several times, and a page of clue-like sentences,
// without digits or punctuation, which the built-in voice takes from recordings) spoken by both
// into memory as 22050 Hz 16-bit mono, the built-in voice's sound going through the conversion
// every real sound goes through; reported as seconds of audio per second of processor time.
//
// Needs the voice database of the data folder ($SONIRA_ROOT): run `make data` first.
#include <time.h>

#include <cstdio>
#include <string>

#include "app/messages/catalogue.h"
#include "engines/diphone/diphone_voice.h"
#include "engines/diphone/synthesizer.h"
#include "platform/audio/audio_convert.h"
#include "platform/audio/audio_device.h"
#include "platform/system/codepage.h"
#include "platform/console/console_backend.h"
#include "platform/console/message_loop.h"
#include "platform/files/paths.h"
#include "runtime/config/config.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/speech_output.h"
#include "runtime/wave/wave_output.h"
#include "tools/recordings/voice.h"

namespace {

constexpr int kCatalogueRounds = 5;

const char* const kClues[] = {
    "Capital do Brasil entre mil novecentos e sessenta e hoje.",
    "Ave que não voa e corre muito, comum no cerrado.",
    "Fruta amarela de casca grossa, usada em doces e sucos.",
    "O contrário de esquerda.",
    "Instrumento de cordas tocado no samba e no choro.",
    "Rio que passa por Manaus e encontra o Solimões.",
    "Animal de estimação que late e abana o rabo.",
    "Estação do ano em que as folhas caem.",
    "Bebida quente feita com grãos torrados e moídos.",
    "Peça do vestuário usada nos pés, feita de couro ou pano.",
    "Planeta vermelho, quarto a partir do Sol.",
    "Cidade maravilhosa, famosa pelo Cristo Redentor.",
    "Festa popular de fevereiro, com desfiles de escolas de samba.",
    "Aquele que escreve livros e poemas.",
    "Metal precioso amarelo, usado em joias.",
    "Jogo de tabuleiro com reis, rainhas, torres e cavalos.",
    "Doce de leite condensado e chocolate, enrolado em bolinhas.",
    "Profissional que cuida dos dentes.",
    "O maior oceano do planeta.",
    "Verbo: fazer perguntas para saber alguma coisa.",
};

double ProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Letters and blanks only, one text a line.
std::string WordsOnly(std::string_view text) {
  std::string words;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 192;
    words += letter ? c : ' ';
  }
  return words;
}

std::string Corpus() {
  std::string corpus;
  for (int round = 0; round < kCatalogueRounds; ++round) {
    for (const CatalogueEntry& entry : Catalogue()) corpus += WordsOnly(entry.text) + "\n";
  }
  for (const char* clue : kClues) corpus += WordsOnly(platform::Utf8ToCp1252(clue)) + "\n";
  return corpus;
}

// Converts what the wave output hands to the sound card to espeak-ng's format, and counts it.
class CountingDevice final : public platform::AudioDevice {
 public:
  bool Available() override { return true; }
  bool Queue(intptr_t tag, const uint8_t* samples, std::size_t length,
             const platform::AudioFormat& format) override {
    frames_.clear();
    seconds += static_cast<double>(converter_.Convert(samples, length, format, frames_)) / kRate;
    platform::PostMessage(platform::BlockDoneMessage(tag));
    return true;
  }
  void Reset() override { converter_.Restart(); }
  double seconds = 0;

 private:
  static constexpr int kRate = 22050;
  platform::SampleConverter converter_{kRate, 1};
  std::vector<int16_t> frames_;
};

}  // namespace

int main() {
  std::string corpus = Corpus();
  platform::UseVirtualClock(0);
  SetConsoleBackend(platform::MakeHeadlessBackend());
  auto device = std::make_unique<CountingDevice>();
  CountingDevice* counter = device.get();
  SetAudioDevice(std::move(device));
  Speech().voice = MakeDiphoneVoice();
  SpeechStart(3, "c:\\kirvas\\som\\quadrilo");

  double start = ProcessorSeconds();
  for (std::size_t at = 0, end; at < corpus.size(); at = end + 1) {
    end = corpus.find('\n', at);
    Speak(corpus.substr(at, end - at));
  }
  double builtInCpu = ProcessorSeconds() - start;
  double builtInAudio = counter->seconds;

  std::string error;
  auto espeak = recordings::Voice::Open(error);
  if (!espeak) {
    std::fprintf(stderr, "espeak-ng: %s\n", error.c_str());
    return 1;
  }
  start = ProcessorSeconds();
  double espeakAudio = 0;
  for (std::size_t at = 0, end; at < corpus.size(); at = end + 1) {
    end = corpus.find('\n', at);
    std::vector<int16_t> samples = espeak->Say(platform::Cp1252ToUtf8(corpus.substr(at, end - at)), 175);
    espeakAudio += static_cast<double>(samples.size()) / espeak->sampleRate();
  }
  double espeakCpu = ProcessorSeconds() - start;

  double builtInSpeed = builtInAudio / builtInCpu;
  double espeakSpeed = espeakAudio / espeakCpu;
  std::printf("corpus: %zu characters\n", corpus.size());
  std::printf("built-in voice: %.1f s of audio in %.3f s of processor time: %.0f s/s\n", builtInAudio,
              builtInCpu, builtInSpeed);
  std::printf("espeak-ng:      %.1f s of audio in %.3f s of processor time: %.0f s/s\n", espeakAudio,
              espeakCpu, espeakSpeed);
  std::printf("built-in voice / espeak-ng: %.1f times as fast\n", builtInSpeed / espeakSpeed);
  return 0;
}
