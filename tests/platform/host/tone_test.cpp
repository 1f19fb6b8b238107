/*
 * Measures the samples SynthesizeTone returns rather than comparing them with stored ones: their
 * count, their pitch within one per cent, and their peaks inside and between the fades. Short,
 * empty and zero-frequency tones are checked apart, where the ordinary measurements do not apply.
 */
#include "platform/host/tone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "tests/support/measured_tone.h"

namespace {

using testing_tone::MeasuredHz;
using testing_tone::PeakIn;

struct ToneCase {
  int hz, ms, sample_rate;
};

class ToneTest : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneTest, HasTheFrequencyLengthFadesAndStartingPhaseAsked) {
  const auto [hz, ms, rate] = GetParam();
  const std::vector<int16_t> tone = host::SynthesizeTone(hz, ms, rate);
  // Length in samples: 50 ms at 48000 a second is 2400, at 44100 it is 2205. The product is taken
  // in 64 bits before the division.
  ASSERT_EQ(tone.size(), static_cast<size_t>(int64_t{ms} * rate / 1000));

  const int fade = host::kToneFadeMs * rate / 1000;
  EXPECT_NEAR(MeasuredHz(tone, rate, fade), hz, hz * 0.01);

  EXPECT_EQ(tone.front(), 0);
  EXPECT_GT(tone[1], 0) << "phase starts at zero, rising";
  EXPECT_LE(std::abs(tone.back()), 1) << "fades out to silence";
  // Within the fades the envelope stays under its straight line; in between it
  // reaches the full amplitude.
  const size_t n = tone.size();
  // Halfway through a fade its straight line has reached half the amplitude, so the first half
  // must stay under that; the 1 leaves room for rounding.
  EXPECT_LE(PeakIn(tone, 0, fade / 2), host::kToneAmplitude / 2 + 1);
  EXPECT_LE(PeakIn(tone, n - fade / 2, n), host::kToneAmplitude / 2 + 1);
  EXPECT_GE(PeakIn(tone, fade, n - fade), host::kToneAmplitude * 0.99);
  EXPECT_LE(PeakIn(tone, 0, n), host::kToneAmplitude);
}

INSTANTIATE_TEST_SUITE_P(Tones, ToneTest,
                         ::testing::Values(ToneCase{600, 50, 48000}, ToneCase{200, 50, 48000},
                                           ToneCase{600, 50, 44100}, ToneCase{1000, 500, 48000}));

TEST(Tone, ShorterThanItsFadesRisesAndFallsWithoutOverflow) {
  const std::vector<int16_t> tone = host::SynthesizeTone(600, 3, 48000);
  ASSERT_EQ(tone.size(), 144u);
  EXPECT_EQ(tone.front(), 0);
  EXPECT_LE(std::abs(tone.back()), 1);
  EXPECT_LE(PeakIn(tone, 0, tone.size()), host::kToneAmplitude);
}

TEST(Tone, NoDurationIsNoSamplesAndNoFrequencyIsSilence) {
  EXPECT_TRUE(host::SynthesizeTone(600, 0, 48000).empty());
  EXPECT_TRUE(host::SynthesizeTone(600, -5, 48000).empty());
  const std::vector<int16_t> silent = host::SynthesizeTone(0, 10, 48000);
  // 10 ms at 48000 a second: a frequency of zero keeps the length and silences only the sound.
  EXPECT_EQ(silent.size(), 480u);
  EXPECT_TRUE(std::all_of(silent.begin(), silent.end(), [](int16_t s) { return s == 0; }));
}

}  // namespace
