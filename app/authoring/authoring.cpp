/*
 * Runs the spoken puzzle-authoring flow: picking a grid model or a blank grid, filling in the
 * authorship form, saving, then a key loop that edits the author grid beside the board. EditGrid
 * owns the loop. Each key goes to CharacterKey or, after a zero byte, to ExtendedKey; these change
 * the cell under a cursor kept in one function-local EditorState. KeepCursorInGrid then pulls the
 * cursor back inside, the board is redrawn once the puzzle is marked modified, and the cell is
 * spoken unless a stretch was just read. Rows, columns, clues, files and drawing are handed to the
 * grid_lines, clues, puzzle_files and board_display functions.
 */
#include "app/authoring/authoring.h"

#include <algorithm>
#include <string>

#include "app/authoring/grid_lines.h"
#include "app/board/board_display.h"
#include "app/clues/clues.h"
#include "app/files/puzzle_files.h"
#include "app/import/ecw_import.h"
#include "app/messages/catalogue.h"
#include "app/puzzle/puzzle.h"
#include "app/words/word_finder.h"
#include "platform/system/codepage.h"
#include "platform/files/paths.h"
#include "runtime/chooser/file_chooser.h"
#include "runtime/config/config.h"
#include "runtime/console/text_console.h"
#include "runtime/menus/form.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"
#include "runtime/speech/spoken_numbers.h"

using platform::operator""_cp;

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kCtrlF = 6;
constexpr uint8_t kCtrlL = 12;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kRed = 4;
constexpr uint8_t kWhite = 15;
constexpr int kInfoFieldWidth = 25;
constexpr int kInfoLabelWidth = 7;

constexpr uint8_t kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65, kF8 = 66, kF9 = 67;
constexpr uint8_t kCtrlF2 = 95;
constexpr uint8_t kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
                  kPageDown = 81, kDelete = 83;
constexpr uint8_t kCtrlUp = 113, kCtrlDown = 114, kCtrlLeft = 115, kCtrlRight = 116;

// The grid editor's cursor and what the key being handled did; EditGrid starts it afresh.
struct EditorState {
  // Column and row are 1-based. Key handlers may push them outside the grid; KeepCursorInGrid
  // brings them back after every key.
  int col = 1;
  int row = 1;
  // A stretch was read aloud, so the cell is not said after the key.
  bool stretchRead = false;
  // Set only when ConfirmLeaving answers yes to an Esc. EditGrid's loop ends on it before any
  // redraw or spoken cell.
  bool leaving = false;
};

// A single state shared by every handler, so EditorMenu and the line commands change the same
// cursor that EditGrid places on screen.
EditorState& Editor() {
  static EditorState state;
  return state;
}

