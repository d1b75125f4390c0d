/*
 * Runs a game of one puzzle. ChoosePuzzle loads a file from the game folder and may resume a saved
 * game beside it. PlayPuzzle then loops: it reads one command key, carries it out through
 * RunCommand and redraws the board, until a command ends play. All play state sits in the single
 * PlayState from Play(). The clock is held as Puzzle().StartTime (a day fraction) while running
 * and as pausedSeconds while paused, and ClockHold pauses it around help and questions. Commands
 * that can fill the board end play as soon as IsSolved reports it complete.
 */
#include "app/play/play_puzzle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "app/board/board_display.h"
#include "app/files/puzzle_files.h"
#include "app/help/manual.h"
#include "app/messages/catalogue.h"
#include "app/play/answer_entry.h"
#include "app/play/board_navigation.h"
#include "app/puzzle/puzzle.h"
#include "app/words/accents.h"
#include "app/words/word_finder.h"
#include "platform/system/codepage.h"
#include "platform/console/message_loop.h"
#include "platform/files/paths.h"
#include "runtime/chooser/file_chooser.h"
#include "runtime/config/config.h"
#include "runtime/console/text_console.h"
#include "runtime/editor/line_editor.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"
#include "runtime/speech/spoken_numbers.h"
#include "runtime/wave/wave_output.h"

using platform::operator""_cp;

