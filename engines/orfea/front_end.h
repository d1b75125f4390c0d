// The Orfea front end as one chain: the five rule files of a voice, and a text turned into
// the MBROLA phoneme lines the synthesizer is fed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engines/text/text_normaliser.h"

namespace orfea {

// The five rule files of a voice, as program paths.
struct RuleFilePaths {
  std::string rules, exceptions, abbreviations, prosody, definitions;
};

// folder + base + ".nrl", ".exc", ".abr", ".pro" and ".dfn"; a backslash goes between a
// folder and the base name when the folder does not end in one.
RuleFilePaths ruleFilePaths(std::string_view folder, std::string_view base);

// Clears the rules and the phoneme pairs, then loads the five files in that order. Empty
// when all loaded, else the reason the engine gives for refusing to open.
std::string loadRuleFiles(const RuleFilePaths& paths);
std::string loadRuleFiles(std::string_view folder, std::string_view base);

// The abbreviations of the voice's rule files.
normaliser::AbbreviationTable& Abbreviations();
void ResetAbbreviations();
// The text as the chain reads it: numbers, abbreviations, symbols and consonant-only words
// become words.
std::string normaliseText(std::string_view text);

// Normalisation, tokens and intonation, transcription and prosody. Nothing for a text of
// blanks only. Empty lines stay in: they end words and the synthesizer is not given them.
std::vector<std::string> textToPhonemeLines(std::string_view text, double durationFactor, double pitchFactor);

}  // namespace orfea
