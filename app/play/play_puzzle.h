// A game of one puzzle: choosing it, the loop of one-key commands beside the board, the
// diagnosis that declares the win, the play clock, and saving and resuming a game.
#pragma once

#include <cstdint>
#include <random>

// Folder, file, load and the offer to resume a saved game; true when a puzzle was loaded.
bool ChoosePuzzle();
// The command loop; returns when the game is won, given up or interrupted.
void PlayPuzzle();
// The commands in a pop-up: answers the command key of the option, a blank for Esc.
uint8_t OptionMenu();
void Diagnose();
void Celebrate();
void ShowInfo();
// "Tempo de jogo: " with the minutes and seconds played; nothing at 0 seconds.
void SpeakPlayTime();
// Answers whether the game was saved.
bool SaveProgress();
void ResumeProgress();
void ClearBoard();
// Both answer true when play is to end.
bool ShowSolution();
bool ConfirmInterrupt();

// Whole seconds played: the date-time clock does not wrap at midnight, and a clock set
// ahead of now counts as 0.
int ElapsedSeconds();
// The clock counts from `seconds` already played.
void StartPlayClock(int seconds);

struct PlayState {
  // A game resumed while choosing the puzzle set the clock, which play then goes on with.
  bool clockResumed = false;
  // The colours of the celebration's staircase.
  std::minstd_rand colours{std::random_device{}()};
};

PlayState& Play();
void ResetPlay();