namespace {

// Key bytes as ReadKey returns them; the function-key and arrow codes below arrive as a second
// byte after a first byte of 0.
constexpr uint8_t kCtrlR = 18;
constexpr uint8_t kCtrlT = 20;
constexpr uint8_t kEscape = 27;
// Console colour numbers: the pop-up's background, and the text colour restored after the
// celebration.
constexpr uint8_t kBlue = 1;
constexpr uint8_t kWhite = 15;
constexpr uint8_t kF1 = 59;
constexpr uint8_t kF8 = 66;
constexpr uint8_t kF9 = 67;
constexpr uint8_t kUp = 72;
constexpr uint8_t kDown = 80;
constexpr uint8_t kCtrlF1 = 94;
// Beyond every key byte: Ctrl+F1, the key help's describe-a-key mode.
constexpr int kDescribeKey = 256;
// The count of numbered help lines ShowCommands speaks.
constexpr int kCommandHelpLines = 12;
// StartTime is kept in days, so this converts it to and from wall-clock milliseconds.
constexpr double kMsPerDay = 86400000.0;

const std::string_view kWinSound = "\\windows\\media\\tada.wav";

// Raises one key byte through UpperText as a one-character string, so keys follow the same rule as
// text.
uint8_t Upper(uint8_t key) {
  return static_cast<uint8_t>(UpperText(std::string(1, static_cast<char>(key)))[0]);
}

// A question answered by one key: the key is heard and written in upper case with a line
// end, and keys typed ahead are dropped.
uint8_t AskOneKey(std::string_view key) {
  SayMessage(key, 0);
  uint8_t answer = Upper(ReadKeySpoken());
  ConsoleWriteLine(std::string(1, static_cast<char>(answer)));
  FlushKeys();
  return answer;
}

// Column letter then row number: column 3, row 7 gives "C7".
std::string CellName(int col, int row) { return static_cast<char>('A' + col - 1) + std::to_string(row); }

// Names the clue cell of every word of one direction that differs from the solution.
void ListWrongWords(const TClueTable& clues, bool across) {
  const TPuzzle& puzzle = Puzzle();
  bool named = false;
  for (int row = 1; row <= puzzle.Height; ++row) {
    for (int col = 1; col <= puzzle.Width; ++col) {
      // Only a cell with a clue in this direction starts a word.
      if (clues.At(col, row).empty()) continue;
      bool wrong = false;
      // Walks to the board edge or a separator; one differing cell marks the whole word wrong.
      for (int c = col, r = row; c <= puzzle.Width && r <= puzzle.Height; across ? ++c : ++r) {
        char cell = puzzle.Board.Cell(c, r);
        if (cell == kSeparator) break;
        if (cell != SolutionLetter(c, r)) wrong = true;
      }
      if (!wrong) continue;
      ConsoleWrite(CellName(col, row) + " ");
      SpeakPosition(col, row);
      named = true;
    }
  }
  // When no word was named, a single message is said instead of an empty line.
  if (named) {
    WriteLineEnds(1);
  } else {
    SayMessage("PZTUDOOK", 1);
  }
}

// A board filled correctly is won at once, without waiting for a diagnosis.
bool WonByFilling() {
  if (!IsSolved()) return false;
  Celebrate();
  return true;
}

// What the key help says of one key at the prompt: the line of the commands' list that
// tells of it.
std::string_view PromptKeyHelp(uint8_t key, uint8_t second) {
  // Extended keys are described by their second byte; F1 shares the line of '?'.
  if (key == 0) {
    switch (second) {
      case kF1:
        return "PZINSTR";
      case kCtrlF1:
        return "PZAJOP11";
      case kUp:
      case kDown:
      case kF8:
      case kF9:
        return "PZAJOP12";
      default:
        return "PZTECNADA";
    }
  }
  // Letters are compared in upper case, so 'h' and 'H' get the same line.
  switch (Upper(key)) {
    case 'H':
    case 'V':
      return "PZAJOP1";
    case 'A':
    case 'B':
      return "PZAJOP2";
    case 'N':
      return "PZAJOP3";
    case 'D':
    case 'I':
      return "PZAJOP4";
    case 'S':
    case 'L':
      return "PZAJOP5";
    case 'T':
    case 'R':
    case kCtrlT:
      return "PZAJOP6";
    case 'Z':
    case 'X':
      return "PZAJOP7";
    case 'P':
      return "PZAJOP8";
    case 'M':
      return "PZAJOP9";
    case kCtrlR:
      return "PZAJOP10";
    case '?':
      return "PZINSTR";
    case kEscape:
      return "PZAJOP12";
    default:
      return "PZTECNADA";
  }
}

// Says what the next key would do at the prompt, without doing it.
void DescribePromptKey() {
  // The clock does not run while the player explores keys.
  const ClockHold hold;
  SayMessage("PZQUALTEC", 1);
  const uint8_t key = ReadKey();
  // An extended key sends two bytes; both are read so the second does not reach the prompt.
  const uint8_t second = key == 0 ? ReadKey() : 0;
  StopSpeech();
  SayMessage(PromptKeyHelp(key, second), 1);
}

// Every command of the prompt, one a line, then a wait for Enter.
void ShowCommands() {
  const ClockHold hold;
  UsePanel();
  ClearWindow();
  SayNumberedLines("PZAJOP", kCommandHelpLines);
  // With a key already waiting, the closing line is only written, so no speech is started in front
  // of it.
  if (KeyWaiting()) {
    ConsoleWriteLine(MessageText("PZAPTENT"));
  } else {
    SayMessage("PZAPTENT", 1);
  }
  WaitForEnterKey();
}

// A command key, or kDescribeKey for Ctrl+F1.
int ReadCommand() {
  uint8_t second = 0;
  // ReadKeyEcho fills second with the extended code when the key comes back 0.
  uint8_t key = ReadKeyEcho(second);
  WriteLineEnds(1);
  if (key != 0) return key;
  if (second == kF1) return '?';
  if (second == kCtrlF1) return kDescribeKey;
  // The arrows and F9 open the option menu, whose chosen key is then run as if it had been typed.
  if (second == kUp || second == kDown || second == kF9) return OptionMenu();
  return 0;
}

// Carries out one command; answers false when play is to end.
bool RunCommand(int command) {
  // Checked before the byte conversion, since 256 would become 0.
  if (command == kDescribeKey) {
    DescribePromptKey();
    return true;
  }
  // Browsing and walking can fill the board, so they end play once it is solved. Diagnose sets
  // Playing itself, and X and Esc end play only when confirmed.
  switch (Upper(static_cast<uint8_t>(command))) {
    case 'H':
      BrowseAcross();
      return !WonByFilling();
    case 'V':
      BrowseDown();
      return !WonByFilling();
    case 'A':
      BrowseOpenAcross();
      return !WonByFilling();
    case 'B':
      BrowseOpenDown();
      return !WonByFilling();
    case 'N':
      Navigate(true);
      return !WonByFilling();
    case 'D':
      Diagnose();
      return Puzzle().Playing;
    case 'I':
      ShowInfo();
      break;
    case 'S':
      SaveProgress();
      break;
    case 'L':
      ResumeProgress();
      break;
    case 'T':
      SpeakPlayTime();
      break;
    case 'Z':
      ClearBoard();
      break;
    case 'X':
      return !ShowSolution();
    case 'R':
      ToggleClock();
      break;
    case 'P':
      WordFinder();
      break;
    case 'M': {
      const ClockHold hold;
      ShowManual();
      break;
    }
    case '?':
      ShowCommands();
      break;
    case kEscape:
      return !ConfirmInterrupt();
    default:
      // Ctrl+T and Ctrl+R are carried out by PlayWideKey; any other key is reported as invalid.
      if (!PlayWideKey(static_cast<uint8_t>(command))) SayMessage("PZOPINV", 1);
      break;
  }
  return true;
}

// After the message of a file that cannot be read, the game in play stays as it was: its
// clock is not set back to a time that was never saved for it.
bool ResumeSavedGame() {
  // A failed load changes nothing. On success, the clock goes on from the saved seconds before the
  // saved details are read out.
  if (!LoadSavedGame(Puzzle().PuzzleFile)) return false;
  const TSavedGame& game = SavedGame();
  StartPlayClock(game.Seconds);
  WriteLineAndSpeak(game.Comment);
  SayMessage("PZJOGADO", 1);
  WriteLineAndSpeak(game.Player);
  SayMessage("PZDATAJO", 0);
  WriteLineAndSpeak(game.SavedOn);
  SayMessage("PZTEMPAC", 0);
  ConsoleWrite(DurationText(game.Seconds));
  SpeakDuration(game.Seconds);
  WriteLineEnds(1);
  return true;
}

}  // namespace

