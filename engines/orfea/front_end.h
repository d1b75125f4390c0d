// The Orfea front end as one chain: the five rule files of a voice, and a text turned into
// the MBROLA phoneme lines the synthesizer is fed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orfea {

// Clears the rules and the phoneme pairs, then loads folder + base + ".nrl", ".exc",
// ".abr", ".pro" and ".dfn" in that order (program paths). Empty when all loaded, else
// the reason the engine gives for refusing to open.
std::string loadRuleFiles(std::string_view folder, std::string_view base);

// Normalisation, tokens and intonation, transcription and prosody. Nothing for a text of
// blanks only. Empty lines stay in: they end words and the synthesizer is not given them.
std::vector<std::string> textToPhonemeLines(std::string_view text, double durationFactor, double pitchFactor);

}  // namespace orfea