// The letters an author may type: A-Z, a-z and the accented letters of Portuguese (and Ñ).
bool IsGridLetter(uint8_t key) {
  static constexpr std::string_view kAccented = "ÁÂÃÇÉÊÍÑÓÔÕÚÜáâãçéêíñóôõúü"_cp;
  return (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z') ||
         kAccented.find(static_cast<char>(key)) != std::string_view::npos;
}

// Writes at the cursor only; the callers mark the puzzle as modified themselves.
void SetCell(char c) {
  EditorState& e = Editor();
  Puzzle().Solution.SetCell(e.col, e.row, c);
}

// A hand-made file may have rows shorter than the grid; their missing cells read as
// separators, and become real ones so that every cell can be typed over.
void PadRows() {
  TPuzzle& p = Puzzle();
  // Only short rows are touched. In a 15-wide grid, a row of 12 cells gets 3 separators appended,
  // and full-width rows stay as they are. Modified is not set here.
  for (int row = 1; row <= p.Height; ++row) {
    std::string cells = p.Solution.Row(row);
    if (cells.size() >= static_cast<std::size_t>(p.Width)) continue;
    cells.resize(static_cast<std::size_t>(p.Width), kSeparator);
    p.Solution.SetRow(row, cells);
  }
}

// The horizontal word through the cursor, its unfilled cells as "?", for the word finder;
// empty on a separator.
std::string AcrossPattern() {
  const TPuzzle& p = Puzzle();
  const EditorState& e = Editor();
  // Walks left to the first cell after a separator or the edge, then right until a separator. For
  // a row of A, B, separator, C, unfilled cell, D with the cursor on column 5, first becomes 4 and
  // the pattern is C?D.
  int first = e.col;
  while (first > 1 && p.Solution.Cell(first - 1, e.row) != kSeparator) --first;
  std::string pattern;
  for (int col = first; col <= p.Width && p.Solution.Cell(col, e.row) != kSeparator; ++col) {
    const char c = p.Solution.Cell(col, e.row);
    pattern += c == kEmptyCell ? '?' : c;
  }
  return pattern;
}

// Esc: answers whether the editor is left.
bool ConfirmLeaving() {
  // An unmodified puzzle is left without a question.
  if (!Puzzle().Modified) return true;
  ClearWindow();
  FlushKeys();
  SayMessage("PZSALVEJ", 1);
  SayMessage("PZQRSAIR", 0);
  uint8_t answer = ReadKeySpoken();
  std::string upper;
  if (answer == 0) {
    // The code of an extended key is part of the answer, not a key for the editor.
    ReadKey();
  } else {
    upper = UpperText(std::string(1, static_cast<char>(answer)));
  }
  ConsoleWriteLine(upper);
  // Only N, in either case, keeps the editor open. Any other key, an extended one included, leaves
  // without saving.
  return upper != "N";
}

void CharacterKey(uint8_t key) {
  EditorState& e = Editor();
  // Ctrl+L, Esc and Ctrl+F return before Modified is set, so they neither mark the puzzle changed
  // nor cause a redraw.
  if (key == kCtrlL) {
    SpeakEditorPosition();
    return;
  }
  if (key == kEscape) {
    e.leaving = ConfirmLeaving();
    return;
  }
  if (key == kCtrlF) {
    UsePanel();
    ClearWindow();
    WordFinder(AcrossPattern());
    UseFullScreen();
    return;
  }
  // Every other key marks the puzzle changed, even one that matches none of the branches below.
  Puzzle().Modified = true;
  // Backspace, a blank and the unfilled-cell character itself all empty the cell.
  if (key == kBackspace || key == ' ' || key == kEmptyCell) {
    SetCell(kEmptyCell);
  } else if (key == kEnter) {
    EditClue(e.col, e.row);
  } else if (key == kSeparator) {
    SetCell(kSeparator);
  } else if (IsGridLetter(key)) {
    // Typed letters are stored in upper case through UpperText.
    SetCell(UpperText(std::string(1, static_cast<char>(key)))[0]);
  }
}

// The cells of the current row or column from `from` on, stopping before the first
// separator or unfilled cell when `wholeWord`.
std::string Stretch(bool across, int from, bool wholeWord) {
  const TPuzzle& p = Puzzle();
  const EditorState& e = Editor();
  std::string text;
  // The bound follows the direction: Width for a row, Height for a column. On a row reading C, A,
  // S, A, separator from the cursor, wholeWord gives CASA. Without wholeWord, the separator and
  // every cell after it up to the edge are included.
  for (int k = from; k <= (across ? p.Width : p.Height); ++k) {
    char c = across ? p.Solution.Cell(k, e.row) : p.Solution.Cell(e.col, k);
    if (wholeWord && (c == kSeparator || c == kEmptyCell)) break;
    text += c;
  }
  return text;
}

void ReadStretch(bool across, int from, bool wholeWord) {
  SpeakStretch(Stretch(across, from, wholeWord));
  // Tells EditGrid not to speak the cursor's cell after this key, so the reading is not followed
  // by another sound.
  Editor().stretchRead = true;
}

void SaveUnderNewName() {
  TPuzzle& p = Puzzle();
  // An empty name makes SavePuzzle ask for a games folder and a file name.
  p.PuzzleFile.clear();
  SavePuzzle(p.PuzzleFile);
}

void ExtendedKey(uint8_t code) {
  EditorState& e = Editor();
  TPuzzle& p = Puzzle();
  // The code is the byte read after a zero; unknown codes do nothing.
  switch (code) {
    case kF1:
      EditorHelp();
      break;
    case kF2:
      SavePuzzle(p.PuzzleFile);
      break;
    case kCtrlF2:
      SaveUnderNewName();
      break;
    case kF3:
      VerifyClues();
      break;
    case kF4:
      EnterPuzzleInfo(true);
      break;
    case kF5:
      SpeakEditorPosition();
      break;
    case kF6:
      InsertLine(e.col, e.row);
      break;
    case kF7:
      RemoveLine(e.col, e.row);
      break;
    case kF8:
      SpeakCurrentTime();
      SpeakCurrentDate();
      break;
    case kF9:
      EditorMenu(e.col, e.row);
      break;
    case kLeft:
      // Moves are not checked here. KeepCursorInGrid beeps and clamps after the key.
      --e.col;
      break;
    case kRight:
      ++e.col;
      break;
    case kUp:
      --e.row;
      break;
    case kDown:
      ++e.row;
      break;
    case kHome:
      e.col = 1;
      break;
    case kEnd:
      e.col = p.Width;
      break;
    case kPageUp:
      e.row = 1;
      break;
    case kPageDown:
      e.row = p.Height;
      break;
    case kDelete:
      // ExtendedKey does not otherwise set Modified, so Delete sets it itself; the line commands
      // set it through their own Finish.
      SetCell(kEmptyCell);
      p.Modified = true;
      break;
    case kCtrlLeft:
      // Ctrl+Left and Ctrl+Up read the whole row or column from its first cell, separators and
      // unfilled cells included. Ctrl+Right and Ctrl+Down read only the word from the cursor on.
      ReadStretch(true, 1, false);
      break;
    case kCtrlRight:
      ReadStretch(true, e.col, true);
      break;
    case kCtrlUp:
      ReadStretch(false, 1, false);
      break;
    case kCtrlDown:
      ReadStretch(false, e.row, true);
      break;
    default:
      break;
  }
}

// Off an edge: two tones, and the cursor comes back onto the edge.
void KeepCursorInGrid() {
  EditorState& e = Editor();
  const TPuzzle& p = Puzzle();
  // With the cursor on column 1, Left makes col 0. The editor beeps twice, then the clamp below
  // puts col back to 1.
  if (e.col < 1 || e.row < 1 || e.col > p.Width || e.row > p.Height) {
    ErrorBeep();
    ErrorBeep();
  }
  // std::max keeps the upper bound at least 1, as std::clamp requires, even for a grid with no
  // columns or rows.
  e.col = std::clamp(e.col, 1, std::max(p.Width, 1));
  e.row = std::clamp(e.row, 1, std::max(p.Height, 1));
}

void SayGroup(std::string& group) {
  // A lone letter is spelled rather than spoken as a word, a longer group goes to Speak, and an
  // empty group says nothing. The group is then emptied for the next one.
  if (group.size() == 1) {
    SpellText(group);
  } else if (!group.empty()) {
    Speak(group);
  }
  group.clear();
}

bool ChooseModel() {
  TPuzzle& p = Puzzle();
  for (;;) {
    // Each pass starts again from a zero Width and Height.
    p.Width = 0;
    p.Height = 0;
    std::string folder = ModelsFolder();
    std::string model;
    // If the models folder cannot be entered, model stays empty and the function returns false, so
    // CreatePuzzle falls back to the blank grid.
    if (!platform::SetCurrentDirectory(folder)) {
      SayMessage("PZDIRMNO", 2);
      WriteLineAndSpeak(folder);
    } else {
      ReserveLines(10);
      SayMessage("PZMODBAS", 0);
      // The chooser gets the screen lines left below the cursor.
      model = ChooseAnyFile(24 - CursorRow());
      ConsoleWriteLine(model);
    }
    if (model.empty()) return false;
    // A file that fails to load sends the author back to the chooser. Only an empty choice ends
    // the loop without a model.
    if (LoadPuzzle(model)) return true;
  }
}

void UseBlankModel() {
  TPuzzle& p = Puzzle();
  SayMessage("PZMODBRC", 1);
  // Every row up to MaxSize is filled with unfilled cells and every clue is cleared, whatever the
  // grid held before.
  for (int row = 1; row <= MaxSize; ++row) p.Solution.SetRow(row, std::string(MaxSize, kEmptyCell));
  ClearAllClues();
  p.Width = MaxSize;
  p.Height = MaxSize;
}

void SetNewPuzzleDefaults() {
  TPuzzle& p = Puzzle();
  p.Title = "Palavras cruzadas";
  p.Theme = "Diversão"_cp;
  p.Author = ConfigRead("QUADRILO", "AUTOR");
  Date today = TodayDate();
  // Day and month are written without leading zeros, as day/month/year.
  p.MadeOn = std::to_string(today.day) + "/" + std::to_string(today.month) + "/" + std::to_string(today.year);
}

}  // namespace

