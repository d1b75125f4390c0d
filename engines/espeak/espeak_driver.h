// The default external voice: espeak-ng driven directly, its samples played through the
// program's own wave output so that a key cuts them like every other sound. `voice`
// counts espeak-ng's voices, Brazilian Portuguese first; `speed` is words per minute and
// `pitch` 0-99, each when not 0; an output file receives the speech as a WAV file instead.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engines/dispatch/engine_dispatch.h"

// A text, with its ending zero, fits in this many bytes.
inline constexpr std::size_t kEspeakTextLimit = 64000;

std::unique_ptr<EngineDriver> MakeEspeakDriver();

// The text as it is sent: without surrounding blanks, a lone digit followed by "." so it is
// said as a number, and a text too long cut at the last blank that lets it fit.
std::string EspeakText(std::string_view text);

// The identifiers of espeak-ng's voices in the order `voice` counts them; empty when
// espeak-ng cannot start.
std::vector<std::string> EspeakVoices();
