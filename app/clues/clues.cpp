/*
 * Keeps clues in the puzzle's across and down tables, keyed by the first cell of the word and by
 * direction. It also runs the panel dialogues that edit one clue and check them all. EditClue
 * finds which words start at the cell and asks for the direction when both do. It then lets the
 * author edit the current text in the line editor and stores the trimmed result. VerifyClues
 * writes and speaks what CheckClues reports.
 */
#include "app/clues/clues.h"

#include <algorithm>
#include <cstdint>

#include "app/board/board_display.h"
#include "app/clues/clue_check.h"
#include "app/messages/catalogue.h"
#include "app/puzzle/puzzle.h"
#include "runtime/console/text_console.h"
#include "runtime/editor/line_editor.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr int kClueLength = 80;
constexpr uint8_t kEscape = 27;

// A direction other than kAcross or kDown has no table: GetClue then answers empty and SetClue
// does nothing.
TClueTable* Table(int direction) {
  if (direction == kAcross) return &Puzzle().Across;
  if (direction == kDown) return &Puzzle().Down;
  return nullptr;
}

std::string Trimmed(std::string_view text) {
  // Only blanks are trimmed: "  casa " gives "casa", and a text of blanks alone gives an empty
  // string.
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Asks which word to edit where two start; the whole of an extended key is taken, so
// that its second byte is not typed into the clue.
int AskDirection() {
  SayMessage("PZHORVER", 0);
  uint8_t key = ReadKey();
  if (key == 0) {
    ReadKey();
  } else {
    ConsoleWrite(std::string(1, static_cast<char>(key)));
  }
  ConsoleWrite("\r\n");
  // H in either case chooses across. Every other key, an extended one included, chooses down.
  return UpperText(std::string(1, static_cast<char>(key))) == "H" ? kAcross : kDown;
}

void EditClueInPanel(int col, int row) {
  WriteLineAndSpeak(CellName(col, row));
  WordStart starts = WordStarts(col, row);
  // A cell where no word starts takes no clue.
  if (!starts.across && !starts.down) {
    SayMessage("PZIMPOSL", 1);
    return;
  }
  int direction = starts.across && starts.down ? AskDirection() : (starts.across ? kAcross : kDown);
  SayMessage(direction == kAcross ? "PZHORIZ" : "PZVERT", 1);
  ConsoleWrite("\r\n");

  std::string text = GetClue(col, row, direction);
  SayMessage(text.empty() ? "PZDIGLEG" : "PZMODLEG", 1);
  // A longer clue read from a file is offered whole, so that confirming it loses nothing.
  int maxLength = std::max(kClueLength, static_cast<int>(text.size()));
  if (LineEditAt(text, CursorCol(), CursorRow() + 1, maxLength, true) == kEscape) {
    ConsoleWrite("\r\n");
    SayMessage("PZDESIST", 1);
    return;
  }
  ConsoleWrite("\r\n\r\n");
  text = Trimmed(text);
  // A clue emptied to blanks is not stored, so the earlier clue stays as it was.
  if (text.empty()) return;
  SetClue(col, row, direction, text);
  SayMessage("PZOK", 1);
}

}  // namespace

bool HasClue(int col, int row, int direction) { return !GetClue(col, row, direction).empty(); }

std::string GetClue(int col, int row, int direction) {
  const TClueTable* table = Table(direction);
  return table ? table->At(col, row) : std::string();
}

void SetClue(int col, int row, int direction, std::string_view text) {
  if (TClueTable* table = Table(direction)) table->Set(col, row, text);
}

void ClearClue(int col, int row, int direction) { SetClue(col, row, direction, {}); }

void ClearAllClues() {
  Puzzle().Across.ClearAll();
  Puzzle().Down.ClearAll();
}

WordStart WordStarts(int col, int row) { return WordStartsIn(Puzzle(), col, row); }

void EditClue(int col, int row) {
  UsePanel();
  ClearWindow();
  EditClueInPanel(col, row);
  UseFullScreen();
}

void VerifyClues() {
  UsePanel();
  ClearWindow();
  SayMessage("PZVERLEG", 2);
  ClueCheck check = CheckClues(Puzzle());
  for (const std::string& word : check.missing) WriteLineAndSpeak(word);
  if (check.adjusted) SayMessage("PZAJUAUT", 1);
  if (check.missing.empty()) SayMessage("PZSEMERR", 1);
  UseFullScreen();
}
