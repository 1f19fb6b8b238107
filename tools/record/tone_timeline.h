// The recording's sound track. Its clock is the frame timeline: each frame takes one
// 60 Hz refresh, and a tone holds its frame back for the tone's own length, as the real
// call blocks the frame loop. A tone starts where its frame's building starts, after
// any tone that frame has already sounded; silence fills the rest.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "platform/host/tone.h"

namespace record {

constexpr int kRefreshHz = 60;
constexpr int kSampleRate = host::kToneSampleRate;

// The sample at which each tone starts, in the order given (the order they sounded).
std::vector<int64_t> ToneStarts(std::span<const host::ToneRecord> tones, int sample_rate);

// `frames` refreshes plus every tone's length, with the tones in their places. Its
// length is known before any sample is made, and it is made a piece at a time, so a
// long recording's track never has to be held whole.
class SoundTrack {
 public:
  // The tones in the order they sounded, so their frames never decrease; kept by
  // reference, like a span.
  SoundTrack(std::span<const host::ToneRecord> tones, int frames, int sample_rate);

  int64_t length() const { return length_; }
  // Samples [first, first + out.size()) of the track; the part beyond its end is silence.
  void Render(int64_t first, std::span<int16_t> out) const;

 private:
  std::span<const host::ToneRecord> tones_;
  int sample_rate_;
  std::vector<int64_t> starts_;
  std::vector<int64_t> ends_;
  int64_t length_ = 0;
};

}  // namespace record
