#include "app/play/board_navigation.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "app/board/board_display.h"
#include "app/messages/catalogue.h"
#include "app/play/answer_entry.h"
#include "app/play/play_puzzle.h"
#include "app/play/solver_aids.h"
#include "app/puzzle/puzzle.h"
#include "app/words/word_finder.h"
#include "runtime/braille/braille_output.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/sound_log.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kCtrlF = 6;
constexpr uint8_t kCtrlK = 11;
constexpr uint8_t kCtrlL = 12;
constexpr uint8_t kCtrlN = 14;
constexpr uint8_t kCtrlP = 16;
constexpr uint8_t kCtrlR = 18;
constexpr uint8_t kCtrlT = 20;
constexpr uint8_t kCtrlV = 22;
constexpr uint8_t kCtrlW = 23;
constexpr uint8_t kCtrlX = 24;
constexpr uint8_t kEscapeKey = 27;
constexpr uint8_t kFirstTypedKey = 'A';

constexpr uint8_t kF1 = 59;
constexpr uint8_t kCtrlF1 = 94;
constexpr uint8_t kF5 = 63;
constexpr uint8_t kF6 = 64;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPageUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPageDown = 81;
constexpr uint8_t kCtrlUp = 113;
constexpr uint8_t kCtrlDown = 114;
constexpr uint8_t kCtrlLeft = 115;
constexpr uint8_t kCtrlRight = 116;

constexpr int kReadingPauseMs = 500;
constexpr int kHelpLines = 18;
constexpr uint16_t kPauseStepMs = 50;

char CurrentCell() {
  const TPuzzle& p = Puzzle();
  return p.Board.Cell(p.CellCol, p.CellRow);
}

void PutCursorOnCell() {
  const TPuzzle& p = Puzzle();
  MoveCursor(2 * p.CellCol + 2, p.CellRow + 3);
}

// A routing key over a cell of the board row, or over the blank left of it, makes that cell
// the current one.
void RouteToCell() {
  TPuzzle& p = Puzzle();
  const int col = BrailleRoutedIndex() / 2;
  if (col < 1 || col > p.Width) {
    ErrorBeep();
    return;
  }
  p.CellCol = col;
}

void Beeps(int count) {
  for (int i = 0; i < count; ++i) ErrorBeep();
}

// Says something about the current cell and keeps it for Ctrl+R, which says it again
// about the same cell wherever the walk has gone since.
void SayAndRemember(const std::function<void()>& saying) {
  const TPuzzle& p = Puzzle();
  Remember([saying, col = p.CellCol, row = p.CellRow] {
    TPuzzle& puzzle = Puzzle();
    const int nowCol = puzzle.CellCol;
    const int nowRow = puzzle.CellRow;
    puzzle.CellCol = col;
    puzzle.CellRow = row;
    saying();
    puzzle.CellCol = nowCol;
    puzzle.CellRow = nowRow;
  });
  saying();
}

// A pause between the parts of a reading that the next key ends at once.
void ReadingPause() {
  for (int waited = 0; waited < kReadingPauseMs && !KeyWaiting(); waited += kPauseStepMs) Pause(kPauseStepMs);
}

// Clue, length and letters of the word that `word` holds, ended by the end-of-reading beep.
// A key typed meanwhile ends the reading and stays for the walk to act on.
void ReadWord(const std::string& clue, const std::string& word) {
  if (!clue.empty()) Speak(clue);
  if (KeyWaiting()) return;
  Click();
  if (KeyWaiting()) return;
  Speak(std::to_string(word.size()) + MessageText("PZCARACT"));
  ReadingPause();
  if (KeyWaiting()) return;
  bool allEmpty = std::all_of(word.begin(), word.end(), [](char c) { return c == kEmptyCell; });
  if (!allEmpty) {
    if (word.find(kEmptyCell) != std::string::npos) {
      SpellText(word);
    } else {
      Speak(word);
    }
  }
  if (!KeyWaiting()) MarkBeep();
}

void JumpToAcrossEnd() {
  TPuzzle& p = Puzzle();
  if (CurrentCell() == kSeparator) return;
  while (p.CellCol < p.Width && p.Board.Cell(p.CellCol + 1, p.CellRow) != kSeparator) ++p.CellCol;
}

void JumpToDownEnd() {
  TPuzzle& p = Puzzle();
  if (CurrentCell() == kSeparator) return;
  while (p.CellRow < p.Height && p.Board.Cell(p.CellCol, p.CellRow + 1) != kSeparator) ++p.CellRow;
}

