#include "runtime/speech/speech_output.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "platform/console/message_loop.h"
#include "platform/files/paths.h"
#include "platform/system/codepage.h"
#include "runtime/config/config.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/sound_log.h"
#include "runtime/speech/spoken_numbers.h"
#include "runtime/wave/wave_output.h"

namespace {

using platform::operator""_cp;

constexpr int kPauseStepMs = 50;
constexpr int kRepeatsBeforeClicks = 3;
constexpr std::size_t kLongestNumberSpoken = 6;
constexpr std::size_t kLongestWordRun = 999;
constexpr std::size_t kDatabaseNameLength = 8;
constexpr std::string_view kDefaultDatabase = "DIFONES2";
constexpr std::string_view kExternalVoiceLost = "Voz externa n\xE3o responde; usando a voz interna";

std::string WithBackslash(std::string folder) {
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  return folder;
}

std::string SoundPath(std::string_view name) {
  const SpeechState& s = Speech();
  bool shared = !name.empty() && name.front() == '_';
  return (shared ? s.lettersFolder : s.soundFolder) + std::string(name) + ".wav";
}

// Without a voice only recordings can speak: the error beep, the named recordings of the two
// lines, the code in number words and the database's name letter by letter.
void SayStartError(int error) {
  const std::string database = Speech().voiceDatabase;
  ConsoleWriteLine(std::string("Erro de inicialização: "_cp) + std::to_string(error));
  ConsoleWriteLine("Banco de dados de voz: " + database);
  ErrorBeep();
  PlayMessageSound("_ERRINIC");
  SpeakWords(NumberWords(error), false);
  PlayMessageSound("_BDVOZ");
  SpellText(database);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) {
  auto byte = static_cast<uint8_t>(c);
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 128;
}
bool IsWordCharacter(char c) { return IsLetter(c) || c == ' '; }

// A run that ends in a lone capital: the column of a cell name when digits follow.
bool IsCellColumn(std::string_view run) {
  char last = run.back();
  return last >= 'A' && last <= 'Z' && (run.size() == 1 || run[run.size() - 2] == ' ');
}

std::vector<uint8_t> MakeImage(std::size_t samples) {
  std::vector<uint8_t> image(kWaveHeaderSize + samples, 128);
  MakeWaveHeader(image.data(), static_cast<uint32_t>(samples), 11025, 1, 8);
  return image;
}

std::vector<uint8_t> MakeClickImage() {
  constexpr std::size_t kClickSamples = 256;
  constexpr std::size_t kNoiseSamples = 65;
  std::vector<uint8_t> image = MakeImage(kClickSamples);
  std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<int> noise(128, 187);
  for (std::size_t i = 0; i < kNoiseSamples; ++i)
    image[kWaveHeaderSize + i] = static_cast<uint8_t>(noise(random));
  return image;
}

std::vector<uint8_t> MakeBeepImage() {
  constexpr std::size_t kBeepSamples = 512;
  constexpr uint8_t kCycle[8] = {128, 112, 96, 80, 64, 80, 96, 112};
  std::vector<uint8_t> image = MakeImage(kBeepSamples);
  for (std::size_t i = 0; i < kBeepSamples; ++i) image[kWaveHeaderSize + i] = kCycle[i % 8];
  image.back() = 128;
  return image;
}

// Before a sound starts: the external engine, when one spoke last, finishes first.
void WaitBeforeNext() {
  SpeechState& s = Speech();
  if (!s.waitBeforeNext) return;
  WaitForSilence();
  s.waitBeforeNext = false;
}

int PauseSetting(const std::string& key, int fallback) {
  return CleanInteger(ConfigRead("SINTETIZADOR", key)).value_or(fallback);
}

// A pause that a key ends at once.
void PauseUnlessKey(int milliseconds) {
  for (int step = 0; step < milliseconds / kPauseStepMs; ++step) {
    if (KeyWaiting()) return;
    Pause(kPauseStepMs);
  }
}

bool IsSentenceMark(char c) { return c == '.' || c == '?' || c == '!'; }

// The pause after a punctuation mark at the start of `text`, in ms; 0 for none.
int PauseAfter(std::string_view text) {
  char sign = text[0];
  bool spaceFollows = text.size() > 1 && text[1] == ' ';
  const SpeechState& s = Speech();
  if (sign == '(' || sign == ')' || sign == ':' || sign == ';') return s.colonPauseMs;
  if ((sign == ',' || sign == '-') && spaceFollows) return s.commaPauseMs;
  if (sign == '.' && spaceFollows) return s.fullStopPauseMs;
  return 0;
}

// A punctuation mark, a question or exclamation mark or a quote at the start of `text`. In
// running text a mark is heard as its pause, as a reader makes it: its name is said only
// where it makes none ("quadrilo.pzl"); a question or exclamation mark pauses as a full stop
// does, the last mark of "..." or "?!" makes the pause, quotes are not read. With `namesSaid`
// every mark is said by name before its pause.
void SpeakSign(std::string_view text, bool namesSaid) {
  if (KeyWaiting()) return;
  const char sign = text[0];
  const char next = text.size() > 1 ? text[1] : ' ';
  int pause = PauseAfter(text);
  if (!namesSaid) {
    if (IsSentenceMark(sign) && IsSentenceMark(next)) return;
    if (sign == '"' || sign == '\'') return;
    if (sign == '?' || sign == '!') {
      // Ending the text, a question parts it from nothing: no pause keeps the answer waiting.
      if (text.find_first_not_of(' ', 1) == std::string_view::npos) return;
      if (next == ' ') pause = Speech().fullStopPauseMs;
    }
  }
  WaitForSilence();
  if (namesSaid || pause == 0) SpeakLetter(static_cast<uint8_t>(sign));
  PauseUnlessKey(pause);
}

bool HasLetterOrDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return IsLetter(c) || IsDigit(c); });
}