PlayState& Play() {
  // One state shared by all play code, created on first use.
  static PlayState state;
  return state;
}

// Every field returns to its default, including a newly seeded colour generator.
void ResetPlay() { Play() = PlayState{}; }

char TakenLetter(char typed, char solution) {
  const char letter = UpperText(std::string(1, typed))[0];
  // A letter is swapped only when it differs from the solution yet folds to the same letter.
  // Otherwise the typed letter is kept, in upper case.
  if (Play().accentFree && letter != solution && FoldAccent(letter) == FoldAccent(solution)) return solution;
  return letter;
}

int ElapsedSeconds() {
  // While paused, the count stays frozen at pausedSeconds.
  if (Play().clockPaused) return Play().pausedSeconds;
  int64_t startMs = std::llround(Puzzle().StartTime * kMsPerDay);
  int64_t elapsedMs = platform::WallClockMs() - startMs;
  // The clock stops at the largest time a saved game can hold, so it never turns negative.
  return static_cast<int>(std::clamp<int64_t>(elapsedMs / 1000, 0, std::numeric_limits<int>::max()));
}

void StartPlayClock(int seconds) {
  // Backdates the start by the seconds already played, so ElapsedSeconds at once answers them.
  // With 90 seconds, the start falls 90,000 ms before now, and now minus that start gives 90.
  Puzzle().StartTime = static_cast<double>(platform::WallClockMs() - int64_t{seconds} * 1000) / kMsPerDay;
  Play().pausedSeconds = seconds;
}

namespace {

void PauseClock() {
  // The count is taken before the flag is set, because once paused ElapsedSeconds would just
  // return the old pausedSeconds.
  Play().pausedSeconds = ElapsedSeconds();
  Play().clockPaused = true;
}

void ResumeClock() {
  Play().clockPaused = false;
  // Counting restarts from the frozen seconds, so the paused stretch is never added.
  StartPlayClock(Play().pausedSeconds);
}

}  // namespace

