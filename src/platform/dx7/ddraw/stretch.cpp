#include "platform/dx7/ddraw/stretch.h"

#include <algorithm>
#include <array>
#include <functional>

#include "platform/dx7/processor.h"
#include "platform/pixels/sample_map.h"

namespace dx7::ddraw {
namespace {

using pixels::AxisTap;
using pixels::MapAxis;

// Gives row y of the source region as 8-bit RGB; the row need only stay valid until
// the next call.
using RowSource = std::function<const Rgb8*(int32_t y)>;

// The filter runs in single precision on unrounded 8-bit values. Its rounding error, a
// few parts in 2^24 of 255, can move a value across a narrowing boundary only when the
// exact value lies that close to it; the result is then one 5-6-5 step off the double
// computation, and otherwise equal to it.
constexpr float kTo5 = 31.0f / 255.0f;
constexpr float kTo6 = 63.0f / 255.0f;

// Values are at least 0, so truncation is the floor of narrowing. The signed conversion
// is the one vector units have.
uint32_t Narrow(float v, float scale) {
  return static_cast<uint32_t>(static_cast<int32_t>(v * scale + 0.5f));
}

// The taps of the destination columns, one array per field, so that the pass across
// runs on whole vectors.
struct ColumnTaps {
  std::vector<int32_t> first, second;
  std::vector<float> weight_first, weight_second;

  explicit ColumnTaps(const std::vector<AxisTap>& taps) {
    for (const AxisTap& tap : taps) {
      first.push_back(tap.first);
      second.push_back(tap.second);
      weight_first.push_back(1.0f - tap.weight);
      weight_second.push_back(tap.weight);
    }
  }
  size_t size() const { return first.size(); }
};

// On x86-64 both passes are also compiled for AVX2, chosen where the processor has it.
// They are the same float operations in the same order either way, so are their results.
QUAVLIN_ALSO_FOR_AVX2(void, FilterAcross,
                      (const Rgb8* source, const ColumnTaps& taps,
                       const std::array<float*, 3>& out),
                      (source, taps, out)) {
  const int32_t* first = taps.first.data();
  const int32_t* second = taps.second.data();
  const float* wp = taps.weight_first.data();
  const float* wq = taps.weight_second.data();
  float *r = out[0], *g = out[1], *b = out[2];
  for (size_t x = 0; x < taps.size(); ++x) {
    const Rgb8 p = source[first[x]];
    const Rgb8 q = source[second[x]];
    r[x] = p.r * wp[x] + q.r * wq[x];
    g[x] = p.g * wp[x] + q.g * wq[x];
    b[x] = p.b * wp[x] + q.b * wq[x];
  }
}

QUAVLIN_ALSO_FOR_AVX2(void, FilterDown,
                      (const std::array<const float*, 3>& upper,
                       const std::array<const float*, 3>& lower, float wu, float wl, uint16_t* out,
                       int32_t width),
                      (upper, lower, wu, wl, out, width)) {
  const float *ur = upper[0], *ug = upper[1], *ub = upper[2];
  const float *lr = lower[0], *lg = lower[1], *lb = lower[2];
  for (int32_t x = 0; x < width; ++x) {
    const uint32_t r = Narrow(ur[x] * wu + lr[x] * wl, kTo5);
    const uint32_t g = Narrow(ug[x] * wu + lg[x] * wl, kTo6);
    const uint32_t b = Narrow(ub[x] * wu + lb[x] * wl, kTo5);
    out[x] = Pack565(r, g, b);
  }
}

// A source row filtered across: one value per destination column, a plane per channel.
struct FilteredRow {
  int32_t source_row = -1;
  std::array<std::vector<float>, 3> channels;
};

// Keeps two filtered rows: consecutive destination rows mostly share their source rows,
// so each source row is filtered about once.
class FilteredRows {
 public:
  FilteredRows(const ColumnTaps& columns, const RowSource& source)
      : columns_(columns), source_(source) {
    for (FilteredRow& row : rows_)
      for (auto& channel : row.channels) channel.resize(columns.size());
  }

  std::pair<const FilteredRow*, const FilteredRow*> Get(int32_t first, int32_t second) {
    const int a = Ensure(first, /*keep=*/second);
    const int b = first == second ? a : Ensure(second, /*keep=*/first);
    return {&rows_[a], &rows_[b]};
  }

