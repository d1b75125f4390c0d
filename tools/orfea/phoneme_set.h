// Orfea's phoneme set for Brazilian Portuguese, and espeak-ng's pt-br readings brought to it
// so that the two can be compared and timed (docs/orfea-phonemes.md has the tables).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orfea_rules {

// Every phoneme name the rule files may use, the pause "_" included.
const std::vector<std::string>& PhonemeSet();
bool IsVowel(std::string_view phoneme);

// How espeak-ng's pt-br voice is asked to say one of our phonemes inside "[[...]]": its
// mnemonic ("nh" is "n^", "r2" the "x" of carro, "s2" a plain "s"); empty for the pause
// and for a name outside the set.
std::string_view EspeakPhoneme(std::string_view phoneme);

// One phoneme of espeak-ng's reading in Orfea's names; `source` is the index of the
// espeak-ng phoneme it comes from.
struct MappedPhoneme {
  std::string name;
  bool stressed = false;
  std::size_t source = 0;
};

// espeak-ng's phonemes of a word, one mnemonic each, with the stress marks "'" and ","
// still on them, in Orfea's names.
std::vector<MappedPhoneme> MapEspeak(const std::vector<std::string>& mnemonics);
// The mnemonics of espeak-ng's reading of a UTF-8 text (espeak-ng must be started).
std::vector<std::string> EspeakMnemonics(const std::string& utf8);

// The phonemes one of ours counts as when compared with espeak-ng's: s2 is an s, and lh
// is l and y, as espeak-ng does not tell [ʎ] from [lj].
std::vector<std::string> ComparedNames(std::string_view phoneme);

// One phoneme of Orfea's reading of a word.
struct Phoneme {
  std::string name;
  bool stressed = false;
};

// How the Orfea front end reads one word with the rule files it has loaded: the phonemes
// of its MBROLA lines, pauses left out, the stressed one being the one whose first pitch
// target is not at 50 % of its length (where a word's first and last targets lie).
std::vector<Phoneme> OrfeaReading(std::string_view word);

// Windows-1252 text in upper case, as the rule files have their words.
std::string Upper(std::string_view text);

}  // namespace orfea_rules
