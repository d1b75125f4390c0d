// The built-in voice: the phonetic text of the rule-based translator becomes 8-bit PCM at
// 11025 Hz, made of recorded units (diphones and short syllables) looked up by name in
// the voice database, letter sounds, silences and short noise bursts, and is played
// through the speech core. Phonetic text is Windows-1252.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Answers of DiphoneStart.
inline constexpr int kDiphoneReady = 0;
inline constexpr int kDiphoneVoiceMissing = 1;  // a folder, the index or the data file cannot be opened
inline constexpr int kDiphoneRulesMissing = 2;  // the translator's rules or exceptions cannot be read

// Opens the voice database named by SetDiphoneVoice in the folder [TRADUTOR] DIRDIFONES,
// takes the letters folder from [TRADUTOR] dirLetras, and loads the translator's rules
// and exceptions from the diphone folder.
int DiphoneStart();
// Samples taken off unstressed units, the shortest length such a cut may leave, and the
// silence after a token that no blank ended.
void DiphoneSetTiming(int cut, int floor, int gap);
// Synthesizes and plays; returns when the last piece has been played or a key cut it.
// With punctuationAsSounds, "_," and its kind play letter sounds instead of pausing.
void DiphoneSpeak(std::string_view phonetic, bool punctuationAsSounds);
// Frees the buffer, the translator's rules, the index and the data.
void DiphoneClose();

// The base name of the database's files for the next start, cut to 8 characters; an
// empty name gives back "DIFONES2".
void SetDiphoneVoice(std::string_view name);
const std::string& DiphoneVoice();

// Told of every unit looked up: an index name ("$PA") or a letter sound ("_44"), and
// whether the database or the letters folder has it.
using DiphoneUnitObserver = std::function<void(std::string_view unit, bool found)>;
// Chooses the units of a phonetic text as DiphoneSpeak does, without playing anything.
void DiphoneListUnits(std::string_view phonetic, bool punctuationAsSounds,
                      const DiphoneUnitObserver& observer);

void ResetDiphoneSynthesizer();