void SpeakNumberRun(std::string_view run) {
  if (run.find('-') != std::string_view::npos || run.size() > kLongestNumberSpoken) {
    SpellText(run);
    return;
  }
  long long value = 0;
  for (char c : run) value = value * 10 + (c - '0');
  SpeakWords(NumberWords(value), false);
}

void SpeakWordRun(std::string_view run) {
  // Blanks alone say nothing; "www" is spelled without the blanks around it.
  std::size_t first = run.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  std::string_view word = run.substr(first, run.find_last_not_of(' ') - first + 1);
  if (UpperText(word) == "WWW") {
    SpellText(word);
    return;
  }
  const BuiltInVoice& voice = Speech().voice;
  if (voice.speak) voice.speak(run.substr(0, kLongestWordRun));
}

void SpeakBuiltIn(std::string_view input) {
  SpeechState& s = Speech();
  // A text of signs only (a lone character, a row of dashes) is read by their names.
  const bool namesSaid = s.punctuationNamed || !HasLetterOrDigit(input);
  std::string text = s.voice.normalise ? s.voice.normalise(input) : std::string(input);
  text += ' ';
  s.stopRequested = false;
  char previous = ' ';
  int repeats = 0;
  std::size_t at = 0;
  auto rest = [&] { return std::string_view(text).substr(at); };
  while (!s.stopRequested && at < text.size()) {
    if (KeyWaiting()) {
      StopSpeech();
      return;
    }
    while (at < text.size() && text[at] == '0') {
      PlayMessageSound("_zero");
      ++at;
    }
    if (at >= text.size()) break;
    char c = text[at];
    if (c >= '1' && c <= '9') {
      std::size_t end = at;
      while (end < text.size() && (IsDigit(text[end]) || text[end] == '-')) ++end;
      SpeakNumberRun(std::string_view(text).substr(at, end - at));
      at = end;
      continue;
    }
    if (IsWordCharacter(c)) {
      std::size_t end = at;
      while (end < text.size() && IsWordCharacter(text[end])) ++end;
      std::string_view run = std::string_view(text).substr(at, end - at);
      // A cell such as "E1" names its column by the letter: read as a word, a lone E or O
      // would sound as "i" or "u", the same as columns I and U.
      if (end < text.size() && IsDigit(text[end]) && IsCellColumn(run)) {
        SpeakWordRun(run.substr(0, run.size() - 1));
        if (!KeyWaiting()) SpeakLetter(static_cast<uint8_t>(run.back()));
      } else {
        SpeakWordRun(run);
      }
      at = end;
      // Hyphenated words flow on.
      if (at + 1 < text.size() && text[at] == '-' && IsLetter(text[at + 1])) ++at;
      continue;
    }
    if (c == previous) {
      ++repeats;
      if (repeats > kRepeatsBeforeClicks) {
        Click();
        c = ' ';
      }
    } else {
      previous = c;
      repeats = 0;
    }
    std::string_view t = rest();
    if (c == '-') {
      char next = t.size() > 2 ? t[1] : ' ';
      if (next == ' ' || next == '-') {
        SpeakSign(t.size() > 2 ? t : "- ", namesSaid);
      } else if (IsDigit(next)) {
        PlayMessageSound("_MENOS");
      } else {
        SpeakLetter('-');
      }
    } else if (c == ':' && t.substr(0, 3) == "://") {
      SpeakLetter(':');
    } else if (c == '(' || c == ')' || c == ',' || c == '.' || c == ':' || c == ';' || c == '?' || c == '!' ||
               c == '"' || c == '\'') {
      SpeakSign(t, namesSaid);
    } else if (c != ' ' && c != '\t' && !KeyWaiting()) {
      SpeakLetter(static_cast<uint8_t>(c));
    }
    ++at;
  }
}

