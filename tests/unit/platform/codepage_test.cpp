/*
 * Checks conversion between Windows-1252 bytes and UTF-8 in both directions, the lenient and exact
 * forms, UTF-8 detection, and the compile-time _cp literal.
 */
#include "platform/system/codepage.h"

#include <gtest/gtest.h>

namespace {

using platform::operator""_cp;

TEST(Codepage, EveryByteSurvivesTheRoundTripThroughUtf8) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) {
    // Byte 0 and these five bytes are left out of the round trip; the next test shows 0x81
    // becoming U+FFFD.
    if (byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D) continue;
    all += static_cast<char>(byte);
  }
  EXPECT_EQ(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(all)), all);
}

TEST(Codepage, ConversionsAtTheEdges) {
  EXPECT_EQ(platform::Cp1252ToUtf8("vers\xE3o \x80"), "versão €");
  EXPECT_EQ(platform::Cp1252ToUtf8("\x81"), "\uFFFD");
  EXPECT_EQ(platform::Utf8ToCp1252("日本 ok"), "?? ok");
  EXPECT_EQ(platform::Utf8ToCp1252("caf\xE9"), "caf\xE9");  // already Windows-1252
  EXPECT_EQ(platform::Utf8ToCp1252Exact("Ação"), "A\xE7\xE3o");
  EXPECT_FALSE(platform::Utf8ToCp1252Exact("日"));
  EXPECT_FALSE(platform::Utf8ToCp1252Exact("\xC3"));
  EXPECT_TRUE(platform::LooksLikeUtf8("ação"));
  EXPECT_FALSE(platform::LooksLikeUtf8("a\xE7\xE3o"));
  // Plain ASCII counts as not UTF-8, so detection needs at least one multibyte sequence.
  EXPECT_FALSE(platform::LooksLikeUtf8("plain"));
}

TEST(Codepage, SourceLiteralsAreConvertedWhileCompiling) {
  constexpr std::string_view text = "Opção “€”"_cp;
  // The string is nine bytes because each of the five non-ASCII characters shrinks to a single
  // byte.
  static_assert(text.size() == 9);
  EXPECT_EQ(text, "Op\xE7\xE3o \x93\x80\x94");
}

}  // namespace