void Remember(std::function<void()> saying) {
  Play().lastSaid = std::move(saying);
  // By comparing saidCount before and after a command, a caller can tell whether that command
  // stored a new saying.
  ++Play().saidCount;
}

void RepeatLast() {
  if (Play().lastSaid) {
    // A copy: saying it again may remember it anew.
    const std::function<void()> saying = Play().lastSaid;
    saying();
  } else {
    ErrorBeep();
  }
}

bool PlayWideKey(uint8_t key) {
  if (key == kCtrlT) {
    ToggleClock();
  } else if (key == kCtrlR) {
    RepeatLast();
  } else {
    return false;
  }
  return true;
}

void ToggleClock() {
  if (Play().clockPaused) {
    ResumeClock();
  } else {
    PauseClock();
  }
  // The key is chosen after toggling, so it names the new state. The lambda copies it, so Ctrl+R
  // repeats that state even after another toggle.
  const std::string_view key = Play().clockPaused ? "PZRELPAR" : "PZRELAND";
  SayMessage(key, -1);
  Remember([key] { SayMessage(key, -1); });
}

// held_ records whether this hold did the pausing. A clock already paused, by the player or an
// outer hold, is left alone and not resumed at the end.
ClockHold::ClockHold() : held_(!Play().clockPaused) {
  if (held_) PauseClock();
}

ClockHold::~ClockHold() {
  if (held_) ResumeClock();
}

bool ChoosePuzzle() {
  TPuzzle& puzzle = Puzzle();
  // Cleared first, so a failed choice leaves no resumed clock for PlayPuzzle.
  Play().clockResumed = false;
  // The models folder holds grids to write on, not games.
  if (!EnterGameFolder(false)) return false;
  if (!SayPuzzleCount()) return false;
  SayMessage("PZNOMJOG", 1);
  // The chooser gets the rows from the cursor down to row 24.
  puzzle.PuzzleFile = ChooseFile(24 - CursorRow(), "*.pzl");
  ConsoleWriteLine(puzzle.PuzzleFile);
  if (puzzle.PuzzleFile.empty()) {
    SayMessage("PZDESIST", 1);
    return false;
  }
  // A puzzle that cannot be read is not played, so a game saved beside it is not offered.
  if (!LoadPuzzle(puzzle.PuzzleFile)) return false;
  // A grid without a letter would count as solved before the first move.
  if (!HasLetterCell()) {
    FileErrorPause("PZERRARQ");
    return false;
  }
  ResetBoard();
  // A saved game is looked for in the sibling file that SiblingName builds from the puzzle file.
  if (platform::FileExists(SiblingName("JOG", puzzle.PuzzleFile))) {
    WriteLineEnds(1);
    SayMessage("PZJOGINT", 1);
    SayMessage("PZCONTIN", 0);
    uint8_t second = 0;
    uint8_t answer = ReadKeyEcho(second);
    WriteLineEnds(2);
    // Only S or s resumes. clockResumed is true only when the load succeeded, so PlayPuzzle keeps
    // the restored time.
    if (answer == 'S' || answer == 's') Play().clockResumed = ResumeSavedGame();
  }
  // The walk starts at the top-left cell.
  puzzle.CellCol = 1;
  puzzle.CellRow = 1;
  return true;
}

void PlayPuzzle() {
  TPuzzle& puzzle = Puzzle();
  DrawHeader();
  DrawBoard(puzzle.Width, puzzle.Height, puzzle.Board);
  // Unpaused, with nothing to repeat, so nothing carries over from an earlier game.
  Play().clockPaused = false;
  Play().lastSaid = nullptr;
  // A game resumed in ChoosePuzzle has already set the clock; otherwise counting starts from zero.
  if (!Play().clockResumed) StartPlayClock(0);
  Play().accentFree = ConfigYes(ConfigRead("QUADRILO", "SEMACENTOS"));
  Play().clockResumed = false;
  puzzle.HintsUsed = 0;
  puzzle.Playing = true;
  while (puzzle.Playing) {
    // Keys typed during the last command are dropped and its speech allowed to finish before the
    // prompt.
    FlushKeys();
    WaitForSilence();
    UsePanel();
    ClearWindow();
    SayMessage("PZOPCJOG", 0);
    const int command = ReadCommand();
    ClearWindow();
    if (!RunCommand(command)) puzzle.Playing = false;
    // The board is redrawn after every command, since the panel's output may have covered it.
    UseFullScreen();
    DrawBoard(puzzle.Width, puzzle.Height, puzzle.Board);
  }
  DrawHeader();
}