// The voice SONIRA.INI asks for instead of the built-in one; one that cannot start is
// silently left out.
void StartExternalVoice() {
  SpeechState& s = Speech();
  s.engineActive = false;
  if (!ConfigNotNo(ConfigRead("TRADUTOR", "SAPI"))) return;
  int32_t voice = ConfigInteger(ConfigRead("SERVFALA", "VOZ"));
  int32_t speed = ConfigInteger(ConfigRead("SERVFALA", "VELOCIDADE"));
  int32_t pitch = ConfigInteger(ConfigRead("SERVFALA", "TOM"));
  int32_t kind = ConfigInteger(ConfigRead("SERVFALA", "TIPOSAPI"));
  // Only the default kind counts speed in words per minute; the others take small values.
  if (kind != kDefaultEngineKind && speed > 10) speed = 0;
  s.engineActive = s.engine != nullptr && s.engine->start(voice, speed, pitch, kind, "");
  s.engineKind = kind;
}

// An external voice that stopped answering is left out for the rest of the session: the
// built-in voice says so, then says what the other did not.
void LeaveFailedVoice() {
  SpeechState& s = Speech();
  std::string unsaid;
  if (!s.engineActive || !s.engine->failed(unsaid)) return;
  s.engineActive = false;
  s.engine->finish();
  for (std::string_view text : {kExternalVoiceLost, std::string_view(unsaid)}) {
    if (text.empty() || KeyWaiting()) continue;
    auto call = SpeechCall::Unasked("speak", text);
    SpeakBuiltIn(text);
  }
}

}  // namespace

SpeechState& Speech() {
  static SpeechState state;
  return state;
}

void ResetSpeechOutput() { Speech() = SpeechState{}; }

void SpeechStart(int level, std::string_view soundFolder) {
  if (level <= 0) {
    level = ConfigInteger(ConfigRead("TRADUTOR", "VELOCIDADE"));
    if (level < 1 || level > 5) level = 3;
  }
  SpeechState& s = Speech();
  if (s.clickImage.empty()) s.clickImage = MakeClickImage();
  SetDisplayNoticeSpeaker([](std::string_view notice) {
    StopSpeech();
    Speak(notice);
  });
  SetSpeedLevel(level);
  // Known before the voice starts, so that a failed start is still heard from recordings.
  s.soundFolder = WithBackslash(std::string(soundFolder));
  s.lettersFolder = WithBackslash(ProfileRead("TRADUTOR", "DIRLETRAS", "c:\\kirvas\\som\\letras\\"));
  if (int error = s.voice.start ? s.voice.start() : 0; error != 0) {
    if (s.voice.close) s.voice.close();
    SayStartError(error);
    char line[128];
    ConsoleReadLine(line, sizeof line);
    EndProgram(kVoiceStartExitCode);
  }
  SetSpeedLevel(level);
  s.punctuationNamed = ConfigYes(ConfigRead("TRADUTOR", "PONTUACAO"));
  StartExternalVoice();
}

