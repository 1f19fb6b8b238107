// Reading a tone back from its samples, for the tests of the synthesis and of the
// recorder's sound track.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace testing_tone {

// Frequency from the spacing of upward zero crossings, each placed between its two
// samples by linear interpolation. `skip` samples at each end are left out: the fades
// change the amplitude, not the period, but near zero amplitude rounding moves the
// crossings.
inline double MeasuredHz(std::span<const int16_t> samples, int sample_rate, size_t skip) {
  std::vector<double> crossings;
  for (size_t i = skip + 1; i + skip < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      const double a = samples[i - 1], b = samples[i];
      crossings.push_back(static_cast<double>(i - 1) + a / (a - b));
    }
  }
  if (crossings.size() < 2) return 0;
  const double period = (crossings.back() - crossings.front()) / (crossings.size() - 1);
  return sample_rate / period;
}

inline int PeakIn(std::span<const int16_t> samples, size_t from, size_t to) {
  int peak = 0;
  for (size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(int{samples[i]}));
  return peak;
}

}  // namespace testing_tone
