/*
 * Converts between Windows-1252 bytes and Unicode code points, and between Windows-1252 text and
 * UTF-8 text. One private decoder reads a single strict UTF-8 sequence at a time. The three UTF-8
 * readers differ only in what they do when it refuses a sequence or the code page has no byte for
 * the character: Utf8ToCp1252 keeps the byte or writes '?', Utf8ToCp1252Exact gives up, and
 * LooksLikeUtf8 answers false. Encoding goes through the header's table, so both directions use
 * the same mapping.
 */
#include "platform/system/codepage.h"

namespace platform {

// Only 80h to 9Fh differ from Latin-1; every other byte is its own code point, so E9h gives
// U+00E9.
char32_t Cp1252ToCodePoint(uint8_t byte) {
  if (byte >= 0x80 && byte < 0xA0) return detail::kHighHalf[byte - 0x80];
  return byte;
}

int CodePointToCp1252(char32_t codePoint) { return detail::EncodeCodePoint(codePoint); }

void AppendUtf8(std::string& out, char32_t codePoint) {
  // The length is chosen by range. U+00E9 (233) is at least 80h and below 800h, so it gives
  // 0xC0|(233>>6) = C3h, then 0x80|(233&3Fh) = A9h.
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

namespace {

// Decodes one well-formed UTF-8 sequence at text[at]; returns its length, or 0 when malformed.
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint) {
  auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 0;
  char32_t minimum = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  }
  // C0h and C1h are refused as leads because they could only start overlong two-byte forms; leads
  // above F4h could only exceed 10FFFFh.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    codePoint = lead & 0x1F;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    codePoint = lead & 0x07;
    minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as malformed, so a lone lead byte at the end
  // is kept as a Windows-1252 byte by Utf8ToCp1252.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Rejects overlong forms (E0h 80h 80h decodes to 0, below the 800h minimum), values beyond
  // Unicode, and UTF-16 surrogates.
  if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return 0;
  }
  return length;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  // The reserve is only a lower bound, since every byte of 80h or more grows to two or three
  // bytes.
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, Cp1252ToCodePoint(static_cast<uint8_t>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t codePoint = 0;
    std::size_t length = DecodeUtf8(text, at, codePoint);
    // A malformed byte is copied as it is, and decoding resumes at the next byte. A Latin-1 E9h
    // followed by ASCII fails as a three-byte lead and survives unchanged.
    if (length == 0) {
      out += text[at];
      ++at;
      continue;
    }
    int byte = CodePointToCp1252(codePoint);
    out += byte < 0 ? '?' : static_cast<char>(byte);
    at += length;
  }
  return out;
}

std::optional<std::string> Utf8ToCp1252Exact(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t codePoint = 0;
    std::size_t length = DecodeUtf8(text, at, codePoint);
    // A malformed sequence and a character without a byte both end the conversion with nothing.
    int byte = length == 0 ? -1 : CodePointToCp1252(codePoint);
    if (byte < 0) return std::nullopt;
    out += static_cast<char>(byte);
    at += length;
  }
  return out;
}

bool LooksLikeUtf8(std::string_view text) {
  bool multibyte = false;
  std::size_t at = 0;
  while (at < text.size()) {
    char32_t codePoint = 0;
    std::size_t length = DecodeUtf8(text, at, codePoint);
    // Pure ASCII is well-formed but returns false, since it reads the same in both encodings.
    if (length == 0) return false;
    multibyte = multibyte || length > 1;
    at += length;
  }
  return multibyte;
}

}  // namespace platform
