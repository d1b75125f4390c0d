// Rows and columns inserted into and removed from the puzzle being written, with the clues
// moving along with their cells. The grid stays between 3 and 15 rows and columns.
#pragma once

// Asks whether a row or a column, and before or after the current one; the cursor ends on
// the new one.
void InsertLine(int& col, int& row);
// Asks whether the current row or column goes; the cursor stays where it was.
void RemoveLine(int& col, int& row);
