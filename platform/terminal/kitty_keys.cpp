/*
 * Splits terminal input into plain text, escape sequences that libtermkey should see unchanged,
 * and kitty protocol key reports. DecodeKittyInput walks the buffer and passes plain runs, non-CSI
 * escapes and terminal answers through as they are. It hands each key report to DecodeSequence,
 * which parses the report's semicolon and colon fields. A release becomes a KeyUp; a press or
 * repeat is rebuilt as the bytes a terminal would send without event reports, and a first press of
 * a chord key also gives a KeyDown. Consumed bytes are erased from the buffer, and an unfinished
 * sequence stays there.
 */
#include "platform/terminal/kitty_keys.h"

#include <charconv>
#include <cstdint>

#include "platform/system/codepage.h"

namespace platform {

namespace {

constexpr char kEscape = '\x1b';
// These are modifier bits as the protocol sends them once one is subtracted: a field of "5" means
// Ctrl (4).
constexpr int kShiftBit = 1;
constexpr int kAltBit = 2;
constexpr int kCtrlBit = 4;
constexpr int kCapsLockBit = 64;
constexpr int kNumLockBit = 128;
constexpr long kRelease = 3;
// The protocol's codes for keys with no character lie in the Private Use Area.
constexpr long kFirstFunctionalCode = 57344;
constexpr long kKeypadZero = 57399;
constexpr long kKeypadLast = 57415;  // keypad "="

// A parameter field, split at its colons; an empty subfield is -1.
std::vector<long> Subfields(std::string_view field) {
  // "97:65" gives {97, 65} and ":65" gives {-1, 65}. The result is never empty, so callers may
  // read element 0. Digits that fail to parse also stay -1, because from_chars leaves the value
  // unchanged on failure.
  std::vector<long> values;
  for (;;) {
    std::size_t colon = field.find(':');
    std::string_view part = field.substr(0, colon);
    long value = -1;
    if (!part.empty()) std::from_chars(part.data(), part.data() + part.size(), value);
    values.push_back(value);
    if (colon == std::string_view::npos) return values;
    field.remove_prefix(colon + 1);
  }
}

std::vector<std::vector<long>> Fields(std::string_view parameters) {
  std::vector<std::vector<long>> fields;
  for (;;) {
    std::size_t semicolon = parameters.find(';');
    fields.push_back(Subfields(parameters.substr(0, semicolon)));
    if (semicolon == std::string_view::npos) return fields;
    parameters.remove_prefix(semicolon + 1);
  }
}

long FieldValue(const std::vector<std::vector<long>>& fields, std::size_t field, std::size_t sub, long absent) {
  // Negative stored values are empty subfields, so they fall back to `absent` just like missing
  // ones.
  if (field >= fields.size() || sub >= fields[field].size() || fields[field][sub] < 0) return absent;
  return fields[field][sub];
}

Message Motion(MessageKind kind, uint8_t key, bool ctrl) {
  Message message{.kind = kind};
  message.key.character = key;
  message.key.ctrl = ctrl;
  return message;
}

uint8_t ChordKey(long code) {
  // Only letters and space are chord keys, and they are reported in upper case: 'a' (97) gives 'A'
  // (65). Anything else gives 0.
  if (code >= 'a' && code <= 'z') return static_cast<uint8_t>(code - 32);
  return code == ' ' ? ' ' : 0;
}

// The keypad's keys as the characters they type (Num Lock on) or nothing.
long KeypadCharacter(long code) {
  constexpr std::string_view kKeypad = "0123456789./*-+\r=";
  // kKeypadZero maps to '0' and kKeypadLast to the final '='.
  return code >= kKeypadZero && code <= kKeypadLast ? kKeypad[static_cast<std::size_t>(code - kKeypadZero)] : -1;
}

// A press of a "CSI ... u" key, as libtermkey reads it without event types.
std::string TypedKey(long code, long shifted, int modifiers) {
  if (code >= kFirstFunctionalCode) {
    code = KeypadCharacter(code);
    if (code < 0) return {};  // modifier, lock and media keys type nothing
  }
  // With Shift held and a shifted key reported, that key is typed: code 'a', shifted 'A' and
  // modifiers 1 give "A".
  long text = (modifiers & kShiftBit) != 0 && shifted > 0 ? shifted : code;
  if (text < 0 || text > 0x10FFFF) return {};
  if ((modifiers & kCapsLockBit) != 0 && text >= 'a' && text <= 'z') text -= 32;
  // Shift, Caps Lock and Num Lock are already reflected in text. Any other modifier, or a control
  // character, needs the CSI u form instead. Ctrl+a (modifiers 4) gives ESC [97;5u: the code
  // unshifted, and a parameter one more than the modifier bits.
  int held = modifiers & ~(kShiftBit | kCapsLockBit | kNumLockBit);
  if (held == 0 && text >= ' ' && text != 0x7F) {
    std::string typed;
    AppendUtf8(typed, static_cast<char32_t>(text));
    return typed;
  }
  // Only the Shift, Alt and Ctrl bits go into the parameter; lock bits are dropped.
  return "\x1b[" + std::to_string(code) + ";" + std::to_string((modifiers & (kShiftBit | kAltBit | kCtrlBit)) + 1) +
         "u";
}

// Any other key sequence without its event type and alternate keys.
std::string WithoutSubfields(const std::vector<std::vector<long>>& fields, char final) {
  std::string sequence = "\x1b[";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) sequence += ';';
    // An empty first subfield leaves an empty parameter, and all colon parts after the first are
    // dropped, so "1;5:2A" becomes ESC [1;5A.
    if (fields[i][0] >= 0) sequence += std::to_string(fields[i][0]);
  }
  return sequence + final;
}

