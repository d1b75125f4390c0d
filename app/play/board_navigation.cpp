#include "app/play/board_navigation.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/board/board_display.h"
#include "app/messages/catalogue.h"
#include "app/puzzle/puzzle.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/sound_log.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kCtrlL = 12;
constexpr uint8_t kEscapeKey = 27;
constexpr uint8_t kFirstTypedKey = 'A';

constexpr uint8_t kF1 = 59;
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

constexpr uint16_t kReadingPauseMs = 500;

char CurrentCell() {
  const TPuzzle& p = Puzzle();
  return p.Board.Cell(p.CellCol, p.CellRow);
}

void PutCursorOnCell() {
  const TPuzzle& p = Puzzle();
  MoveCursor(2 * p.CellCol + 2, p.CellRow + 3);
}

void Beeps(int count) {
  for (int i = 0; i < count; ++i) ErrorBeep();
}

// Clue, length and letters of the word that `word` holds, ended by the end-of-reading beep.
void ReadWord(const std::string& clue, const std::string& word) {
  if (!clue.empty()) Speak(clue);
  Click();
  Speak(std::to_string(word.size()) + MessageText("PZCARACT"));
  Pause(kReadingPauseMs);
  bool allEmpty = std::all_of(word.begin(), word.end(), [](char c) { return c == kEmptyCell; });
  if (!allEmpty) {
    if (word.find(kEmptyCell) != std::string::npos) {
      SpellText(word);
    } else {
      Speak(word);
    }
  }
  ErrorBeep();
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
  Pause(kReadingPauseMs);
}

void ReadBothWords() {
  TPuzzle& p = Puzzle();
  const int col = p.CellCol;
  const int row = p.CellRow;
  SpeakPosition(col, row);
  SpeakCell(col, row);
  Pause(kReadingPauseMs);
  ReadAcrossWord();
  p.CellCol = col;
  p.CellRow = row;
  Pause(kReadingPauseMs);
  ReadDownWord();
  p.CellCol = col;
  p.CellRow = row;
  Pause(kReadingPauseMs);
}

// A hint only where the author's grid holds a letter: elsewhere there is nothing to
// reveal, and a separator or a place without a cell must neither change nor cost a hint.
void GiveHint() {
  TPuzzle& p = Puzzle();
  char answer = SolutionLetter(p.CellCol, p.CellRow);
  if (answer == kEmptyCell || answer == kSeparator || answer == kBlankCell) return;
  SayMessage("PZDICAPO", -1);
  p.Board.SetCell(p.CellCol, p.CellRow, answer);
  DrawBoard(p.Width, p.Height, p.Board);
  ++p.HintsUsed;
}

// Answers whether the typed letter completed the board.
bool TypeLetter(uint8_t key, char current) {
  TPuzzle& p = Puzzle();
  char letter = UpperText(std::string(1, static_cast<char>(key)))[0];
  if (letter != current) ErrorBeep();
  if (current != kSeparator) p.Board.SetCell(p.CellCol, p.CellRow, letter);
  DrawBoard(p.Width, p.Height, p.Board);
  return IsSolved();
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

void HandleExtendedKey(uint8_t code) {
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
      ReadAcrossWord();
      break;
    case kCtrlUp:
      ReadDownWord();
      break;
    case kCtrlRight:
      JumpToAcrossEnd();
      break;
    case kCtrlDown:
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
      NavigationHelp();
      break;
    case kF5:
      SpeakPositionAndWait();
      break;
    case kF6:
      GiveHint();
      break;
    default:
      break;
  }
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
    SpeakCell(p.CellCol, p.CellRow);
    const char current = CurrentCell();
    uint8_t key = ReadKey();
    if (key == 0) {
      HandleExtendedKey(ReadKey());
    } else if (key == kEscapeKey) {
      return;
    } else if (key == kEnterKey) {
      ReadBothWords();
    } else if (key == kCtrlL) {
      SpeakPositionAndWait();
    } else if (key >= kFirstTypedKey && typingAllowed) {
      if (TypeLetter(key, current)) return;
    }
  }
}

void SpeakCell(int col, int row) {
  char c = Puzzle().Board.Cell(col, row);
  if (c == kBlankCell || c == kEmptyCell) {
    Click();
  } else if (c == kSeparator) {
    Beeps(2);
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
  std::string word;
  for (int row = p.CellRow; row <= p.Height && p.Board.Cell(p.CellCol, row) != kSeparator; ++row) {
    word += p.Board.Cell(p.CellCol, row);
  }
  ReadWord(p.Down.At(p.CellCol, p.CellRow), word);
}

void NavigationHelp() {
  UsePanel();
  ClearWindow();
  for (const char* key : {"PZAJUN1", "PZAJUN2", "PZAJUN3", "PZAJUN4", "PZAJUN5", "PZAJUN6", "PZAJUN7"}) {
    SayMessage(key, 1);
  }
  UseFullScreen();
}
