#include "app/words/accents.h"

#include <cstdint>

namespace {

// Base letters of the Windows-1252 bytes C0h to FFh, small and capital alike; 0 where the
// byte is no accented letter.
constexpr char kBaseLetters[] =
    "AAAAAA\0CEEEEIIII\0NOOOOO\0\0UUUUY\0\0"
    "AAAAAA\0CEEEEIIII\0NOOOOO\0\0UUUUY\0Y";

}  // namespace

char FoldAccent(char c) {
  const auto byte = static_cast<uint8_t>(c);
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 32);
  if (byte >= 0xC0) {
    const char base = kBaseLetters[byte - 0xC0];
    if (base != 0) return base;
  }
  return c;
}

std::string FoldAccents(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = FoldAccent(c);
  return folded;
}