void DecodeSequence(std::string_view parameters, char final, std::vector<KittyInputItem>& items) {
  auto fields = Fields(parameters);
  // A missing modifier field counts as 1, meaning no modifiers, so modifiers is 0. A missing event
  // type counts as a press.
  const int modifiers = static_cast<int>(FieldValue(fields, 1, 0, 1) - 1);
  const bool ctrl = (modifiers & kCtrlBit) != 0;
  const long event = FieldValue(fields, 1, 1, 1);
  const long code = final == 'u' ? FieldValue(fields, 0, 0, 0) : 0;
  // Releases type nothing. For sequences other than CSI u the code is 0, so their KeyUp names no
  // key.
  if (event == kRelease) {
    items.push_back({"", Motion(MessageKind::KeyUp, ChordKey(code), ctrl)});
    return;
  }
  KittyInputItem item;
  // Only a first press (event 1) starts a chord; a repeat (2) still types but adds no KeyDown.
  if (ChordKey(code) != 0 && event == 1) item.motion = Motion(MessageKind::KeyDown, ChordKey(code), ctrl);
  item.typed = final == 'u' ? TypedKey(code, FieldValue(fields, 0, 1, -1), modifiers) : WithoutSubfields(fields, final);
  items.push_back(std::move(item));
}

}  // namespace

std::vector<KittyInputItem> DecodeKittyInput(std::string& buffer, bool force) {
  std::vector<KittyInputItem> items;
  std::size_t at = 0;
  while (at < buffer.size()) {
    // Text up to the next escape passes through whole.
    if (buffer[at] != kEscape) {
      std::size_t end = buffer.find(kEscape, at);
      if (end == std::string::npos) end = buffer.size();
      items.push_back({buffer.substr(at, end - at), std::nullopt});
      at = end;
      continue;
    }
    // An ESC that is the last byte is treated like an unfinished CSI sequence below, and waits for
    // more input.
    if (at + 1 < buffer.size() && buffer[at + 1] != '[') {
      // Not a CSI sequence: libtermkey reads it.
      items.push_back({std::string(1, kEscape), std::nullopt});
      ++at;
      continue;
    }
    // Parameter and intermediate bytes are skipped up to the first final byte, 40h to 7Eh.
    std::size_t final = at + 2;
    while (final < buffer.size() && (buffer[final] < 0x40 || buffer[final] > 0x7E)) ++final;
    if (final >= buffer.size()) {
      if (force) items.push_back({buffer.substr(at), std::nullopt});
      // Without force, `at` stays on the escape, so the unfinished sequence remains in the buffer.
      at = force ? buffer.size() : at;
      break;
    }
    std::string_view parameters = std::string_view(buffer).substr(at + 2, final - at - 2);
    // Parameters that start outside '0' to ';', such as the '?' of a keyboard-flags reply, mark an
    // answer to a query. The answer is passed whole to libtermkey.
    const bool answer = !parameters.empty() && (parameters[0] < '0' || parameters[0] > ';');
    if (answer) {
      items.push_back({buffer.substr(at, final + 1 - at), std::nullopt});
    } else {
      DecodeSequence(parameters, buffer[final], items);
    }
    at = final + 1;
  }
  // Everything before `at` has been turned into items.
  buffer.erase(0, at);
  return items;
}

}  // namespace platform
