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
  const std::vector<int64_t> starts = ToneStarts(tones, sampleRate);
  int64_t length = RefreshesBefore(frames + 1, sampleRate);
  for (const host::ToneRecord& tone : tones) length += host::ToneSampleCount(tone.ms, sampleRate);
  // A frame count that stops short of a tone's frame still gets the whole tone, never a
  // write past the end. Tones come in the order they sounded, so the last ends last.
  if (!tones.empty())
    length = std::max(length, starts.back() + host::ToneSampleCount(tones.back().ms, sampleRate));

  std::vector<int16_t> track(static_cast<size_t>(length), 0);
  for (size_t i = 0; i < tones.size(); ++i) {
    const std::vector<int16_t> samples = host::SynthesizeTone(tones[i].hz, tones[i].ms, sampleRate);
    std::copy(samples.begin(), samples.end(), track.begin() + starts[i]);
  }
  return track;
}

}  // namespace record
