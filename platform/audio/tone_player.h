// Confirmation tones: a square wave looped from a small WAVE image, on a player of its
// own beside the wave output, so a tone never disturbs the speech queued there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

inline constexpr std::size_t kToneImageSize = 11071;
inline constexpr std::size_t kToneHeaderSize = 44;

// The WAVE image of a tone of `hz` (8-bit mono at 11025 Hz): whole cycles of low then
// high samples, its last sample the mid level, and as many bytes as it holds
// (`kToneImageSize` at most). Frequencies above 11025 Hz give the 11025 Hz image, whose
// cycles are one sample long; 0 and 1 Hz, which have no whole cycle, give no image.
std::vector<uint8_t> MakeToneImage(uint16_t hz);

// Whether tones are heard on the sound card or by no one (headless sessions). A
// recording made with RecordAudioTo gets them either way.
void PlayTonesOnSoundCard(bool soundCard);
// Starts looping the tone, in place of any tone still playing.
void StartTone(uint16_t hz);
void StopTone();
bool TonePlaying();
// Stops the tone and forgets the sound card.
void ResetTonePlayer();

}  // namespace platform
