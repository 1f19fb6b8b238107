#include "tools/record/tone_timeline.h"

#include <algorithm>

#include "platform/host/tone.h"

namespace record {

namespace {

// Where the building of `frame` (from 1) begins, not counting time taken by tones.
int64_t RefreshesBefore(int frame, int sampleRate) {
  return int64_t{frame - 1} * sampleRate / kRefreshHz;
}

}  // namespace

std::vector<int64_t> ToneStarts(std::span<const host::ToneRecord> tones, int sampleRate) {
  std::vector<int64_t> starts;
  starts.reserve(tones.size());
  int64_t heldBack = 0;  // samples taken by the tones so far
  for (const host::ToneRecord& tone : tones) {
    starts.push_back(RefreshesBefore(tone.frame, sampleRate) + heldBack);
    heldBack += host::ToneSampleCount(tone.ms, sampleRate);
  }
  return starts;
}

std::vector<int16_t> BuildSoundTrack(std::span<const host::ToneRecord> tones, int frames,
                                     int sampleRate) {
  int64_t length = RefreshesBefore(frames + 1, sampleRate);
  for (const host::ToneRecord& tone : tones) length += host::ToneSampleCount(tone.ms, sampleRate);
  std::vector<int16_t> track(static_cast<size_t>(length), 0);

  const std::vector<int64_t> starts = ToneStarts(tones, sampleRate);
  for (size_t i = 0; i < tones.size(); ++i) {
    const std::vector<int16_t> samples = host::SynthesizeTone(tones[i].hz, tones[i].ms, sampleRate);
    // A tone logged after the last counted frame still fits: its length is in `length`.
    const auto start = static_cast<size_t>(starts[i]);
    const size_t count = std::min(samples.size(), track.size() - std::min(start, track.size()));
    std::copy_n(samples.begin(), count, track.begin() + static_cast<std::ptrdiff_t>(start));
  }
  return track;
}

}  // namespace record
