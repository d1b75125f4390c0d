/*
 * Draws the program's screen with the text console calls: the header line, a frame of column
 * letters and row numbers, and the grid cells inside the frame. It also switches the output window
 * between the full screen and the right-hand panel. DrawBoard draws the frame first and then the
 * cells, each cell taking two screen columns.
 */
#include "app/board/board_display.h"

#include <cstdint>
#include <string>

#include "app/main/version.h"
#include "app/messages/catalogue.h"
#include "app/puzzle/puzzle.h"
#include "runtime/console/text_console.h"
#include "runtime/speech/speech_output.h"

namespace {

constexpr uint8_t kBlack = 0;
constexpr uint8_t kBlue = 1;
constexpr uint8_t kRed = 4;
constexpr uint8_t kLightCyan = 11;
constexpr uint8_t kYellow = 14;
constexpr uint8_t kWhite = 15;

void WriteColumnLetters(int width, int screenRow) {
  MoveCursor(1, screenRow);
  std::string line = "   ";
  for (int col = 1; col <= width; ++col) {
    // '@' + 1 is 'A', so the columns are lettered from A.
    line += static_cast<char>('@' + col);
    line += ' ';
  }
  line += ' ';
  ConsoleWrite(line);
}

std::string RowNumber(int row) {
  std::string number = std::to_string(row);
  // Numbers are right-aligned in two characters: 7 becomes a blank and 7.
  return number.size() < 2 ? " " + number : number;
}

}  // namespace

void DrawHeader() {
  UseFullScreen();
  ClearWindow();
  SetBackColour(kBlue);
  ConsoleWriteLine(MessageText("PZINIC") + std::string(kVersion));
  SetBackColour(kBlack);
  ConsoleWrite("\r\n");
}

void DrawFrame(int width, int height) {
  SetTextColour(kYellow);
  SetBackColour(kRed);
  WriteColumnLetters(width, 3);
  WriteColumnLetters(width, height + 4);
  for (int row = 1; row <= height; ++row) {
    MoveCursor(1, row + 3);
    ConsoleWrite(RowNumber(row));
    // The right-hand numbers sit just past the last cell: for a width of 15, at screen column 33.
    MoveCursor(2 * width + 3, row + 3);
    ConsoleWrite(RowNumber(row));
  }
  SetBackColour(kBlack);
  SetTextColour(kWhite);
}

void DrawBoard(int width, int height, const TGrid& rows) {
  DrawFrame(width, height);
  SetBackColour(kLightCyan);
  SetTextColour(kBlack);
  for (int row = 1; row <= height; ++row) {
    MoveCursor(3, row + 3);
    for (int col = 1; col <= width; ++col) {
      char c = rows.Cell(col, row);
      if (c == kSeparator) {
        SetBackColour(kBlue);
        ConsoleWrite("  ");
        SetBackColour(kLightCyan);
      } else {
        ConsoleWrite(" " + UpperText(std::string(1, c)));
      }
    }
  }
  SetBackColour(kBlack);
  SetTextColour(kWhite);
}

void UsePanel() { SetWindow(36, 3, 80, 25); }

void UseFullScreen() { SetWindow(1, 1, 80, 25); }
