// What a solver asks about a word short of a diagnosis: is this letter or word right,
// show me this word, what is its pattern, what crosses here, which word is still open.
#pragma once

#include <functional>
#include <string>

// The cells of one word of the player's grid: from its first cell rightward or downward.
struct WordSpan {
  int col = 0;
  int row = 0;
  bool across = true;
  int length = 0;  // 0 on a separator

  int ColAt(int index) const { return across ? col + index : col; }
  int RowAt(int index) const { return across ? row : row + index; }
};

// The cells from `col`, `row` onward up to a separator or the grid's edge.
WordSpan WordFrom(int col, int row, bool across);
// The word of one direction through a cell.
WordSpan WordThrough(int col, int row, bool across);
std::string BoardLetters(const WordSpan& word);
std::string SolutionLetters(const WordSpan& word);
// The clue of the word, kept at its first cell; empty when it has none.
const std::string& ClueOf(const WordSpan& word);

// A cell or letter slot not filled in: "." on the board, a blank in the answer field.
bool IsOpen(char c);
bool HasOpenCell(const WordSpan& word);
// "Certa", "Errada" or "Vazia" for one letter against the solution's; a wrong letter is
// not revealed.
void CheckLetter(char letter, char solution);
// "Palavra certa"; or "Letras erradas: " and each wrong letter named by `nameSlot` (called
// with the 0-based index); or, with none wrong, that letters are missing.
void CheckWord(const std::string& letters, const std::string& solution,
               const std::function<void(int)>& nameSlot);
// The letters and blanks of a word, short: "C, A, vazio, A".
void SpeakPattern(const std::string& letters);
// "Horizontal" or "Vertical", the word's clue and its pattern: the crossing word heard
// without leaving the cell.
void ReadCrossing(const WordSpan& word);
// The next word with a clue and an open cell after `from`: across words first, then down
// ones, each in reading order, wrapping. Length 0 when every such word is filled.
WordSpan NextOpenWord(const WordSpan& from);