void CreatePuzzle() {
  // The order matters. The defaults overwrite the title, theme, author and date even of a loaded
  // model, and the form then lets the author change them. The cleared file name makes SavePuzzle
  // ask where to save. Its result is not checked, so a cancelled save still opens the editor with
  // no file name.
  if (!ChooseModel()) UseBlankModel();
  SetNewPuzzleDefaults();
  WriteLineEnds(1);
  EnterPuzzleInfo(false);
  TPuzzle& p = Puzzle();
  p.PuzzleFile.clear();
  SavePuzzle(p.PuzzleFile);
  EditGrid();
}

void EditPuzzle() {
  // Stops when no folder is entered or when the folder holds no puzzle file.
  if (!EnterGameFolder()) return;
  TPuzzle& p = Puzzle();
  ReserveLines(10);
  WriteLineEnds(1);
  if (!SayPuzzleCount()) return;
  SayMessage("PZESCARQ", 0);
  p.PuzzleFile = ChooseAnyFile(24 - CursorRow());
  ConsoleWriteLine(p.PuzzleFile);
  if (p.PuzzleFile.empty()) {
    SayMessage("PZERRARQ", 2);
    return;
  }
  if (LoadPuzzle(p.PuzzleFile)) {
    EditGrid();
  } else {
    SayMessage("PZPROBLE", 1);
  }
}

