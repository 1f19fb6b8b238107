// The window's own scaler, for displays without a GPU: the program's RGB 5-6-5 frame,
// scaled bilinearly onto a rectangle of a screen-sized buffer and written in the
// screen's pixel layout in the same pass. It samples as the stretching Blt does
// (platform/pixels/sample_map.h); its weights count in 1/128ths, well below what the
// eye tells apart.
//
// Each source row is widened and mixed across to the destination's width once, and each
// destination row then mixes its two such rows down, straight into the screen's row
// where the screen takes a byte a channel: the costlier mix across runs on the fewer
// rows. Where only parts of the frame changed, only the destination pixels that sample
// them are written again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/letterbox.h"
#include "platform/host/sdl/present/scaling/pixel_layout.h"
#include "platform/host/sdl/present/scaling/scale_rows.h"

namespace host {

// A screen-sized buffer: `pitch` bytes from one row to the next.
struct ScaleTarget {
  void* pixels = nullptr;
  std::ptrdiff_t pitch = 0;
  int width = 0;
  int height = 0;
  PixelLayout layout;
};

class FrameScaler {
 public:
  // With the fastest row kernels this processor runs, or the ones given (for tests).
  FrameScaler();
  explicit FrameScaler(const RowKernels& kernels);

  // Writes `frame` scaled to fill `place`, which lies inside the target; the layout must
  // be Supported(). Where the frame says what changed since the last frame scaled onto
  // this target, only the pixels that sample those changes are written; all of them
  // where it does not, the first time, and whenever the frame's size, the place or the
  // layout changes. Returns the rectangles of the target written, one for each change
  // that any pixel samples. Nothing outside `place` is touched.
  std::span<const PixelRect> Scale(const Frame& frame, const ScaleTarget& target,
                                   const PixelRect& place);

  // Paints the target black outside `place`: the bars beside or above and below it.
  static void FillOutside(const ScaleTarget& target, const PixelRect& place);

 private:
  // What the taps, tables and rows below were made for, and the target last written.
  struct Geometry {
    int source_width = 0, source_height = 0;
    PixelRect place;
    PixelLayout layout;
    bool operator==(const Geometry&) const = default;
  };

  // A destination row's two source rows, the second weighing `weight`.
  struct RowTap {
    int32_t first = 0;
    int32_t second = 0;
    uint32_t weight = 0;
  };

  void Prepare(const Geometry& geometry);
  // Writes the pixels of `place` that sample `region` of the frame; the rectangle of the
  // target they fill, empty where none does.
  PixelRect ScaleRegion(const Frame& frame, const ScaleTarget& target, const PixelRect& place,
                        const PixelRect& region);
  // Source row `y` of `frame` mixed across into the columns being written, in one of the
  // two kept rows (not the one that holds row `keep`); which one.
  int Across(const Frame& frame, int32_t y, int32_t keep);
  void WriteRow(const uint32_t* lanes, int count, void* out) const;

  const RowKernels& kernels_;
  Geometry geometry_;
  bool prepared_ = false;
  // Whether the layout takes the pixels' bytes as they are (32 bits, a byte per channel).
  bool bytes_as_lanes_ = false;
  std::vector<ColumnTap> columns_;
  std::vector<ColumnQuad> quads_;
  std::vector<RowTap> rows_;
  LaneOrder order_;
  // Per channel, an 8-bit value narrowed to the layout's bits at their place.
  std::vector<uint32_t> narrow_red_, narrow_green_, narrow_blue_;
  // The destination columns being written, from the first of the place, and their quads.
  struct ColumnRun {
    int first = 0, count = 0;
    const ColumnQuad* quads = nullptr;
  } run_;
  // The source columns [first, end) that they sample.
  int source_first_ = 0, source_end_ = 0;
  std::vector<uint32_t> widened_;
  std::vector<uint32_t> across_[2];
  int32_t across_row_[2] = {-1, -1};
  std::vector<uint32_t> lanes_;
  std::vector<PixelRect> written_;
};

}  // namespace host
