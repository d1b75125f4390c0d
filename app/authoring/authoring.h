// Writing puzzles: a new one from a grid model or a blank 15 x 15 grid, or an existing one
// of a games folder, in the spoken grid editor beside the board.
#pragma once

#include <string_view>

// The main prompt's "C": model, authorship form, file name, then the grid editor.
void CreatePuzzle();
// The main prompt's "E": games folder and puzzle file, then the grid editor.
void EditPuzzle();
// The grid editor on the puzzle's author grid, until Esc leaves it.
void EditGrid();
// The authorship form; with `clear` the panel is cleared first.
void EnterPuzzleInfo(bool clear);
void EditorHelp();
// The editor's commands in a pop-up; the current cell may change.
void EditorMenu(int& col, int& row);
void SpeakEditorCell();
// "Coluna", the column letter spelled, then " Linha " and the row.
void SpeakEditorPosition();
// Letters in groups between separators (a beep) and unfilled cells (a click); a group of
// one letter is spelled.
void SpeakStretch(std::string_view text);
