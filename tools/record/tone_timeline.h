// The recording's sound track. Its clock is the frame timeline: each frame takes one
// 60 Hz refresh, and a tone holds its frame back for the tone's own length, as the real
// call blocks the frame loop. A tone starts where its frame's building starts, after
// any tone that frame has already sounded; silence fills the rest.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/headless/headless_host.h"

namespace record {

constexpr int kRefreshHz = 60;
constexpr int kSampleRate = 48000;

// The sample at which each tone starts, in the order given (the order they sounded).
std::vector<int64_t> ToneStarts(std::span<const host::ToneRecord> tones, int sampleRate);

// `frames` refreshes plus every tone's length, with the tones in their places.
std::vector<int16_t> BuildSoundTrack(std::span<const host::ToneRecord> tones, int frames,
                                     int sampleRate);

}  // namespace record
