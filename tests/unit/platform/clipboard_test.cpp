/*
 * Exercises the clipboard through its free functions. ClipboardCopy stores text and ClipboardPaste
 * hands it back with a PasteResult. The backend is chosen by UseInternalClipboard, by window
 * callbacks set with ClipboardThroughWindow, or by a terminal hook set with SetTerminalClipboard.
 * The fixture resets the clipboard and selects the internal one before each test, and resets it
 * again afterwards, so no copy carries over between tests. Text travels as raw bytes, so bytes
 * that are not valid UTF-8 come back unchanged.
 */
#include "platform/system/clipboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scoped_env.h"

namespace {

using platform::PasteResult;

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetClipboard();
    platform::UseInternalClipboard(true);
  }
  void TearDown() override { platform::ResetClipboard(); }
};

TEST_F(ClipboardTest, EmptyClipboardLeavesTheTextAlone) {
  std::string text = "antes";
  // With nothing copied, the paste reports NoText and must not touch the caller's string.
  EXPECT_EQ(platform::ClipboardPaste(text), PasteResult::NoText);
  EXPECT_EQ(text, "antes");
}

TEST_F(ClipboardTest, PasteGivesBackTheLastCopyByteForByte) {
  // The samples hold bytes that are not valid UTF-8, an embedded NUL and the empty string. The NUL
  // sample is built with an explicit length of 3 so the literal is not cut short at the NUL.
  const std::string samples[] = {"casa", "Ação \x80 \xFF", std::string("a\0b", 3), ""};
  for (const std::string& copied : samples) {
    SCOPED_TRACE(copied);
    EXPECT_TRUE(platform::ClipboardCopy(copied));
    // Filling the target first shows that a paste overwrites it, even with the empty sample.
    std::string pasted = "lixo";
    EXPECT_EQ(platform::ClipboardPaste(pasted), PasteResult::Text);
    EXPECT_EQ(pasted, copied);
  }
}

TEST_F(ClipboardTest, WhileAWindowIsShownItsClipboardIsTheSystemOne) {
  struct Case {
    const char* what;
    PasteResult windowAnswer;
    std::string windowText;
    PasteResult result;
    std::string pasted;
  };
  // The third case shows the fallback: when the window reports Unavailable, the paste still
  // returns Text with the program's own copy.
  const Case cases[] = {
      {"the window's text", PasteResult::Text, "do sistema", PasteResult::Text, "do sistema"},
      {"a clipboard holding no text", PasteResult::NoText, "", PasteResult::NoText, "antes"},
      {"a clipboard the window cannot reach", PasteResult::Unavailable, "", PasteResult::Text, "Ação"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty clipboard with the internal one off, so the calls reach the
    // window callbacks installed next.
    platform::ResetClipboard();
    platform::UseInternalClipboard(false);
    std::string given;
    platform::ClipboardThroughWindow(
        [&given](std::string_view text) {
          given = std::string(text);
          return true;
        },
        [&c](std::string& text) {
          if (c.windowAnswer == PasteResult::Text) text = c.windowText;
          return c.windowAnswer;
        });
    EXPECT_TRUE(platform::ClipboardCopy("Ação"));
    EXPECT_EQ(given, "Ação");
    std::string pasted = "antes";
    EXPECT_EQ(platform::ClipboardPaste(pasted), c.result);
    EXPECT_EQ(pasted, c.pasted);
  }
}

TEST_F(ClipboardTest, ResetEmptiesTheClipboard) {
  ASSERT_TRUE(platform::ClipboardCopy("palavra"));
  platform::ResetClipboard();
  // The reset is followed by the same selection SetUp makes, so only the emptying is under test.
  platform::UseInternalClipboard(true);
  std::string text;
  EXPECT_EQ(platform::ClipboardPaste(text), PasteResult::NoText);
}

// Over SSH, or in a console without a desktop, the terminal's own clipboard takes the copy.
TEST_F(ClipboardTest, WithoutDesktopToolsTheTerminalClipboardGetsTheCopy) {
  struct Case {
    std::string text;  // Windows-1252
    std::string sequence;
  };
  // Each copy must send exactly one sequence through the hook, and the empty text still sends one
  // with an empty payload.
  const Case cases[] = {
      {"a", "\x1b]52;c;YQ==\a"},   {"ab", "\x1b]52;c;YWI=\a"},
      {"abc", "\x1b]52;c;YWJj\a"}, {"A\xe7\xe3o \x80", "\x1b]52;c;QcOnw6NvIOKCrA==\a"},
      {"", "\x1b]52;c;\a"},
  };
  // Clearing both display variables leaves no desktop clipboard, so the copy goes to the terminal
  // hook.
  ScopedEnv noX("DISPLAY", nullptr);
  ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
  platform::UseInternalClipboard(false);
  std::vector<std::string> sent;
  platform::SetTerminalClipboard([&](std::string_view sequence) { sent.emplace_back(sequence); });
  for (const Case& c : cases) {
    sent.clear();
    EXPECT_TRUE(platform::ClipboardCopy(c.text));
    EXPECT_EQ(sent, std::vector<std::string>{c.sequence}) << testing::PrintToString(c.text);
    std::string pasted;
    EXPECT_EQ(platform::ClipboardPaste(pasted), PasteResult::Text);
    EXPECT_EQ(pasted, c.text) << "the program's own clipboard keeps the copy too";
  }
}

TEST_F(ClipboardTest, AHeadlessCopyNeverReachesTheTerminal) {
  ScopedEnv noX("DISPLAY", nullptr);
  ScopedEnv noWayland("WAYLAND_DISPLAY", nullptr);
  // SetUp left the internal clipboard on, so even with no display variables the hook is never
  // called.
  bool sent = false;
  platform::SetTerminalClipboard([&](std::string_view) { sent = true; });
  EXPECT_TRUE(platform::ClipboardCopy("palavra"));
  EXPECT_FALSE(sent);
}

}  // namespace
