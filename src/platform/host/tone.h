// The samples of one tone, built whole: a sine of the given frequency that starts at
// phase zero, with a linear fade of 2 ms at each end across the whole tone (fading
// each audio buffer separately would click at every buffer edge).
#pragma once

#include <cstdint>
#include <vector>

namespace host {

constexpr int kToneFadeMs = 2;
// Half of full scale: loud enough to hear, far from clipping.
constexpr double kToneAmplitude = 16384.0;
// The rate every host makes its tones at, whatever its device then plays them at, so
// that every host's tones are the same samples.
constexpr int kToneSampleRate = 48000;

// Mono 16-bit samples, `ms * sample_rate / 1000` of them (rounded to nearest). A tone
// shorter than both fades fades in over its first half and out over its second.
// Nothing (an empty vector) for a zero or negative duration; silence for hz <= 0.
std::vector<int16_t> SynthesizeTone(int hz, int ms, int sample_rate);

// The number of samples SynthesizeTone gives for `ms` at `sample_rate`.
int64_t ToneSampleCount(int64_t ms, int sample_rate);

}  // namespace host
