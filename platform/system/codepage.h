// Windows-1252 is the program's only text encoding; UTF-8 appears only where text
// leaves or enters the program (terminal, files written by users, logs, clipboard).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode code point of a Windows-1252 byte; the five unassigned bytes
// (81h, 8Dh, 8Fh, 90h, 9Dh) give U+FFFD.
char32_t Cp1252ToCodePoint(uint8_t byte);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int CodePointToCp1252(char32_t codePoint);

std::string Cp1252ToUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);

// Characters without a Windows-1252 byte become '?'; malformed UTF-8 bytes are
// taken as Windows-1252 bytes, so text that was never UTF-8 survives unchanged.
std::string Utf8ToCp1252(std::string_view text);

// The Windows-1252 text of well-formed UTF-8 whose every character the code page has;
// nothing otherwise.
std::optional<std::string> Utf8ToCp1252Exact(std::string_view text);

// True when the text is well-formed UTF-8 and holds at least one multibyte sequence.
bool LooksLikeUtf8(std::string_view text);

namespace detail {

constexpr char32_t kHighHalf[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

constexpr int EncodeCodePoint(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    return static_cast<int>(codePoint);
  }
  for (int i = 0; i < 32; ++i) {
    if (kHighHalf[i] == codePoint && codePoint != 0xFFFD) return 0x80 + i;
  }
  return -1;
}

// A UTF-8 string literal usable as a template argument.
template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&text)[N]) {  // NOLINT(google-explicit-constructor)
    for (std::size_t i = 0; i < N; ++i) bytes[i] = text[i];
  }
};

template <std::size_t N>
consteval std::size_t EncodedLength(const Utf8Literal<N>& text) {
  std::size_t length = 0;
  for (std::size_t i = 0; i + 1 < N; ++i) {
    if ((static_cast<unsigned char>(text.bytes[i]) & 0xC0) != 0x80) ++length;
  }
  return length;
}

template <Utf8Literal Text>
struct Cp1252Literal {
  static constexpr std::size_t kLength = EncodedLength(Text);
  static constexpr std::array<char, kLength + 1> kBytes = [] {
    std::array<char, kLength + 1> out{};
    std::size_t at = 0;
    const char* p = Text.bytes;
    while (*p != 0) {
      auto lead = static_cast<unsigned char>(*p);
      char32_t codePoint = 0;
      int extra = 0;
      if (lead < 0x80) {
        codePoint = lead;
      } else if ((lead & 0xE0) == 0xC0) {
        codePoint = lead & 0x1F;
        extra = 1;
      } else if ((lead & 0xF0) == 0xE0) {
        codePoint = lead & 0x0F;
        extra = 2;
      } else {
        codePoint = lead & 0x07;
        extra = 3;
      }
      ++p;
      for (int i = 0; i < extra; ++i, ++p) {
        codePoint = (codePoint << 6) | (static_cast<unsigned char>(*p) & 0x3F);
      }
      int byte = EncodeCodePoint(codePoint);
      if (byte < 0) throw "character outside Windows-1252";  // fails compilation
      out[at++] = static_cast<char>(byte);
    }
    return out;
  }();
};

}  // namespace detail

// "versão"_cp is the Windows-1252 text of a UTF-8 source literal, converted while compiling.
template <detail::Utf8Literal Text>
constexpr std::string_view operator""_cp() {
  return {detail::Cp1252Literal<Text>::kBytes.data(), detail::Cp1252Literal<Text>::kLength};
}

}  // namespace platform
