// Answering clue by clue: the list of clues of one direction, and the spoken answer field
// in which the chosen word is typed.
#pragma once

#include <string>
#include <string_view>

// The list, answer and write-back loop of each direction; they return when the player
// leaves the list with Esc.
void BrowseAcross();
void BrowseDown();
// Answers the key that ended the answer.
int EditWord(std::string& word, std::string_view solutionWord);
// Answers 9, 10, 13, 27 or the code of an extended key the field does not handle.
int AnswerField(std::string& field, std::string_view solutionWord);
