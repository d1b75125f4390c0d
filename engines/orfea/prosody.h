// Phrasing and timing stages of the Orfea front end. Before transcription the normalised
// text is cut into tokens, each with a word class from the prosody file's key words and an
// intonation code chosen by its neighbours' classes; after it, every phoneme gets a
// duration and a few pitch targets per word, and phoneme pairs the voice cannot join are
// bridged with a short inserted sound. The result is the MBROLA phoneme lines.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orfea {

struct TDuracao {
  std::string fonema;  // at most 2 characters
  int duracao = 0;     // milliseconds
};

struct TChave {
  std::string chave;   // upper case
  std::string classe;  // upper case, always 2 characters
};

struct TProsodia {
  std::string anterior, atual, posterior;  // class patterns, at most 3 characters, empty = any
  std::string entonacao;                   // three digits, the first possibly "?"
};

// Shows one message of the prosody file's reader to the user (Windows-1252 text).
using MessageShower = std::function<void(std::string_view)>;

struct ProsodyState {
  static constexpr std::size_t kDurationCapacity = 100;
  static constexpr std::size_t kKeyCapacity = 1000;
  static constexpr std::size_t kIntonationCapacity = 300;
  static constexpr int kDefaultHertz = 230;

  std::vector<TDuracao> durations;
  std::vector<TChave> keys;  // sorted by chave in byte order
  std::vector<TProsodia> intonations;  // file order
  int hertz = kDefaultHertz;
  std::array<int, 10> tabHertz{};  // percentages of hertz by digit; 0 = no target
  std::vector<std::string> diphones;  // "A-B" in upper case, sorted
  std::string previousPhoneme = "_";
  std::string currentPhoneme;
  // Nothing is shown while it is empty.
  MessageShower showMessage;
};

ProsodyState& Prosody();
void ResetProsody();
void SetProsodyMessageShower(MessageShower shower);

// Reads the three sections of a prosody file; every fault is shown through the message
// shower, and all but a bad duration refuse the file.
bool loadProsody(std::string_view path);
bool loadDefinitions(std::string_view path);
void clearDefinitions();

std::vector<std::string> tokenise(std::string_view text);
std::vector<std::string> assignIntonation(const std::vector<std::string>& tokenLines);
std::vector<std::string> applyProsody(const std::vector<std::string>& phonemeList, double durationFactor,
                                      double pitchFactor);

}  // namespace orfea