void SpeakPositionAndWait() {
  const TPuzzle& p = Puzzle();
  SpeakPosition(p.CellCol, p.CellRow);
  ReadingPause();
}

// Position, cell and both words; a key typed meanwhile ends the reading where it stands.
void ReadBothWords() {
  TPuzzle& p = Puzzle();
  const int col = p.CellCol;
  const int row = p.CellRow;
  const auto backToCell = [&] {
    p.CellCol = col;
    p.CellRow = row;
    return KeyWaiting();
  };
  SpeakPosition(col, row);
  if (KeyWaiting()) return;
  SpeakCell(col, row);
  ReadingPause();
  if (KeyWaiting()) return;
  ReadAcrossWord();
  if (backToCell()) return;
  ReadingPause();
  if (KeyWaiting()) return;
  ReadDownWord();
  if (backToCell()) return;
  ReadingPause();
}

// A hint only where the author's grid holds a letter: elsewhere there is nothing to
// reveal, and a separator or a place without a cell must neither change nor cost a hint.
// Answers whether the hint completed the board.
bool GiveHint() {
  TPuzzle& p = Puzzle();
  char answer = SolutionLetter(p.CellCol, p.CellRow);
  if (answer == kEmptyCell || answer == kSeparator || answer == kBlankCell) return false;
  SayMessage("PZDICAPO", -1);
  p.Board.SetCell(p.CellCol, p.CellRow, answer);
  DrawBoard(p.Width, p.Height, p.Board);
  ++p.HintsUsed;
  return IsSolved();
}

// Answers whether the typed letter completed the board.
bool TypeLetter(uint8_t key, char current) {
  TPuzzle& p = Puzzle();
  const char letter = TakenLetter(static_cast<char>(key), SolutionLetter(p.CellCol, p.CellRow));
  if (letter != current) ErrorBeep();
  if (current != kSeparator) p.Board.SetCell(p.CellCol, p.CellRow, letter);
  DrawBoard(p.Width, p.Height, p.Board);
  return IsSolved();
}

WordSpan CurrentWord(bool across) {
  const TPuzzle& p = Puzzle();
  return WordThrough(p.CellCol, p.CellRow, across);
}

void CheckCurrentLetter() {
  const TPuzzle& p = Puzzle();
  const char cell = CurrentCell();
  if (cell == kSeparator) {
    ErrorBeep();
    return;
  }
  CheckLetter(cell, SolutionLetter(p.CellCol, p.CellRow));
}

void CheckCurrentWord(bool across) {
  const WordSpan word = CurrentWord(across);
  if (word.length == 0) {
    ErrorBeep();
    return;
  }
  CheckWord(BoardLetters(word), SolutionLetters(word),
            [&word](int index) { SpeakPosition(word.ColAt(index), word.RowAt(index)); });
}

// Every letter of the word not yet right takes the solution's and costs a hint. Answers
// whether that completed the board.
bool RevealCurrentWord() {
  TPuzzle& p = Puzzle();
  const WordSpan word = CurrentWord(Play().walkAcross);
  if (word.length == 0) {
    ErrorBeep();
    return false;
  }
  for (int i = 0; i < word.length; ++i) {
    const char answer = SolutionLetter(word.ColAt(i), word.RowAt(i));
    if (IsOpen(answer) || answer == kSeparator) continue;
    if (p.Board.Cell(word.ColAt(i), word.RowAt(i)) == answer) continue;
    p.Board.SetCell(word.ColAt(i), word.RowAt(i), answer);
    ++p.HintsUsed;
  }
  DrawBoard(p.Width, p.Height, p.Board);
  SayAndRemember([letters = BoardLetters(word)] {
    SayMessage("PZREVELA", -1);
    if (!KeyWaiting()) Speak(letters);
  });
  return IsSolved();
}

void JumpToNextOpenWord() {
  TPuzzle& p = Puzzle();
  const WordSpan next = NextOpenWord(CurrentWord(Play().walkAcross));
  if (next.length == 0) {
    SayMessage("PZNADAAB", -1);
    return;
  }
  p.CellCol = next.col;
  p.CellRow = next.row;
  Play().walkAcross = next.across;
  SayAndRemember(next.across ? ReadAcrossWord : ReadDownWord);
}

void SpeakCurrentPattern(bool across) {
  const WordSpan word = CurrentWord(across);
  if (word.length == 0) {
    ErrorBeep();
    return;
  }
  SpeakPattern(BoardLetters(word));
}

