#include "platform/dx7/ddraw/stretch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace dx7::ddraw {
namespace {

// Gives row y of the source region as 8-bit RGB; the row need only stay valid until
// the next call.
using RowSource = std::function<const Rgb8*(int32_t y)>;

// An 8-bit value times kWeightOne^2, as the two filter passes leave it (at most
// 255 * 2^24, which fits 32 bits), rounded to 8.8 fixed point and narrowed as
// pixel_format.h says: floor(v * 31/255 + 0.5) is (v88 * 31 + 255 * 128) / (255 * 256).
uint32_t To88(uint32_t filtered) { return (filtered + (1u << 15)) >> 16; }
uint32_t Narrow5From88(uint32_t v88) { return (v88 * 31 + 32640) / 65280; }
uint32_t Narrow6From88(uint32_t v88) { return (v88 * 63 + 32640) / 65280; }

// Source rows filtered across, one value per destination column and channel, each an
// 8-bit value times kWeightOne. Two rows are kept: consecutive destination rows mostly
// share their source rows, so each source row is filtered about once.
class FilteredRows {
 public:
  FilteredRows(const std::vector<AxisTap>& columns, const RowSource& source)
      : columns_(columns), source_(source) {
    for (Slot& slot : slots_) slot.values.resize(columns.size() * 3);
  }

  // Rows `first` and `second` of the source, filtered across.
  std::pair<const uint32_t*, const uint32_t*> Get(int32_t first, int32_t second) {
    const int a = Ensure(first, /*keep=*/second);
    const int b = first == second ? a : Ensure(second, /*keep=*/first);
    return {slots_[a].values.data(), slots_[b].values.data()};
  }

 private:
  struct Slot {
    int32_t row = -1;
    std::vector<uint32_t> values;
  };

  int Ensure(int32_t row, int32_t keep) {
    for (int i = 0; i < 2; ++i)
      if (slots_[i].row == row) return i;
    const int victim = slots_[0].row == keep ? 1 : 0;
    Filter(row, slots_[victim]);
    return victim;
  }

  void Filter(int32_t row, Slot& slot) {
    const Rgb8* texels = source_(row);
    uint32_t* out = slot.values.data();
    for (const AxisTap& tap : columns_) {
      const Rgb8 p = texels[tap.first];
      const Rgb8 q = texels[tap.second];
      const uint32_t wq = tap.weight;
      const uint32_t wp = kWeightOne - wq;
      out[0] = p.r * wp + q.r * wq;
      out[1] = p.g * wp + q.g * wq;
      out[2] = p.b * wp + q.b * wq;
      out += 3;
    }
    slot.row = row;
  }

  const std::vector<AxisTap>& columns_;
  const RowSource& source_;
  std::array<Slot, 2> slots_;
};

void Stretch(int32_t sourceWidth, int32_t sourceHeight, const RowSource& source,
             const PixelView& dest) {
  const std::vector<AxisTap> columns = MapAxis(sourceWidth, dest.width);
  const std::vector<AxisTap> rows = MapAxis(sourceHeight, dest.height);
  FilteredRows filtered(columns, source);
  for (int32_t y = 0; y < dest.height; ++y) {
    const AxisTap& tap = rows[y];
    const auto [upper, lower] = filtered.Get(tap.first, tap.second);
    const uint32_t wl = tap.weight;
    const uint32_t wu = kWeightOne - wl;
    uint16_t* out = dest.row(y);
    for (int32_t x = 0; x < dest.width; ++x) {
      const uint32_t* u = upper + 3 * x;
      const uint32_t* l = lower + 3 * x;
      const uint32_t r = To88(u[0] * wu + l[0] * wl);
      const uint32_t g = To88(u[1] * wu + l[1] * wl);
      const uint32_t b = To88(u[2] * wu + l[2] * wl);
      out[x] = Pack565(Narrow5From88(r), Narrow6From88(g), Narrow5From88(b));
    }
  }
}

PixelView SubView(const PixelView& view, const RECT& rect) {
  return PixelView{view.row(rect.top) + rect.left, rect.right - rect.left, rect.bottom - rect.top,
                   view.pitch};
}

}  // namespace

double SourceCoordinate(int32_t dest, int32_t sourceSize, int32_t destSize) {
  const double s = (dest + 0.5) * sourceSize / destSize - 0.5;
  return std::clamp(s, 0.0, static_cast<double>(sourceSize - 1));
}

std::vector<AxisTap> MapAxis(int32_t sourceSize, int32_t destSize) {
  std::vector<AxisTap> taps(static_cast<size_t>(destSize));
  for (int32_t d = 0; d < destSize; ++d) {
    const double s = SourceCoordinate(d, sourceSize, destSize);
    AxisTap& tap = taps[d];
    tap.first = static_cast<int32_t>(std::floor(s));
    tap.second = std::min(tap.first + 1, sourceSize - 1);
    tap.weight = static_cast<uint32_t>(std::lround((s - tap.first) * kWeightOne));
    if (tap.weight == kWeightOne) {
      // Rounded onto the next sample: take it alone.
      tap.first = tap.second;
      tap.weight = 0;
    }
  }
  return taps;
}

void StretchPicture(const RgbPicture& picture, const PixelView& dest) {
  const RowSource rows = [&](int32_t y) {
    return picture.pixels.data() + static_cast<size_t>(y) * picture.width;
  };
  Stretch(picture.width, picture.height, rows, dest);
}

void StretchBlt(const PixelView& source, const RECT& sourceRect, const PixelView& dest,
                const RECT& destRect) {
  const PixelView from = SubView(source, sourceRect);
  // Source rows are read while destination rows are being written, so when both share
  // memory the source is copied out first: no written pixel is read back as source.
  std::vector<uint16_t> copy;
  PixelView stable = from;
  if (source.data == dest.data) {
    copy.resize(static_cast<size_t>(from.width) * from.height);
    for (int32_t y = 0; y < from.height; ++y)
      std::copy_n(from.row(y), from.width, copy.data() + static_cast<size_t>(y) * from.width);
    stable = PixelView{copy.data(), from.width, from.height, from.width};
  }
  std::vector<Rgb8> widened(static_cast<size_t>(from.width));
  const RowSource rows = [&](int32_t y) {
    const uint16_t* texels = stable.row(y);
    for (int32_t x = 0; x < stable.width; ++x) widened[x] = Unpack565(texels[x]);
    return widened.data();
  };
  Stretch(from.width, from.height, rows, SubView(dest, destRect));
}

}  // namespace dx7::ddraw
