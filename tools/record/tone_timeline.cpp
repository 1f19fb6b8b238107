#include "tools/record/tone_timeline.h"

#include <algorithm>

#include "platform/host/tone.h"

namespace record {

namespace {

// Where the building of `frame` (from 1) begins, not counting time taken by tones.
int64_t RefreshesBefore(int frame, int sample_rate) {
  return int64_t{frame - 1} * sample_rate / kRefreshHz;
}

}  // namespace

std::vector<int64_t> ToneStarts(std::span<const host::ToneRecord> tones, int sample_rate) {
  std::vector<int64_t> starts;
  starts.reserve(tones.size());
  int64_t held_back = 0;  // samples taken by the tones so far
  for (const host::ToneRecord& tone : tones) {
    starts.push_back(RefreshesBefore(tone.frame, sample_rate) + held_back);
    held_back += host::ToneSampleCount(tone.ms, sample_rate);
  }
  return starts;
}

SoundTrack::SoundTrack(std::span<const host::ToneRecord> tones, int frames, int sample_rate)
    : tones_(tones), sample_rate_(sample_rate), starts_(ToneStarts(tones, sample_rate)) {
  ends_.reserve(tones.size());
  for (size_t i = 0; i < tones.size(); ++i)
    ends_.push_back(starts_[i] + host::ToneSampleCount(tones[i].ms, sample_rate));
  length_ = RefreshesBefore(frames + 1, sample_rate);
  for (const host::ToneRecord& tone : tones) length_ += host::ToneSampleCount(tone.ms, sample_rate);
  // A frame count that stops short of a tone's frame still gets the whole tone. Each
  // tone starts where the one before it ended or later, so the last ends last.
  if (!tones.empty()) length_ = std::max(length_, ends_.back());
}

void SoundTrack::Render(int64_t first, std::span<int16_t> out) const {
  std::fill(out.begin(), out.end(), int16_t{0});
  const int64_t last = first + static_cast<int64_t>(out.size());  // one past
  // The tones that overlap [first, last): ends and starts both rise with the index.
  const size_t from =
      static_cast<size_t>(std::upper_bound(ends_.begin(), ends_.end(), first) - ends_.begin());
  for (size_t i = from; i < tones_.size() && starts_[i] < last; ++i) {
    const std::vector<int16_t> samples =
        host::SynthesizeTone(tones_[i].hz, tones_[i].ms, sample_rate_);
    const int64_t begin = std::max(first, starts_[i]);
    const int64_t end = std::min(last, ends_[i]);
    for (int64_t at = begin; at < end; ++at)
      out[static_cast<size_t>(at - first)] = samples[static_cast<size_t>(at - starts_[i])];
  }
}

}  // namespace record
