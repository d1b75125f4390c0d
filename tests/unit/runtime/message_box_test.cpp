/*
 * Checks that a message box draws its text over the screen, speaks it, waits for a key, and then
 * restores both the row it covered and the cursor. The key observer samples row 10 at the moment
 * the Enter key is read.
 */
#include "runtime/menus/message_box.h"

#include <gtest/gtest.h>

#include <string>

#include "console_fixture.h"
#include "runtime/menus/menu.h"
#include "test_keys.h"

namespace {

class MessageBoxTest : public SpokenConsoleTest {
 protected:
  void SetUp() override {
    SpokenConsoleTest::SetUp();
    ResetMenus();
  }
};

TEST_F(MessageBoxTest, TheMessageIsShownAndSpokenUntilOkAndTheScreenComesBack) {
  ClearWindow();
  MoveCursor(1, 10);
  ConsoleWrite(std::string(80, '#'));
  MoveCursor(5, 3);
  std::string shownAtOk;
  // Row 10 is captured only on the first key read, so the snapshot shows the box while it is still
  // up, before the row is restored.
  SetKeyObserver([&](uint8_t) {
    if (shownAtOk.empty()) {
      for (int c = 1; c <= 80; ++c) shownAtOk += static_cast<char>(ScreenChar(c, 10));
    }
  });
  Type(Key(platform::KeyName::Enter));
  ShowMessageBox("Arquivo errado: linha 3");
  SetKeyObserver(nullptr);

  EXPECT_NE(shownAtOk.find("Arquivo errado: linha 3"), std::string::npos);
  bool spoken = false;
  for (const std::string& line : Heard()) spoken = spoken || line.find("Arquivo errado: linha 3") != std::string::npos;
  EXPECT_TRUE(spoken);
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(ScreenChar(c, 10), '#') << c;
  EXPECT_EQ(CursorCol(), 5);
  EXPECT_EQ(CursorRow(), 3);
}

}  // namespace
