#include "platform/dx7/memory/changed_bands.h"

#include <algorithm>
#include <cstdint>

namespace dx7::memory {
namespace {

int64_t Area(const RECT& r) { return int64_t{r.right - r.left} * int64_t{r.bottom - r.top}; }

// The band over `upper`, `lower` and the rows between them.
RECT Joined(const RECT& upper, const RECT& lower) {
  return {std::min(upper.left, lower.left), upper.top, std::max(upper.right, lower.right),
          lower.bottom};
}

// What joining band i to the one below it adds to the area covered.
int64_t JoiningCost(const std::vector<RECT>& bands, size_t i) {
  return Area(Joined(bands[i], bands[i + 1])) - Area(bands[i]) - Area(bands[i + 1]);
}

// Joins neighbouring bands, each time the two that add the least, until few are left.
// The costs are kept, and only a join's neighbours are costed again: a frame's rows give
// some hundreds of bands.
void JoinDownTo(std::vector<RECT>& bands, size_t most) {
  if (bands.size() <= most) return;
  std::vector<int64_t> costs(bands.size() - 1);  // of joining band i to band i + 1
  for (size_t i = 0; i < costs.size(); ++i) costs[i] = JoiningCost(bands, i);
  while (bands.size() > most) {
    const auto cheapest = std::min_element(costs.begin(), costs.end()) - costs.begin();
    const auto i = static_cast<size_t>(cheapest);
    bands[i] = Joined(bands[i], bands[i + 1]);
    bands.erase(bands.begin() + cheapest + 1);
    costs.erase(costs.begin() + cheapest);
    if (i < costs.size()) costs[i] = JoiningCost(bands, i);
    if (i > 0) costs[i - 1] = JoiningCost(bands, i - 1);
  }
}

}  // namespace

bool FindChangedBands(const HeldPicture& before, const HeldPicture& now, std::vector<RECT>& bands) {
  bands.clear();
  if (!now.HoldsTheSame(before)) return false;
  // A band per run of rows whose written pixels span the same columns.
  for (int32_t y = 0; y < now.height(); ++y) {
    const auto [begin, end] = HeldPicture::Hull(before.Written(y), now.Written(y));
    if (begin == end) continue;
    RECT* const last = bands.empty() ? nullptr : &bands.back();
    if (last != nullptr && last->bottom == y && last->left == begin && last->right == end)
      last->bottom = y + 1;
    else
      bands.push_back({begin, y, end, y + 1});
  }
  JoinDownTo(bands, kMostChangedBands);
  return true;
}

std::optional<std::span<const host::PixelRect>> ShownChanges::Next(const HeldPicture& now) {
  const bool told = FindChangedBands(shown_, now, bands_);
  shown_ = now;
  if (!told) return std::nullopt;
  changed_.clear();
  for (const RECT& band : bands_)
    changed_.push_back({band.left, band.top, band.right - band.left, band.bottom - band.top});
  return changed_;
}

}  // namespace dx7::memory