void SpeechEnd() {
  WaitForSilence();
  StopSpeech();
  SpeechState& s = Speech();
  if (s.engineActive) {
    s.engineActive = false;
    s.engine->finish();
  }
  if (s.voice.close) s.voice.close();
}

void SetSpeedLevel(int level) {
  SpeechState& s = Speech();
  s.speedLevel = level;
  std::string n = std::to_string(level);
  Wave().shorten = ConfigNotNo(ConfigRead("SINTETIZADOR", "CORTAFALA" + n));
  Wave().speedUp = ConfigNotNo(ConfigRead("SINTETIZADOR", "RAPIDINHO" + n));
  std::string database = ConfigRead("SINTETIZADOR", "DIFONES" + n).substr(0, kDatabaseNameLength);
  s.voiceDatabase = database.empty() ? std::string(kDefaultDatabase) : database;
  if (s.voice.setDatabase) s.voice.setDatabase(s.voiceDatabase);
  if (s.voice.setTiming) {
    s.voice.setTiming(ConfigInteger(ConfigRead("SINTETIZADOR", "CORTEFON" + n)),
                      CleanInteger(ConfigRead("SINTETIZADOR", "SOBRAFON" + n)).value_or(0),
                      CleanInteger(ConfigRead("SINTETIZADOR", "INTERPAL" + n)).value_or(0));
  }
  s.fullStopPauseMs = PauseSetting("PAUSAPONTO" + n, 250);
  s.commaPauseMs = PauseSetting("PAUSAVIRG" + n, 150);
  s.colonPauseMs = PauseSetting("PAUSADOISPONTOS" + n, 200);
}

void Speak(std::string_view text) {
  SpeechState& s = Speech();
  LeaveFailedVoice();
  {
    SpeechCall call("speak", text);
    if (s.engineActive) {
      WaitForSilence();
      if (KeyWaiting()) return;
    }
    // The wait may have found the external voice failed.
    if (!s.engineActive) {
      SpeakBuiltIn(text);
      return;
    }
    s.engine->speak(text);
    s.waitBeforeNext = true;
  }
  LeaveFailedVoice();
}

void SpeakWithMarks(std::string_view text) {
  SpeechState& s = Speech();
  const bool named = s.punctuationNamed;
  s.punctuationNamed = true;
  Speak(text);
  s.punctuationNamed = named;
}

void SpeakLetter(uint8_t character) {
  SpeechCall call("letter", std::to_string(character));
  WaitBeforeNext();
  PlayKeptFile(Speech().lettersFolder + "_" + std::to_string(character) + ".wav");
}

void SpellText(std::string_view text) {
  SpeechCall call("spell", text);
  for (char c : text) {
    if (KeyWaiting()) return;
    SpeakLetter(static_cast<uint8_t>(c));
  }
}

void PlayMessageSound(std::string_view name) {
  SpeechCall call("sound", name);
  WaitBeforeNext();
  // The letters folder's sounds are heard again and again; messages once in a while.
  if (!name.empty() && name.front() == '_') {
    PlayKeptFile(SoundPath(name));
  } else {
    PlayFile(SoundPath(name));
  }
}

// A recording that cannot be played counts as missing, so the voice says its text instead.
bool SoundExists(std::string_view name) { return WaveFilePlayable(SoundPath(name)); }

void PlaySystemSound(std::string_view path) {
  std::string_view name = path.substr(path.find_last_of("\\/") + 1);
  SpeechCall call("sound", name.substr(0, name.rfind('.')));
  PlaySoundSync(path);
}

