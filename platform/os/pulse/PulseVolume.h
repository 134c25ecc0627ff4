#pragma once
// Volumes as the audio server keeps them (one value per channel, where
// PulseVolumeNorm is full scale) and their conversion to the scalar levels
// and decibels of the audio interfaces.

#include <cstdint>
#include <vector>

using TPulseVolume = std::vector<uint32_t>;

// Full scale, 100 %; the server allows more (amplification).
inline constexpr uint32_t PulseVolumeNorm = 0x10000;
// How far one volume step moves the level.
inline constexpr float PulseVolumeStep = 0.02f;

// The loudest channel's raw value (0 for an empty volume).
uint32_t PulseLoudest(const TPulseVolume& Volume);
// The loudest channel as a scalar. Amplification above full scale reads as
// 1.0, the top of the range the interfaces speak of; the server's value stays
// as it is until a level is written.
float PulseLevel(const TPulseVolume& Volume);
// Volume scaled so that its loudest channel is round(Level × full scale),
// keeping the balance between channels. An empty volume gives one channel.
TPulseVolume PulseScaled(const TPulseVolume& Volume, float Level);
// The loudest channel in decibels (software scale); silence is −infinity.
float PulseDecibels(const TPulseVolume& Volume);
// The level that Decibels corresponds to (−infinity gives 0.0).
float PulseLevelFromDecibels(float Decibels);
