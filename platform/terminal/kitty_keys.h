// Key presses and releases from terminals that speak the kitty keyboard protocol. While
// chord entry wants releases, the terminal is asked to report every key as an escape
// sequence with its event type (press, repeat, release) and its shifted key. Each
// sequence becomes a key going down or up for chord entry, and a press also becomes the
// bytes libtermkey would have read from the terminal without those reports.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console/message_loop.h"

namespace platform {

// Progressive enhancements 1 (unambiguous escapes), 2 (event types), 4 (shifted keys) and
// 8 (every key as an escape sequence) on the current level of the terminal's stack.
inline constexpr std::string_view kKittyReportReleases = "\x1b[=15;1u";
// Back to unambiguous escapes only, as pushed when the screen was set up.
inline constexpr std::string_view kKittyPlainKeys = "\x1b[=1;1u";

struct KittyInputItem {
  std::string typed;              // bytes for libtermkey
  std::optional<Message> motion;  // a KeyDown or KeyUp message
};

// Takes the complete sequences (and any plain bytes) from the front of `buffer`, in
// order. An incomplete sequence at the end stays for the next read, unless `force`
// hands it to libtermkey as it is.
std::vector<KittyInputItem> DecodeKittyInput(std::string& buffer, bool force);

}  // namespace platform