void PlayWaveImage(const std::vector<uint8_t>& image) {
  WaitBeforeNext();
  PlayImage(image.data(), image.size());
  WaitForSilence();
}

bool SpeechBusy() {
  if (KeyWaiting()) {
    StopSpeech();
    return false;
  }
  const SpeechState& s = Speech();
  if (WaveBusy()) return true;
  if (!s.engineActive) return false;
  if (s.engine->isBusy(false)) return true;
  LeaveFailedVoice();
  return WaveBusy();
}

void StopSpeech() {
  WaveStop();
  SpeechState& s = Speech();
  s.stopRequested = true;
  if (s.engineActive && (s.engineKind == kPhoneticEngine || s.engine->isBusy(false))) s.engine->stop();
  platform::Message wake;
  wake.kind = platform::MessageKind::User;
  wake.code = kStopSpeechMessage;
  platform::PostMessage(wake);
}

void WaitForSilence() {
  while (SpeechBusy()) SleepUntilMessage();
}

void Click() {
  SpeechCall call("click");
  WaitBeforeNext();
  SpeechState& s = Speech();
  if (s.clickImage.empty()) s.clickImage = MakeClickImage();
  bool shorten = Wave().shorten;
  Wave().shorten = false;
  PlayWaveImage(s.clickImage);
  Wave().shorten = shorten;
}

void ErrorBeep() {
  SpeechCall call("beep");
  WaitBeforeNext();
  while (KeyWaiting()) ReadKey();
  MarkBeep();
}

void MarkBeep() {
  SpeechCall call("beep");
  static const std::vector<uint8_t> beep = MakeBeepImage();
  PlayWaveImage(beep);
}

void WriteAndSpeak(std::string_view text) {
  SpeechCall call("speak", text);
  ConsoleWrite(text);
  Speak(text);
}

void WriteLineAndSpeak(std::string_view text) {
  WriteAndSpeak(text);
  ConsoleWrite("\r\n");
}

void WriteAndSpeakNumber(int number) { WriteAndSpeak(std::to_string(number)); }

uint8_t ReadKeyEcho(uint8_t& second) {
  for (;;) {
    WaitForSilence();
    second = ' ';
    uint8_t key = ReadKey();
    if (key == 0) {
      second = ReadKey();
      // AltGr arrives as Ctrl+Alt and its letter, followed by the character it types.
      if (second == 16 || second == 17 || second == 18) key = ReadKey();
    }
    if (key == 0 && second == 66) {
      SpeakCurrentTime();
      continue;
    }
    if (key >= 32 && key != 222 && key != 223) {
      SpeakLetter(key);
      ConsoleWrite(std::string_view(reinterpret_cast<const char*>(&key), 1));
    }
    return key;
  }
}

uint8_t ReadKeySpoken() {
  uint8_t key = ReadKey();
  StopSpeech();
  SpeakLetter(key);
  return key;
}

void FlushKeys() {
  while (KeyWaiting()) ReadKey();
}

std::string UpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    auto byte = static_cast<uint8_t>(c);
    if ((byte >= 'a' && byte <= 'z') || byte > 223) c = static_cast<char>(byte - 32);
  }
  return upper;
}

namespace {

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

void MakeWaveHeader(uint8_t* header, uint32_t length, uint32_t rate, uint16_t channels, uint16_t bits) {
  static constexpr uint8_t kTemplate[kWaveHeaderSize] = {
      'R', 'I', 'F',  'F',  0, 0, 0,    0,    'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,  0,   0, 0, 1, 0,
      1,   0,   0x11, 0x2B, 0, 0, 0x11, 0x2B, 0,   0,   1,   0,   8,   0,   'd', 'a', 't', 'a', 0, 0, 0, 0};
  std::memcpy(header, kTemplate, kWaveHeaderSize);
  Put32(header + 4, length + 36);
  Put16(header + 22, channels);
  Put32(header + 24, rate);
  Put32(header + 28, rate * channels * (bits / 8));
  Put16(header + 34, bits);
  Put32(header + 40, length);
}