// The word finder, offered the pattern of the word: "C??A" for C, two empty cells and A.
void FindWordsForCurrentWord() {
  std::string pattern = BoardLetters(CurrentWord(Play().walkAcross));
  for (char& c : pattern) {
    if (IsOpen(c)) c = '?';
  }
  UsePanel();
  ClearWindow();
  WordFinder(pattern);
  UseFullScreen();
}

// The Ctrl+letter commands of the walk; answers whether the key completed the board.
bool HandleControlKey(uint8_t key) {
  const bool across = Play().walkAcross;
  switch (key) {
    case kCtrlL:
      SayAndRemember(SpeakPositionAndWait);
      return false;
    case kCtrlK:
      SayAndRemember(CheckCurrentLetter);
      return false;
    case kCtrlW:
      SayAndRemember([across] { CheckCurrentWord(across); });
      return false;
    case kCtrlV:
      return RevealCurrentWord();
    case kCtrlN:
      JumpToNextOpenWord();
      return false;
    case kCtrlX:
      SayAndRemember([across] { ReadCrossing(CurrentWord(!across)); });
      return false;
    case kCtrlP:
      SayAndRemember([across] { SpeakCurrentPattern(across); });
      return false;
    case kCtrlF:
      FindWordsForCurrentWord();
      return false;
    default:
      PlayWideKey(key);
      return false;
  }
}

// Plain arrows held with Ctrl arrive as the arrow's own code; they mean the Ctrl command.
uint8_t WithCtrlApplied(uint8_t code) {
  if (!HeldModifiers().ctrl) return code;
  switch (code) {
    case kLeft:
      return kCtrlLeft;
    case kRight:
      return kCtrlRight;
    case kUp:
      return kCtrlUp;
    case kDown:
      return kCtrlDown;
    default:
      return code;
  }
}

std::string_view WalkExtendedKeyHelp(uint8_t code) {
  switch (code) {
    case kLeft:
    case kRight:
    case kUp:
    case kDown:
      return "PZAJUN1";
    case kF5:
      return "PZAJUN2";
    case kF6:
      return "PZAJUN3";
    case kCtrlLeft:
    case kCtrlUp:
      return "PZAJUN5";
    case kCtrlRight:
    case kCtrlDown:
      return "PZAJUN6";
    case kHome:
    case kEnd:
    case kPageUp:
    case kPageDown:
      return "PZAJUN15";
    case kF1:
    case kCtrlF1:
      return "PZAJUN17";
    default:
      return "PZTECNADA";
  }
}

std::string_view WalkKeyHelp(uint8_t key) {
  switch (key) {
    case kCtrlL:
      return "PZAJUN2";
    case kEnterKey:
      return "PZAJUN4";
    case kEscapeKey:
      return "PZAJUN7";
    case kCtrlK:
    case kCtrlW:
      return "PZAJUN8";
    case kCtrlV:
      return "PZAJUN9";
    case kCtrlN:
      return "PZAJUN10";
    case kCtrlX:
      return "PZAJUN11";
    case kCtrlP:
      return "PZAJUN12";
    case kCtrlT:
    case kCtrlR:
      return "PZAJUN13";
    case kCtrlF:
      return "PZAJUN14";
    default:
      return key >= kFirstTypedKey ? "PZAJUN16" : "PZTECNADA";
  }
}

// Says what the next key would do in the walk, without doing it.
void DescribeWalkKey() {
  const ClockHold hold;
  SayMessage("PZQUALTEC", -1);
  const uint8_t key = ReadKey();
  StopSpeech();
  SayMessage(key == 0 ? WalkExtendedKeyHelp(WithCtrlApplied(ReadKey())) : WalkKeyHelp(key), -1);
}

// Answers whether the key completed the board.
bool HandleExtendedKey(uint8_t code) {
  TPuzzle& p = Puzzle();
  switch (WithCtrlApplied(code)) {
    case kLeft:
      MoveCell(-1, 0);
      break;
    case kRight:
      MoveCell(1, 0);
      break;
    case kUp:
      MoveCell(0, -1);
      break;
    case kDown:
      MoveCell(0, 1);
      break;
    case kCtrlLeft:
      Play().walkAcross = true;
      SayAndRemember(ReadAcrossWord);
      break;
    case kCtrlUp:
      Play().walkAcross = false;
      SayAndRemember(ReadDownWord);
      break;
    case kCtrlRight:
      Play().walkAcross = true;
      JumpToAcrossEnd();
      break;
    case kCtrlDown:
      Play().walkAcross = false;
      JumpToDownEnd();
      break;
    case kHome:
      p.CellCol = 1;
      break;
    case kEnd:
      p.CellCol = p.Width;
      break;
    case kPageUp:
      p.CellRow = 1;
      break;
    case kPageDown:
      p.CellRow = p.Height;
      break;
    case kF1:
      SayAndRemember(NavigationHelp);
      break;
    case kF5:
      SayAndRemember(SpeakPositionAndWait);
      break;
    case kCtrlF1:
      DescribeWalkKey();
      break;
    case kF6:
      return GiveHint();
    case kBrailleRouting:
      RouteToCell();
      break;
    default:
      break;
  }
  return false;
}

}  // namespace