 private:
  int Ensure(int32_t source_row, int32_t keep) {
    for (int i = 0; i < 2; ++i)
      if (rows_[i].source_row == source_row) return i;
    const int victim = rows_[0].source_row == keep ? 1 : 0;
    Filter(source_row, rows_[victim]);
    return victim;
  }

  void Filter(int32_t source_row, FilteredRow& row) {
    FilterAcross(source_(source_row), columns_,
                 {row.channels[0].data(), row.channels[1].data(), row.channels[2].data()});
    row.source_row = source_row;
  }

  const ColumnTaps& columns_;
  const RowSource& source_;
  std::array<FilteredRow, 2> rows_;
};

void Stretch(int32_t source_width, int32_t source_height, const RowSource& source,
             const PixelView& dest) {
  const ColumnTaps columns(MapAxis(source_width, dest.width));
  const std::vector<AxisTap> rows = MapAxis(source_height, dest.height);
  FilteredRows filtered(columns, source);
  for (int32_t y = 0; y < dest.height; ++y) {
    const AxisTap& tap = rows[y];
    const auto [upper, lower] = filtered.Get(tap.first, tap.second);
    const float wl = tap.weight;
    const float wu = 1.0f - wl;
    FilterDown({upper->channels[0].data(), upper->channels[1].data(), upper->channels[2].data()},
               {lower->channels[0].data(), lower->channels[1].data(), lower->channels[2].data()},
               wu, wl, dest.row(y), dest.width);
  }
}

template <typename Pixel>
BasicPixelView<Pixel> SubView(const BasicPixelView<Pixel>& view, const RECT& rect) {
  return {view.row(rect.top) + rect.left, rect.right - rect.left, rect.bottom - rect.top,
          view.pitch};
}

void CopyOut(const ConstPixelView& from, std::vector<uint16_t>& to) {
  to.resize(static_cast<size_t>(from.width) * from.height);
  for (int32_t y = 0; y < from.height; ++y)
    std::copy_n(from.row(y), from.width, to.data() + static_cast<size_t>(y) * from.width);
}

}  // namespace

void StretchPicture(const RgbPicture& picture, const PixelView& dest) {
  const RowSource rows = [&](int32_t y) {
    return picture.pixels.data() + static_cast<size_t>(y) * picture.width;
  };
  Stretch(picture.width, picture.height, rows, dest);
}

void StretchBlt(const ConstPixelView& source, const RECT& source_rect, const PixelView& dest,
                const RECT& dest_rect) {
  const ConstPixelView from = SubView(source, source_rect);
  std::vector<Rgb8> widened(static_cast<size_t>(from.width));
  const RowSource rows = [&](int32_t y) {
    const uint16_t* texels = from.row(y);
    for (int32_t x = 0; x < from.width; ++x) widened[x] = Unpack565(texels[x]);
    return widened.data();
  };
  Stretch(from.width, from.height, rows, SubView(dest, dest_rect));
}

bool StretchCache::Holds(const ConstPixelView& from, int32_t dest_width,
                         int32_t dest_height) const {
  if (from.width != source_width_ || from.height != source_height_ || dest_width != dest_width_ ||
      dest_height != dest_height_)
    return false;
  for (int32_t y = 0; y < from.height; ++y)
    if (!std::equal(from.row(y), from.row(y) + from.width,
                    source_.data() + static_cast<size_t>(y) * from.width))
      return false;
  return true;
}

void StretchCache::Blt(const ConstPixelView& source, const RECT& source_rect,
                       memory::SurfaceMemory& dest, const RECT& dest_rect) {
  const ConstPixelView from = SubView(source, source_rect);
  const int32_t width = dest_rect.right - dest_rect.left;
  const int32_t height = dest_rect.bottom - dest_rect.top;
  if (!Holds(from, width, height)) {
    // The result is made apart from the destination, which may be the source's memory.
    CopyOut(from, source_);
    result_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    StretchBlt(source, source_rect, PixelView{result_.data(), width, height, width},
               RECT{0, 0, width, height});
    source_width_ = from.width;
    source_height_ = from.height;
    dest_width_ = width;
    dest_height_ = height;
    ++version_;
  }
  dest.CopyPicture(dest_rect, result_.data(), this, version_);
}

}  // namespace dx7::ddraw
