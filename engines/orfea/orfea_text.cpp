/*
 * Text helpers for the front end. Case mapping and letter tests work on single Windows-1252 bytes.
 * Trim strips bytes at or below space and DEL from both ends. ReadLines reads a size-bounded
 * regular file and splits it on LF, dropping one trailing CR from each line.
 */
#include "engines/orfea/orfea_text.h"

#include <cstdint>
#include <cstring>

#include "platform/files/file_reading.h"
#include "platform/files/paths.h"

namespace orfea {

namespace {

// Rule files are small; anything far larger is not one.
constexpr std::size_t kLargestRuleFile = 16u << 20;

constexpr std::string_view kAccentedLetters =
    "\xC0\xC1\xC2\xC3\xC7\xC9\xCA\xCC\xCD\xD1\xD3\xD4\xD5\xD9\xDA\xDC"
    "\xE0\xE1\xE2\xE3\xE7\xE9\xEA\xEC\xED\xF1\xF3\xF4\xF5\xF9\xFA\xFC";

}  // namespace

char UpperChar(char c) {
  auto b = static_cast<uint8_t>(c);
  // Lower-case bytes move down by 32; for example, 'a' (97) becomes 'A' (65). Bytes 247 and 255
  // are left as they are.
  if ((b >= 'a' && b <= 'z') || (b >= 224 && b != 247 && b != 255)) return static_cast<char>(b - 32);
  return c;
}

char LowerChar(char c) {
  auto b = static_cast<uint8_t>(c);
  if ((b >= 'A' && b <= 'Z') || (b >= 192 && b <= 222 && b != 215)) return static_cast<char>(b + 32);
  return c;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool IsLetter(char c) {
  // A letter is an ASCII letter of either case or a byte listed in kAccentedLetters.
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c != 0 && kAccentedLetters.find(c) != std::string_view::npos);
}

bool IsConsonant(char c) {
  char u = UpperChar(c);
  // This keeps B to Z except the vowels E, I, O and U; A lies below B, so Y counts as a consonant.
  return (u >= 'B' && u <= 'Z' && std::strchr("EIOU", u) == nullptr) || u == '\xC7' || u == '\xD1';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
  auto blank = [](char c) { return static_cast<uint8_t>(c) <= ' ' || c == '\x7F'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::vector<std::string>> ReadLines(std::string_view path) {
  std::optional<std::string> file = platform::ReadRegularFile(platform::NativePath(path), kLargestRuleFile);
  if (!file) return std::nullopt;
  std::vector<std::string> lines;
  std::string_view rest = *file;
  // A final newline adds no empty line, because rest is then empty: "a\nb\n" gives "a" and "b",
  // while "a\n\nb" keeps the empty middle line. An empty file gives an empty list, not nullopt.
  while (!rest.empty()) {
    std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace orfea
