// A game of one puzzle: choosing it, the loop of one-key commands beside the board, the
// diagnosis that declares the win, the play clock, and saving and resuming a game.
#pragma once

#include <cstdint>
#include <functional>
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
// "Tempo de jogo: " with the time played as Portuguese says it ("1 hora e 2 minutos").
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
// The clock counts from `seconds` already played (and stays at them while paused).
void StartPlayClock(int seconds);
// What Ctrl+R says again: the reading, answer or result a command just gave.
void Remember(std::function<void()> saying);
// Says it again; a beep when nothing was said yet.
void RepeatLast();
// Ctrl+T (the clock) and Ctrl+R (say it again), keys of every place in play; answers
// whether `key` was one of them, now carried out.
bool PlayWideKey(uint8_t key);
// Stops or starts the clock and says which ("Relógio parado", "Relógio andando").
void ToggleClock();

// Holds the clock while help or a question is on screen, unless the player paused it.
class ClockHold {
 public:
  ClockHold();
  ~ClockHold();
  ClockHold(const ClockHold&) = delete;
  ClockHold& operator=(const ClockHold&) = delete;

 private:
  bool held_;
};

struct PlayState {
  // A game resumed while choosing the puzzle set the clock, which play then goes on with.
  bool clockResumed = false;
  bool clockPaused = false;
  int pausedSeconds = 0;
  // A letter typed without its accent is taken as the solution's accented letter.
  bool accentFree = false;
  // The direction of "the word" in the walk: the last one read or jumped to.
  bool walkAcross = true;
  // Says again the last thing said in play; empty before anything was.
  std::function<void()> lastSaid;
  // Grows with every new lastSaid, so that a command that set it is told from one that
  // did not.
  int saidCount = 0;
  // The colours of the celebration's staircase.
  std::minstd_rand colours{std::random_device{}()};
};

PlayState& Play();
// The letter a player typed as the game takes it: raised to upper case and, when play is
// free of accents, the solution's own letter where only the accent differs.
char TakenLetter(char typed, char solution);
void ResetPlay();