void Navigate(bool typingAllowed) {
  const TPuzzle& p = Puzzle();
  SayMessage("PZNAVEG", 1);
  Speak(MessageText("PZVOCEST"));
  SpeakPosition(p.CellCol, p.CellRow);
  UseFullScreen();
  for (;;) {
    PutCursorOnCell();
    OfferBrailleRouting();
    SpeakCell(p.CellCol, p.CellRow);
    const char current = CurrentCell();
    uint8_t key = ReadKey();
    const int said = Play().saidCount;
    bool completed = false;
    if (key == 0) {
      completed = HandleExtendedKey(ReadKey());
    } else if (key == kEscapeKey) {
      return;
    } else if (key == kEnterKey) {
      SayAndRemember(ReadBothWords);
    } else if (key < ' ') {
      completed = HandleControlKey(key);
    } else if (key >= kFirstTypedKey && typingAllowed) {
      completed = TypeLetter(key, current);
    }
    // Otherwise the cell, which the next pass says, is the last thing said.
    if (Play().saidCount == said && key != kCtrlR) {
      Remember([col = p.CellCol, row = p.CellRow] { SpeakCell(col, row); });
    }
    // The solution shown after giving up is complete from the start.
    if (completed && typingAllowed) {
      PlayCompletionChime();
      return;
    }
  }
}

void SpeakCell(int col, int row) {
  char c = Puzzle().Board.Cell(col, row);
  if (c == kBlankCell || c == kEmptyCell) {
    Click();
  } else if (c == kSeparator) {
    MarkBeep();
    if (!KeyWaiting()) MarkBeep();
  } else {
    SpeakLetter(static_cast<uint8_t>(c));
  }
}

// The column is heard as the letter's name: read as a word, a lone "E" or "O" would sound as
// "i" or "u", the same as columns I and U.
void SpeakPosition(int col, int row) {
  SpeechCall call("position", std::string(1, static_cast<char>('@' + col)) + std::to_string(row));
  SpeakLetter(static_cast<uint8_t>('@' + col));
  if (!KeyWaiting()) Speak(std::to_string(row));
}

void MoveCell(int dc, int dr) {
  TPuzzle& p = Puzzle();
  int col = p.CellCol + dc;
  int row = p.CellRow + dr;
  if (col < 1 || col > p.Width || row < 1 || row > p.Height) Beeps(3);
  p.CellCol = std::clamp(col, 1, std::max(p.Width, 1));
  p.CellRow = std::clamp(row, 1, std::max(p.Height, 1));
}

void ReadAcrossWord() {
  TPuzzle& p = Puzzle();
  if (CurrentCell() == kSeparator) return;
  SayMessage("PZHORIZ", -1);
  while (p.CellCol > 1 && p.Board.Cell(p.CellCol - 1, p.CellRow) != kSeparator) --p.CellCol;
  if (KeyWaiting()) return;
  std::string word;
  for (int col = p.CellCol; col <= p.Width && p.Board.Cell(col, p.CellRow) != kSeparator; ++col) {
    word += p.Board.Cell(col, p.CellRow);
  }
  ReadWord(p.Across.At(p.CellCol, p.CellRow), word);
}

void ReadDownWord() {
  TPuzzle& p = Puzzle();
  if (CurrentCell() == kSeparator) return;
  SayMessage("PZVERT", -1);
  while (p.CellRow > 1 && p.Board.Cell(p.CellCol, p.CellRow - 1) != kSeparator) --p.CellRow;
  if (KeyWaiting()) return;
  std::string word;
  for (int row = p.CellRow; row <= p.Height && p.Board.Cell(p.CellCol, row) != kSeparator; ++row) {
    word += p.Board.Cell(p.CellCol, row);
  }
  ReadWord(p.Down.At(p.CellCol, p.CellRow), word);
}

void NavigationHelp() {
  UsePanel();
  ClearWindow();
  // A key cuts the speaking short and is acted on by the walk.
  SayNumberedLines("PZAJUN", kHelpLines);
  UseFullScreen();
}
