/*
 * Helps the solver read and check words on the board. A word is a WordSpan: a start cell, a
 * direction and a length. WordFrom measures it by walking until the board edge or a separator, and
 * WordThrough first walks back to the start. The checkers and SpeakPattern speak letter by letter
 * and stop as soon as a key is waiting. NextOpenWord builds the list of clued words to find the
 * next one still holding an open cell.
 */
#include "app/play/solver_aids.h"

#include <tuple>
#include <vector>

#include "app/messages/catalogue.h"
#include "app/puzzle/puzzle.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/sound_log.h"
#include "runtime/speech/speech_output.h"

namespace {

// Across words before down ones, each in reading order.
std::tuple<bool, int, int> ReadingOrder(const WordSpan& word) { return {!word.across, word.row, word.col}; }

std::vector<WordSpan> CluedWords() {
  const TPuzzle& p = Puzzle();
  std::vector<WordSpan> words;
  for (bool across : {true, false}) {
    const TClueTable& clues = across ? p.Across : p.Down;
    for (int row = 1; row <= p.Height; ++row) {
      for (int col = 1; col <= p.Width; ++col) {
        // Only a cell with a clue in this direction starts a word; a clue on a separator measures
        // 0 and is skipped.
        if (clues.At(col, row).empty()) continue;
        WordSpan word = WordFrom(col, row, across);
        if (word.length > 0) words.push_back(word);
      }
    }
  }
  return words;
}

}  // namespace

WordSpan WordFrom(int col, int row, bool across) {
  const TPuzzle& p = Puzzle();
  // The length starts at 0 and grows while the next cell is on the board and not a separator, so a
  // start on a separator gives 0.
  WordSpan word{col, row, across, 0};
  while (word.ColAt(word.length) <= p.Width && word.RowAt(word.length) <= p.Height &&
         p.Board.Cell(word.ColAt(word.length), word.RowAt(word.length)) != kSeparator) {
    ++word.length;
  }
  return word;
}

WordSpan WordThrough(int col, int row, bool across) {
  const TPuzzle& p = Puzzle();
  if (p.Board.Cell(col, row) == kSeparator) return WordSpan{col, row, across, 0};
  const int dc = across ? 1 : 0;
  const int dr = across ? 0 : 1;
  // Steps back while the previous cell is on the board and not a separator. A cell in column 5 of
  // a word starting in column 3 moves back to column 3.
  while (col - dc >= 1 && row - dr >= 1 && p.Board.Cell(col - dc, row - dr) != kSeparator) {
    col -= dc;
    row -= dr;
  }
  return WordFrom(col, row, across);
}

std::string BoardLetters(const WordSpan& word) {
  std::string letters;
  for (int i = 0; i < word.length; ++i) letters += Puzzle().Board.Cell(word.ColAt(i), word.RowAt(i));
  return letters;
}

std::string SolutionLetters(const WordSpan& word) {
  std::string letters;
  for (int i = 0; i < word.length; ++i) letters += SolutionLetter(word.ColAt(i), word.RowAt(i));
  return letters;
}

const std::string& ClueOf(const WordSpan& word) {
  const TPuzzle& p = Puzzle();
  return (word.across ? p.Across : p.Down).At(word.col, word.row);
}

// An open cell is one not yet filled: either the empty or the blank marker.
bool IsOpen(char c) { return c == kEmptyCell || c == kBlankCell; }

bool HasOpenCell(const WordSpan& word) {
  const std::string letters = BoardLetters(word);
  for (char c : letters) {
    if (IsOpen(c)) return true;
  }
  return false;
}

void CheckLetter(char letter, char solution) {
  if (IsOpen(letter)) {
    SayMessage("PZVAZIA", -1);
  } else if (UpperText(std::string(1, letter)) == UpperText(std::string(1, solution))) {
    SayMessage("PZCERTA", -1);
  } else {
    SayMessage("PZERRADA", -1);
  }
}

void CheckWord(const std::string& letters, const std::string& solution,
               const std::function<void(int)>& nameSlot) {
  const std::string upper = UpperText(letters);
  const std::string answer = UpperText(solution);
  std::vector<int> wrong;
  bool open = false;
  // Only positions the two strings share are compared.
  for (std::size_t i = 0; i < upper.size() && i < answer.size(); ++i) {
    if (IsOpen(upper[i])) {
      open = true;
    } else if (upper[i] != answer[i]) {
      wrong.push_back(static_cast<int>(i));
    }
  }
  if (!wrong.empty()) {
    SayMessage("PZLETERR", -1);
    for (int index : wrong) {
      // Naming stops as soon as a key is waiting.
      if (KeyWaiting()) return;
      nameSlot(index);
    }
  } else {
    SayMessage(open ? "PZFALTAM" : "PZPALCER", -1);
  }
}

void SpeakPattern(const std::string& letters) {
  std::string shown;
  for (char c : letters) {
    if (!shown.empty()) shown += ", ";
    shown += IsOpen(c) ? MessageText("PZVAZIO") : std::string(1, c);
  }
  SpeechCall call("pattern", shown);
  for (char c : letters) {
    if (KeyWaiting()) return;
    if (IsOpen(c)) {
      SayMessage("PZVAZIO", -1);
    } else {
      SpeakLetter(static_cast<uint8_t>(c));
    }
  }
}

void ReadCrossing(const WordSpan& word) {
  if (word.length == 0) {
    ErrorBeep();
    return;
  }
  SayMessage(word.across ? "PZHORIZ" : "PZVERT", -1);
  const std::string& clue = ClueOf(word);
  if (!clue.empty() && !KeyWaiting()) Speak(clue);
  if (!KeyWaiting()) SpeakPattern(BoardLetters(word));
}

WordSpan NextOpenWord(const WordSpan& from) {
  const std::vector<WordSpan> words = CluedWords();
  const WordSpan* first = nullptr;
  for (const WordSpan& word : words) {
    if (!HasOpenCell(word)) continue;
    // Tuples compare field by field: across before down, then by row, then by column. The first
    // open word after from is taken. Failing that, the search wraps round to the earliest open
    // word, or else gives an empty span.
    if (ReadingOrder(word) > ReadingOrder(from)) return word;
    if (first == nullptr) first = &word;
  }
  return first != nullptr ? *first : WordSpan{};
}
