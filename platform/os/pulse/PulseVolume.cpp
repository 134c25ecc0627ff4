/*
 * Converts per-channel server volumes, where PulseVolumeNorm is full scale, into scalar levels and
 * decibels and back, using the PulseAudio volume library. PulseLoudest feeds PulseLevel and
 * PulseDecibels, so a multichannel volume reads as its loudest channel.
 */
#include "platform/os/pulse/PulseVolume.h"

#include <pulse/volume.h>

#include <algorithm>
#include <cmath>

// Levels computed here only agree with the server if this header's full scale equals the
// library's.
static_assert(PulseVolumeNorm == PA_VOLUME_NORM);

uint32_t PulseLoudest(const TPulseVolume& Volume) {
  return Volume.empty() ? 0 : *std::max_element(Volume.begin(), Volume.end());
}

float PulseLevel(const TPulseVolume& Volume) {
  return std::min(1.0f, static_cast<float>(PulseLoudest(Volume)) / static_cast<float>(PulseVolumeNorm));
}

TPulseVolume PulseScaled(const TPulseVolume& Volume, float Level) {
  const auto target = static_cast<pa_volume_t>(std::lround(static_cast<double>(Level) * PulseVolumeNorm));
  // The library's channel volume holds 1 to PA_CHANNELS_MAX channels, so other sizes give a single
  // channel at the target.
  if (Volume.empty() || Volume.size() > PA_CHANNELS_MAX) return {target};
  pa_cvolume cv;
  cv.channels = static_cast<uint8_t>(Volume.size());
  std::copy(Volume.begin(), Volume.end(), cv.values);
  // Raises or lowers every channel so the loudest becomes target, keeping their ratios: {0x8000,
  // 0x10000} at Level 0.5 becomes {0x4000, 0x8000}.
  pa_cvolume_scale(&cv, target);
  return TPulseVolume(cv.values, cv.values + cv.channels);
}

float PulseDecibels(const TPulseVolume& Volume) {
  const double dB = pa_sw_volume_to_dB(PulseLoudest(Volume));
  // The library's floor value counts as silence.
  return dB <= PA_DECIBEL_MININFTY ? -INFINITY : static_cast<float>(dB);
}

float PulseLevelFromDecibels(float Decibels) {
  if (std::isinf(Decibels) && Decibels < 0) return 0.0f;
  return static_cast<float>(pa_sw_volume_from_dB(Decibels)) / static_cast<float>(PulseVolumeNorm);
}
