/*
 * Builds a whole tone: the rounded count fixes its length, then each sample is a sine scaled by
 * its distance from the nearer end.
 */
#include "platform/host/tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

int64_t ToneSampleCount(int64_t ms, int sample_rate) {
  if (ms <= 0 || sample_rate <= 0) return 0;
  // Adding 500 rounds the division to nearest: 5 ms at 44100 is 221000 / 1000 = 221.
  return (ms * sample_rate + 500) / 1000;
}

std::vector<int16_t> SynthesizeTone(int hz, int ms, int sample_rate) {
  const int64_t count = ToneSampleCount(ms, sample_rate);
  std::vector<int16_t> samples(static_cast<size_t>(count), 0);
  if (hz <= 0) return samples;

  // Capping at half the count keeps the two fades from overlapping.
  const int64_t fade = std::min(ToneSampleCount(kToneFadeMs, sample_rate), count / 2);
  // Radians per sample; the phase is computed from the index, not accumulated, so a
  // long tone does not drift.
  const double step = 2.0 * std::numbers::pi * hz / sample_rate;
  for (int64_t i = 0; i < count; ++i) {
    double gain = 1.0;
    if (fade > 0) {
      // Zero at the first and last samples, so both are silent when there is a fade.
      const int64_t from_edge = std::min(i, count - 1 - i);
      gain = std::min(1.0, static_cast<double>(from_edge) / static_cast<double>(fade));
    }
    const double value = kToneAmplitude * gain * std::sin(step * static_cast<double>(i));
    samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(value));
  }
  return samples;
}

}  // namespace host
