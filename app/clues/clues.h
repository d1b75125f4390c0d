// The clues of the puzzle: each belongs to the first cell of its word and to one
// direction. Also the two authoring dialogues on the panel: entering a clue and checking
// the puzzle for words without a clue and clues without a word.
#pragma once

#include <string>
#include <string_view>

#include "app/clues/clue_check.h"

inline constexpr int kAcross = 0;
inline constexpr int kDown = 1;

// Positions are (column, row), 1-based; a position outside the grid has no clue.
bool HasClue(int col, int row, int direction);
std::string GetClue(int col, int row, int direction);
void SetClue(int col, int row, int direction, std::string_view text);
void ClearClue(int col, int row, int direction);
// Every entry of both directions, rows and columns 1 to MaxSize.
void ClearAllClues();

// Whether a word of at least two letters starts at the cell in each direction, in the
// puzzle in play (see WordStartsIn).
WordStart WordStarts(int col, int row);

// The dialogue that enters or changes the clue of the word starting at the cell.
void EditClue(int col, int row);
// Reports every word without a clue and removes every clue without a word.
void VerifyClues();