uint8_t OptionMenu() {
  static constexpr std::string_view kOptions[] = {
      "PZFOHO",    "PZFOVE",    "PZFOHOA",  "PZFOVEA", "PZNATAB",  "PZDIAG",
      "PZINFPACR", "PZSALPACR", "PZLERARQ", "PZMOTE",  "PZRELOGI", "PZPROCUR",
      "PZMANUAL",  "PZZETAB",   "PZMOSSOL", "PZINSTR", "PZESCINT"};
  // "G - gravar" saves like the key S.
  static constexpr uint8_t kKeys[] = {' ', 'H', 'V', 'A', 'B', 'N', 'D', 'I', 'S',
                                      'L', 'T', 'R', 'P', 'M', 'Z', 'X', '?', kEscape};
  // kKeys is shifted one place against kOptions: entry 0 is a blank, so option 2 gives 'V'. Any
  // number outside the table also gives a blank.
  static_assert(std::size(kKeys) == std::size(kOptions) + 1);
  PopupOpen(CursorCol(), CursorRow(), 44, 4, kBlue);
  for (std::string_view key : kOptions) AddMessageOption(key);
  const int option = PopupRun();
  uint8_t command = option >= 0 && option < static_cast<int>(std::size(kKeys)) ? kKeys[option] : ' ';
  // The chosen key is spoken before it is returned as the command.
  SpeakLetter(command);
  return command;
}

void SpeakPlayTime() {
  const int seconds = ElapsedSeconds();
  SayMessage("PZTEMPO", 0);
  ConsoleWrite(DurationText(seconds));
  SpeakDuration(seconds);
  // The seconds are captured, so Ctrl+R repeats the time as it was asked for, not the time now.
  Remember([seconds] {
    SayMessage("PZTEMPO", -1);
    SpeakDuration(seconds);
  });
}

void ShowInfo() {
  const ClockHold hold;
  const TPuzzle& puzzle = Puzzle();
  // Message keys paired with the puzzle's fields, read out in this order.
  const std::pair<std::string_view, const std::string*> fields[] = {{"PZTITUJG", &puzzle.Title},
                                                                    {"PZTEMAJG", &puzzle.Theme},
                                                                    {"PZAUTRJG", &puzzle.Author},
                                                                    {"PZDATAJG", &puzzle.MadeOn}};
  for (const auto& [key, value] : fields) {
    SayMessage(key, 1);
    WriteLineAndSpeak(*value);
    WriteLineEnds(1);
  }
  WriteLineEnds(1);
  SayMessage("PZAPTENT", 1);
  WaitForEnter();
}

bool SaveProgress() {
  const ClockHold hold;
  TSavedGame& game = SavedGame();
  SayMessage("PZINSCOM", 1);
  ReadLineSpoken(game.Comment);
  // Taken after the comment is typed, but the hold has frozen the clock, so the typing time is not
  // counted.
  game.Seconds = ElapsedSeconds();
  SayMessage("PZDIGNOM", 1);
  ReadLineSpoken(game.Player);
  Date today = TodayDate();
  // Day, month and year without padding: day 5 of month 3 gives "5/3/" followed by the year.
  game.SavedOn =
      std::to_string(today.day) + "/" + std::to_string(today.month) + "/" + std::to_string(today.year);
  return StoreSavedGame(Puzzle().PuzzleFile);
}

void ResumeProgress() { ResumeSavedGame(); }