void EditGrid() {
  TPuzzle& p = Puzzle();
  EditorState& e = Editor();
  // Short rows are padded before drawing. Modified is cleared only afterwards, so the padding
  // alone does not make Esc ask about saving.
  PadRows();
  DrawHeader();
  DrawBoard(p.Width, p.Height, p.Solution);
  // Each session starts on column 1, row 1, with no stretch read and no leave pending.
  e = EditorState{};
  FlushKeys();
  UsePanel();
  ClearWindow();
  for (const char* key : {"PZSETCR1", "PZSETCR2", "PZSETCR3"}) SayMessage(key, 1);
  p.Modified = false;
  SpeakEditorCell();
  while (!e.leaving) {
    UseFullScreen();
    // The cell of column c uses screen columns 2c+1 and 2c+2, with its letter in the second. So
    // column 1 puts the cursor on screen column 4, and row r goes on screen row r+3.
    MoveCursor(2 * e.col + 2, e.row + 3);
    e.stretchRead = false;
    uint8_t key = ReadKey();
    UsePanel();
    // A zero byte announces an extended key, whose code is the next byte.
    if (key == 0) {
      ExtendedKey(ReadKey());
    } else {
      CharacterKey(key);
    }
    KeepCursorInGrid();
    // Leaving skips the redraw and the spoken cell.
    if (e.leaving) break;
    UseFullScreen();
    // Modified stays true until a save, so from the first change on, every key redraws the board.
    if (p.Modified) DrawBoard(p.Width, p.Height, p.Solution);
    if (!e.stretchRead) SpeakEditorCell();
    UsePanel();
  }
  UseFullScreen();
  DrawHeader();
}

