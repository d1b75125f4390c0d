/*
 * Runs the program's top level: StartUp sets up speech, braille and the greeting, MainMenu asks
 * for a letter until Esc and runs the chosen part, and ShutDown speaks the farewell and ends the
 * program. ArrowMainMenu is the pop-up form of the same choices, opened when the prompt answers 0.
 */
#include "app/main/main_menu.h"

#include <string>

#include "app/authoring/authoring.h"
#include "app/board/board_display.h"
#include "app/files/puzzle_files.h"
#include "app/import/ecw_import.h"
#include "app/main/version.h"
#include "app/messages/catalogue.h"
#include "app/play/play_puzzle.h"
#include "platform/console/message_loop.h"
#include "runtime/braille/braille_output.h"
#include "runtime/config/config.h"
#include "runtime/console/text_console.h"
#include "runtime/menus/menu.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr uint8_t kEscape = 27;
constexpr uint8_t kBlue = 1;
constexpr uint8_t kBlack = 0;
constexpr uint8_t kRed = 4;
constexpr int64_t kFarewellMs = 2000;

}  // namespace

void StartUp() {
  std::string soundFolder = ConfigRead("QUADRILO", "DIRQUADRILO");
  // A configuration without the sound folder falls back to a fixed default.
  if (soundFolder.empty()) soundFolder = "c:\\kirvas\\som\\quadrilo";
  SpeechStart(0, soundFolder);
  StartBrailleOutput();
  SetBackColour(kBlue);
  SetTitle(kIdleTitle);
  SayMessage("PZINIC", 0);
  WriteLineAndSpeak(kVersion);
  ConsoleWrite("\r\n");
  SetBackColour(kBlack);
  // A missing games root is said now, before the user asks for a folder.
  ScanGameFolders();
}

void MainMenu() {
  for (;;) {
    DrawHeader();
    FlushKeys();
    uint8_t choice = AskKey("PZJOGCRI", 1, kBlue);
    if (choice == kEscape) break;
    if (choice == 0) choice = ArrowMainMenu();
    switch (choice) {
      case 'J':
        if (ChoosePuzzle()) PlayPuzzle();
        break;
      case 'C':
        CreatePuzzle();
        break;
      case 'E':
        EditPuzzle();
        break;
      case 'I':
        ImportEcw();
        break;
      case 'T':
        ImportEcwFolder();
        break;
      default:
        break;
    }
    // The switch's break only leaves the switch, so an Esc answered from the pop-up is caught
    // here.
    if (choice == kEscape) break;
  }
  ConsoleWrite("\r\n");
}

uint8_t ArrowMainMenu() {
  PopupOpen(CursorCol(), CursorRow(), 12, 4, kRed);
  for (const char* key : {"PZJOGAR", "PZCRIAR", "PZIMPORT", "PZEDITAR"}) AddMessageOption(key);
  FlushKeys();
  static constexpr uint8_t kChoices[] = {'J', 'C', 'I', 'E'};
  int option = PopupRun();
  // Any option outside 1 to 4 is taken as Esc; the pop-up offers no folder import.
  uint8_t choice = option >= 1 && option <= 4 ? kChoices[option - 1] : kEscape;
  if (choice != kEscape) ConsoleWriteLine(std::string(1, static_cast<char>(choice)));
  ConsoleWrite("\r\n");
  return choice;
}

void ShutDown() {
  MoveCursor(1, 25);
  // The window closes two seconds after the farewell starts, or when it ends if it lasts longer.
  const int64_t started = platform::NowMs();
  SayMessage("PZFIM", 0);
  const int64_t spoken = platform::NowMs() - started;
  // e.g. a farewell that returned after 500 ms pauses 1500 ms more; one of 2000 ms or more adds no
  // pause.
  if (spoken < kFarewellMs) Pause(static_cast<uint16_t>(kFarewellMs - spoken));
  WaitForSilence();
  EndProgram();
}
