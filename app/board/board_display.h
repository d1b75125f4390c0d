// The screen layout of the crossword program: the header line, the board on the left
// and the panel on the right. Drawing is silent.
#pragma once

class TGrid;

// Clears the whole screen and writes the header line on blue; the cursor ends on row 3.
void DrawHeader();
// Column letters above (row 3) and below the grid and row numbers on both sides, yellow
// on red. The cell of column c and row r takes screen columns 2c+1 and 2c+2 of row r+3.
void DrawFrame(int width, int height);
// The frame and every cell: "*" as blue blanks, any other cell as a blank and its
// character in upper case, black on light cyan.
// Both expect the whole screen as the window and leave white on black.
void DrawBoard(int width, int height, const TGrid& rows);
// Makes the right-hand panel (columns 36-80, rows 3-25) the output window.
void UsePanel();
void UseFullScreen();