void SpeakEditorCell() {
  const EditorState& e = Editor();
  char c = Puzzle().Solution.Cell(e.col, e.row);
  if (c == kEmptyCell) {
    Click();
  } else if (c == kSeparator) {
    ErrorBeep();
  } else {
    SpeakLetter(static_cast<uint8_t>(c));
  }
}

void SpeakEditorPosition() {
  const EditorState& e = Editor();
  Speak("Coluna");
  // The column is named by a letter: column 3 gives C.
  SpellText(std::string(1, static_cast<char>('A' + e.col - 1)));
  Speak(" Linha " + std::to_string(e.row));
  WaitForSilence();
  Pause(500);
}

void SpeakStretch(std::string_view text) {
  // For C, A, separator, S, unfilled cell, it says CA, beeps, spells S and then clicks. Each group
  // is said before its mark, so letters and marks keep their order.
  std::string group;
  for (char c : text) {
    if (c == kSeparator) {
      SayGroup(group);
      ErrorBeep();
    } else if (c == kEmptyCell) {
      SayGroup(group);
      Click();
    } else {
      group += c;
    }
  }
  SayGroup(group);
}

void EnterPuzzleInfo(bool clear) {
  TPuzzle& p = Puzzle();
  if (clear) {
    UsePanel();
    ClearWindow();
  }
  SayMessage("PZENTINF", 2);
  FormStart();
  FormLabelWidth(kInfoLabelWidth);
  // The form edits the puzzle's own strings in place through these pointers.
  const std::pair<const char*, std::string*> fields[] = {
      {"PZTITULO", &p.Title}, {"PZTEMA", &p.Theme}, {"PZAUTOR", &p.Author}, {"PZDATA", &p.MadeOn}};
  for (const auto& [key, destination] : fields)
    FormAddField(key, MessageText(key), *destination, kInfoFieldWidth);
  FormRun(true);
  // The puzzle is marked changed whatever was done in the form.
  p.Modified = true;
}

void EditorHelp() {
  UsePanel();
  ClearWindow();
  SetTextColour(kWhite);
  SayMessage("PZCOMAND", 1);
  WriteLineEnds(1);
  for (const char* key : {"PZCRISEP", "PZCRILEG", "PZCTLSET", "PZCTLF", "PZF2", "PZCTLF2", "PZF3", "PZF4",
                          "PZF5", "PZF6", "PZF7", "PZF8", "PZF9"}) {
    SayMessage(key, 1);
  }
  WriteLineEnds(1);
  SayMessage("PZAPENTC", 1);
  WaitForEnter();
  MoveCursor(CursorCol(), CursorRow() - 2);
  ClearToLineEnd();
  UseFullScreen();
}

void EditorMenu(int& col, int& row) {
  UsePanel();
  ClearWindow();
  PopupOpen(CursorCol(), CursorRow(), 30, 22, kRed);
  for (const char* key :
       {"PZOSALVA", "PZOSALVC", "PZOVERIF", "PZOCONF", "PZOINSER", "PZOREMOV", "PZCRILG", "PZOEXPOR"}) {
    AddMessageOption(key);
  }
  // Options are numbered 1 to 8 in the order they were added. Any other result, such as a
  // cancelled pop-up, gets PZDESIST.
  switch (PopupRun()) {
    case 1:
      SavePuzzle(Puzzle().PuzzleFile);
      break;
    case 2:
      SaveUnderNewName();
      break;
    case 3:
      VerifyClues();
      break;
    case 4:
      EnterPuzzleInfo(true);
      break;
    case 5:
      InsertLine(col, row);
      break;
    case 6:
      RemoveLine(col, row);
      break;
    case 7:
      // Like Enter: a clue written here must not be lost by leaving without a question.
      EditClue(col, row);
      Puzzle().Modified = true;
      break;
    case 8:
      ExportIpuz();
      break;
    default:
      SayMessage("PZDESIST", 1);
      break;
  }
  UseFullScreen();
}
