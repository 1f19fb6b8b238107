/*
 * Turns a frame, or the parts of it that changed, into finished screen pixels. A call compares its
 * geometry with the one kept and, where they differ, rebuilds the taps, tables and buffers before
 * anything reads them. Each region is then traced through the taps to a run of destination columns
 * and rows, worked from top to bottom so that a source row already mixed across can serve the next
 * destination row too. The column run, the source span and the two kept rows are shared state, set
 * for a region before its first row is mixed.
 */
#include "platform/host/sdl/present/scaling/frame_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "platform/pixels/sample_map.h"

namespace host {

namespace {

// Rounds to the nearest 1/128th, so a weight just below one can come out as the full 128: 0.999 *
// 128 = 127.87 gives 128. Prepare and the quads treat that value apart.
uint32_t FixedWeight(float weight) {
  return static_cast<uint32_t>(std::lround(weight * static_cast<float>(kWeightOne)));
}

void FillPixels(unsigned char* row, int count, uint32_t value, int bytes) {
  if (bytes == 4)
    std::fill_n(reinterpret_cast<uint32_t*>(row), count, value);
  else
    std::fill_n(reinterpret_cast<uint16_t*>(row), count, static_cast<uint16_t>(value));
}

unsigned char* RowOf(const ScaleTarget& target, int y) {
  return static_cast<unsigned char*>(target.pixels) + y * target.pitch;
}

// The list starts with the scalar kernels, so back() has something to return even where no vector
// set was added.
const RowKernels& Fastest() { return *AvailableRowKernels().back(); }

}  // namespace

FrameScaler::FrameScaler() : FrameScaler(Fastest()) {}

// Keeps a reference: the kernels given must outlive the scaler.
FrameScaler::FrameScaler(const RowKernels& kernels) : kernels_(kernels) {}

void FrameScaler::Prepare(const Geometry& geometry) {
  geometry_ = geometry;
  prepared_ = true;
  const PixelLayout& layout = geometry.layout;

  columns_.clear();
  for (const pixels::AxisTap& tap : pixels::MapAxis(geometry.source_width, geometry.place.width))
    columns_.push_back({static_cast<uint32_t>(tap.first), FixedWeight(tap.weight)});
  // Stays empty where the samples lie too far apart for quads; ScaleRegion then passes nullptr and
  // the columns are mixed from their taps.
  quads_ = QuadsOfColumns(columns_.data(), static_cast<int32_t>(columns_.size()));
  // A row that weighs nothing is not filtered at all.
  rows_.clear();
  for (const pixels::AxisTap& tap :
       pixels::MapAxis(geometry.source_height, geometry.place.height)) {
    const uint32_t weight = FixedWeight(tap.weight);
    // A weight of 0 or 128 leaves a single source row that counts. Naming it twice with weight 0
    // spares the second mix across, and keeps filter_down to the weights strictly between 0 and
    // 128 that it requires.
    if (weight == 0)
      rows_.push_back({tap.first, tap.first, 0});
    else if (weight == kWeightOne)
      rows_.push_back({tap.second, tap.second, 0});
    else
      rows_.push_back({tap.first, tap.second, weight});
  }

  // Where each channel goes: straight into its byte, or through the narrowing tables.
  bytes_as_lanes_ = layout.bytes == 4;
  // One channel that is narrower than a byte or straddles two sends the whole layout through the
  // tables. Shifts of 16, 8 and 0 with 8 bits each pass, and give red byte 2, green 1 and blue 0.
  for (const ChannelPlace& channel : {layout.red, layout.green, layout.blue})
    bytes_as_lanes_ = bytes_as_lanes_ && channel.bits == 8 && channel.shift % 8 == 0;
  // The default order, red in byte 0, green in 1 and blue in 2, is the one WriteRow unpacks; it
  // must stay so for layouts that go through the tables.
  order_ = LaneOrder{};
  if (bytes_as_lanes_)
    order_ = {layout.red.shift / 8, layout.green.shift / 8, layout.blue.shift / 8};
  const auto narrowing = [](const ChannelPlace& channel) {
    std::vector<uint32_t> table(256);
    const uint32_t top = (uint32_t{1} << channel.bits) - 1;
    // This is v * top / 255 rounded to nearest in whole numbers. For 5 bits top is 31, so 128
    // gives (7936 + 255) / 510 = 16 and 255 gives 31.
    for (uint32_t v = 0; v < 256; ++v) table[v] = ((v * top * 2 + 255) / 510) << channel.shift;
    return table;
  };
  narrow_red_ = narrowing(layout.red);
  narrow_green_ = narrowing(layout.green);
  narrow_blue_ = narrowing(layout.blue);

  widened_.resize(static_cast<size_t>(geometry.source_width) + kRowSlack);
  for (std::vector<uint32_t>& row : across_) row.resize(static_cast<size_t>(geometry.place.width));
  lanes_.resize(bytes_as_lanes_ ? 0 : static_cast<size_t>(geometry.place.width));
}

int FrameScaler::Across(const Frame& frame, int32_t y, int32_t keep) {
  // When the destination moves from source rows 3 and 4 to rows 4 and 5, row 4 is found here and
  // only row 5 is mixed, replacing row 3.
  for (int i = 0; i < 2; ++i)
    if (across_row_[i] == y) return i;
  const int victim = across_row_[0] == keep ? 1 : 0;
  uint32_t* row = widened_.data();
  // The pixels land at their own source index in the widened row, so the taps' indices hold
  // without an offset.
  kernels_.widen(frame.pixels + y * frame.pitch + source_first_, source_end_ - source_first_,
                 order_, row + source_first_);
  // The clamped right edge reads a copy of the last pixel past the end.
  if (source_end_ == frame.width) row[source_end_] = row[source_end_ - 1];
  // The output starts at element 0 for column run_.first, not at that column's own index.
  kernels_.filter_across(row, columns_.data() + run_.first, run_.quads, run_.count,
                         across_[victim].data());
  across_row_[victim] = y;
  return victim;
}

void FrameScaler::WriteRow(const uint32_t* lanes, int count, void* out) const {
  const PixelLayout& layout = geometry_.layout;
  const uint32_t black = layout.Black();
  for (int x = 0; x < count; ++x) {
    const uint32_t v = lanes[x];
    const uint32_t pixel = narrow_red_[v & 0xFF] | narrow_green_[(v >> 8) & 0xFF] |
                           narrow_blue_[(v >> 16) & 0xFF] | black;
    if (layout.bytes == 4)
      static_cast<uint32_t*>(out)[x] = pixel;
    else
      static_cast<uint16_t*>(out)[x] = static_cast<uint16_t>(pixel);
  }
}

std::span<const PixelRect> FrameScaler::Scale(const Frame& frame, const ScaleTarget& target,
                                              const PixelRect& place) {
  // The span returned views this vector, so it holds until the next call.
  written_.clear();
  if (frame.pixels == nullptr || frame.width <= 0 || frame.height <= 0 || place.width <= 0 ||
      place.height <= 0) {
    return {};
  }
  const Geometry geometry{frame.width, frame.height, place, target.layout};
  const PixelRect whole{0, 0, frame.width, frame.height};
  // Scaled another way before, the whole place is out of date.
  std::span<const PixelRect> regions(&whole, 1);
  // The target's address and pitch are not compared: a list of changes is taken to describe what
  // differs from the picture that the given buffer already holds.
  if (!prepared_ || !(geometry == geometry_))
    Prepare(geometry);
  else if (frame.changed)
    regions = *frame.changed;
  for (const PixelRect& region : regions)
    if (const PixelRect written = ScaleRegion(frame, target, place, region); written.width > 0)
      written_.push_back(written);
  return written_;
}

PixelRect FrameScaler::ScaleRegion(const Frame& frame, const ScaleTarget& target,
                                   const PixelRect& place, const PixelRect& region) {
  if (region.width <= 0 || region.height <= 0) return {};
  // The taps only move forward along each axis, so the pixels that sample the changed
  // rectangle lie in one run of columns and one of rows: from the first whose last sample
  // reaches the rectangle to the first whose first sample lies past it. A second sample
  // that weighs nothing does not count.
  const auto Run = [](const auto& taps, int count, int begin, int end, auto first, auto last) {
    const auto taps_end = taps.begin() + count;
    const auto from = std::partition_point(taps.begin(), taps_end,
                                           [&](const auto& tap) { return last(tap) < begin; });
    const auto to =
        std::partition_point(from, taps_end, [&](const auto& tap) { return first(tap) < end; });
    return std::pair{static_cast<int>(from - taps.begin()), static_cast<int>(to - taps.begin())};
  };
  // For a region of source columns 10 and 11, a tap of index 9 and weight 40 is in, since its last
  // sample is 10; index 9 with weight 0 is out, and so is index 12.
  auto [column_first, column_end] = Run(
      columns_, place.width, region.x, region.x + region.width,
      [](const ColumnTap& tap) { return static_cast<int32_t>(tap.index); },
      [](const ColumnTap& tap) { return static_cast<int32_t>(tap.index + (tap.weight != 0)); });
  const auto [row_first, row_end] = Run(
      rows_, place.height, region.y, region.y + region.height,
      [](const RowTap& tap) { return tap.first; },
      [](const RowTap& tap) { return tap.weight != 0 ? tap.second : tap.first; });
  if (column_first == column_end || row_first == row_end) return {};
  // The vector loops take the columns four at a time from the first of the place.
  column_first -= column_first % 4;
  source_first_ = static_cast<int>(columns_[column_first].index);
  // The + 2 makes an exclusive end that takes in the second sample. In a frame 320 wide, a last
  // index of 319 gives 321, cut to 320; Across then supplies pixel 320 as a copy.
  source_end_ = std::min(static_cast<int>(columns_[column_end - 1].index) + 2, frame.width);

  // A new frame, or other columns: nothing filtered so far holds what they need.
  across_row_[0] = across_row_[1] = -1;
  const int count = column_end - column_first;
  // As column_first is a multiple of four, its quad is at a quarter of it: column 14 is moved back
  // to 12, quad 3. Among the last columns, which have no quad, this may point just past the end,
  // with too few columns left for one to be read.
  run_ = {column_first, count, quads_.empty() ? nullptr : quads_.data() + column_first / 4};
  const int bytes = target.layout.bytes;
  for (int y = row_first; y < row_end; ++y) {
    const RowTap& tap = rows_[y];
    const uint32_t* upper = across_[Across(frame, tap.first, tap.second)].data();
    unsigned char* out = RowOf(target, place.y + y) + (place.x + column_first) * bytes;
    if (tap.weight == 0) {
      if (bytes_as_lanes_)
        std::memcpy(out, upper, static_cast<size_t>(count) * sizeof(uint32_t));
      else
        WriteRow(upper, count, out);
      continue;
    }
    // Naming tap.first as the row to keep stops this call from overwriting the slot that `upper`
    // points into.
    const uint32_t* lower = across_[Across(frame, tap.second, tap.first)].data();
    // Where the bytes already suit the screen, the mix writes straight into its row; otherwise it
    // goes to a scratch row that WriteRow narrows.
    uint32_t* lanes = bytes_as_lanes_ ? reinterpret_cast<uint32_t*>(out) : lanes_.data();
    kernels_.filter_down(upper, lower, tap.weight, count, lanes);
    if (!bytes_as_lanes_) WriteRow(lanes, count, out);
  }
  // Includes the up to three columns added on the left by rounding down, since they were written
  // too.
  return {place.x + column_first, place.y + row_first, count, row_end - row_first};
}

void FrameScaler::FillOutside(const ScaleTarget& target, const PixelRect& place) {
  const uint32_t black = target.layout.Black();
  const int bytes = target.layout.bytes;
  for (int y = 0; y < target.height; ++y) {
    unsigned char* row = RowOf(target, y);
    if (y < place.y || y >= place.y + place.height) {
      FillPixels(row, target.width, black, bytes);
    } else {
      // With a target 1920 wide and a place 1440 wide at x = 240, this fills columns 0 to 239, and
      // the second fill columns 1680 to 1919.
      FillPixels(row, place.x, black, bytes);
      const int right = place.x + place.width;
      FillPixels(row + right * bytes, target.width - right, black, bytes);
    }
  }
}

}  // namespace host
