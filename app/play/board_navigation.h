// Walking the board cell by cell with the arrows, hearing every cell, reading the words
// through a cell with their clues, and typing letters straight into the cells.
#pragma once

// Answers when the player presses Esc or, when typing is allowed, when a typed letter or a
// hint completes the board correctly, after the chime.
void Navigate(bool typingAllowed);
void SpeakCell(int col, int row);
void SpeakPosition(int col, int row);
void MoveCell(int dc, int dr);
void ReadAcrossWord();
void ReadDownWord();
void NavigationHelp();