void ClearBoard() {
  const ClockHold hold;
  SayMessage("PZNAODSF", 1);
  SayMessage("PZAPTC", 0);
  uint8_t key = ReadKeySpoken();
  // Only C or c clears the board; any other key cancels and is not echoed.
  if (Upper(key) != 'C') {
    SayMessage("PZDESIST", 1);
    return;
  }
  ConsoleWriteLine(std::string(1, static_cast<char>(key)));
  ErrorBeep();
  ResetBoard();
  SayMessage("CTTABLIM", 1);
}

bool ShowSolution() {
  const ClockHold hold;
  TPuzzle& puzzle = Puzzle();
  SayMessage("PZACABAR", 1);
  if (AskOneKey("PZTEMCRT") != 'S') {
    SayMessage("PZDESIST", 1);
    return false;
  }
  for (int row = 1; row <= puzzle.Height; ++row) {
    std::string cells = puzzle.Solution.Row(row);
    for (int col = 1; col <= static_cast<int>(cells.size()); ++col) {
      char cell = SolutionLetter(col, row);
      // Empty cells of the solution become separators, so the board shows only the answer's
      // letters.
      cells[col - 1] = cell == kEmptyCell ? kSeparator : cell;
    }
    puzzle.Board.SetRow(row, cells);
  }
  SayMessage("PZJOGCAN", 1);
  SayMessage("PZVERSOL", 1);
  UseFullScreen();
  DrawBoard(puzzle.Width, puzzle.Height, puzzle.Board);
  UsePanel();
  MoveCursor(1, 12);
  // The player may walk the solved board, with typing off, before play ends.
  Navigate(false);
  return true;
}

bool ConfirmInterrupt() {
  const ClockHold hold;
  if (AskOneKey("PZQURINT") != 'S') {
    SayMessage("PZDESIST", 1);
    return false;
  }
  // Only S and N answer: Enter or a stray key must not end the game unsaved.
  uint8_t save = AskOneKey("PZQUERGV");
  while (save != 'S' && save != 'N' && save != kEscape) save = AskOneKey("PZQUERGV");
  // Esc at the second question cancels the whole interruption.
  if (save == kEscape) {
    SayMessage("PZDESIST", 1);
    return false;
  }
  // A game that could not be saved goes on, so that no progress is lost.
  return save == 'N' || SaveProgress();
}

void Diagnose() {
  TPuzzle& puzzle = Puzzle();
  SayMessage("PZDIAGJG", 2);
  // A win here stops play through Playing, which RunCommand returns for D.
  if (IsSolved()) {
    Celebrate();
    puzzle.Playing = false;
  } else {
    SayMessage("PZPOSERR", 2);
    SayMessage("PZHOR", 1);
    ListWrongWords(puzzle.Across, true);
    WriteLineEnds(1);
    SayMessage("PZVER", 1);
    ListWrongWords(puzzle.Down, false);
  }
  // Leaves the result on screen before the loop clears the panel.
  Pause(2000);
}

void Celebrate() {
  UsePanel();
  ClearWindow();
  // Each of the 17 lines starts one space further right, in a random colour from 1 to 15, forming
  // a staircase.
  std::uniform_int_distribution<int> colour(1, 15);
  for (int i = 1; i <= 17; ++i) {
    ConsoleWrite(std::string(static_cast<std::size_t>(i - 1), ' '));
    SetTextColour(static_cast<uint8_t>(colour(Play().colours)));
    ConsoleWriteLine("Parabéns"_cp);
  }
  WriteLineEnds(1);
  PlaySystemSound(kWinSound);
  SayMessage("PZPARABE", 1);
  // Also stores the time for Ctrl+R.
  SpeakPlayTime();
  WriteLineEnds(1);
  SayMessage("PZNUMDIC", 0);
  WriteAndSpeakNumber(Puzzle().HintsUsed);
  WriteLineEnds(1);
  SetTextColour(kWhite);
  SayMessage("PZAPTENT", 0);
  WaitForEnter();
}
