#include "platform/dx7/memory/changed_bands.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace dx7::memory {
namespace {

int64_t Area(const RECT& r) { return int64_t{r.right - r.left} * int64_t{r.bottom - r.top}; }

// The band over `upper`, `lower` and the rows between them.
RECT Joined(const RECT& upper, const RECT& lower) {
  return {std::min(upper.left, lower.left), upper.top, std::max(upper.right, lower.right),
          lower.bottom};
}

// What joining `upper` to `lower`, the band below it, adds to the area covered.
int64_t JoiningCost(const RECT& upper, const RECT& lower) {
  return Area(Joined(upper, lower)) - Area(upper) - Area(lower);
}

// The least of a row of costs, the first among equals, kept as a tournament: each node
// of a binary tree over the costs holds the winner of its two children, cost and index
// in one word, so that a match is one comparison of two neighbouring words. A change
// costs the tree's height, and the winner is at the root.
class LeastCost {
 public:
  static constexpr int64_t kNever = INT64_MAX;

  explicit LeastCost(const std::vector<int64_t>& costs)
      : width_(std::bit_ceil(costs.size())), nodes_(2 * width_) {
    for (size_t i = 0; i < width_; ++i)
      nodes_[width_ + i] = Entry(i < costs.size() ? costs[i] : kNever, i);
    for (size_t node = width_ - 1; node >= 1; --node) nodes_[node] = Winner(node);
  }

  size_t Least() const { return static_cast<uint32_t>(nodes_[1]); }

  void Set(size_t i, int64_t cost) {
    nodes_[width_ + i] = Entry(cost, i);
    for (size_t node = (width_ + i) / 2; node >= 1; node /= 2) nodes_[node] = Winner(node);
  }

 private:
  // The cost above the index: the lesser word is the lesser cost, then the first index.
  // Costs past 32 bits, far more than a picture of a display's size has, count alike.
  static uint64_t Entry(int64_t cost, size_t i) {
    constexpr int64_t kMostKept = UINT32_MAX - 1;
    const uint64_t kept =
        cost == kNever ? UINT32_MAX : static_cast<uint64_t>(std::min(cost, kMostKept));
    return kept << 32 | static_cast<uint32_t>(i);
  }
  uint64_t Winner(size_t node) const { return std::min(nodes_[2 * node], nodes_[2 * node + 1]); }

  size_t width_;
  std::vector<uint64_t> nodes_;
};

// Joins neighbouring bands, each time the two that add the least (the upper first among
// equals), until few are left. A frame's rows give some hundreds of bands, so only a
// join's neighbours are costed again, and the least is kept as the costs change.
void JoinDownTo(std::vector<RECT>& bands, size_t most) {
  if (bands.size() <= most) return;
  const size_t count = bands.size();
  constexpr size_t kNone = SIZE_MAX;
  // The bands still standing, as a list; the cost at i is of joining band i to the next.
  std::vector<size_t> next(count), previous(count);
  std::vector<int64_t> costs(count, LeastCost::kNever);
  for (size_t i = 0; i < count; ++i) {
    next[i] = i + 1 < count ? i + 1 : kNone;
    previous[i] = i > 0 ? i - 1 : kNone;
    if (i + 1 < count) costs[i] = JoiningCost(bands[i], bands[i + 1]);
  }
  LeastCost joins(costs);
  for (size_t left = count; left > most; --left) {
    const size_t upper = joins.Least();
    const size_t lower = next[upper];
    bands[upper] = Joined(bands[upper], bands[lower]);
    joins.Set(lower, LeastCost::kNever);
    next[upper] = next[lower];
    if (next[upper] != kNone) previous[next[upper]] = upper;
    joins.Set(upper, next[upper] != kNone ? JoiningCost(bands[upper], bands[next[upper]])
                                          : LeastCost::kNever);
    if (previous[upper] != kNone)
      joins.Set(previous[upper], JoiningCost(bands[previous[upper]], bands[upper]));
  }
  // The first band is always an upper one, and stands.
  size_t kept = 0;
  for (size_t i = 0; i != kNone; i = next[i]) bands[kept++] = bands[i];
  bands.resize(kept);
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
