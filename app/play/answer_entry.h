// Answering clue by clue: the list of clues of one direction, and the spoken answer field
// in which the chosen word is typed.
#pragma once

#include <string>
#include <string_view>

// The list, answer and write-back loop of each direction; they return when the player
// leaves the list with Esc or an answer completes the board correctly.
void BrowseAcross();
void BrowseDown();
// The same lists with only the words that still have an open cell.
void BrowseOpenAcross();
void BrowseOpenDown();
// Answers the key that ended the answer.
int EditWord(std::string& word, std::string_view solutionWord);
// Answers 9, 10, 13, 27 or the code of an extended key the field does not handle.
int AnswerField(std::string& field, std::string_view solutionWord);
// The chime of a board completed correctly.
void PlayCompletionChime();
