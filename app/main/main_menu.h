// The program's top level: start-up, the main prompt and the farewell.
#pragma once

#include <cstdint>

void StartUp();
void MainMenu();
// The main choices in a pop-up at the cursor: answers "J", "C", "I", "E", or 27 for Esc.
uint8_t ArrowMainMenu();
[[noreturn]] void ShutDown();
