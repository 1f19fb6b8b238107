// A SoftwareSurface over plain memory, for driving the device without DirectDraw. It
// writes every clear at once unless asked to owe whole-surface clears as DirectDraw's
// surfaces do; at() and data() then read the memory as it is, so such tests read
// through pixels().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dx7/constants.h"
#include "platform/dx7/memory/deferred_fill.h"
#include "platform/dx7/software_surface.h"

namespace dx7::testing {

// Pixels are 16 bits each, stored row by row without padding. The version number moves whenever a
// caller obtains write access, whether or not it then writes, so an unchanged number means that
// nobody was given a way to alter the memory through this class.
class MemorySurface : public SoftwareSurface {
 public:
  MemorySurface(int32_t width, int32_t height, uint16_t fill = 0)
      : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, fill) {
    desc_.width = width;
    desc_.height = height;
    // The pitch counts bytes, two for each pixel: a width of 128 gives 256.
    desc_.pitch = width * 2;
    desc_.pixelFormat.flags = DDPF_RGB;
    desc_.pixelFormat.rgbBitCount = 16;
  }

  static std::shared_ptr<MemorySurface> WithDepth(int32_t width, int32_t height,
                                                  bool owe_clears = false) {
    return WithDepth(width, height, width, height, owe_clears);
  }
  // The depth buffer is a second MemorySurface, filled with 0xFFFF, the largest 16-bit depth,
  // while the target starts at 0. Its size may differ from the target's, for tests that need a
  // mismatch.
  static std::shared_ptr<MemorySurface> WithDepth(int32_t width, int32_t height,
                                                  int32_t depth_width, int32_t depth_height,
                                                  bool owe_clears = false) {
    auto target = std::make_shared<MemorySurface>(width, height);
    target->depth_ = std::make_shared<MemorySurface>(depth_width, depth_height, uint16_t{0xFFFF});
    target->depth_->desc_.pixelFormat.flags = DDPF_ZBUFFER;
    // Target and depth buffer get the same setting, but each keeps its own pending fill.
    target->owes_clears_ = target->depth_->owes_clears_ = owe_clears;
    return target;
  }

  // Coordinates are not checked; x must be below the width and y below the height, and neither may
  // be negative.
  uint16_t at(int32_t x, int32_t y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
  // On a non-const surface even a plain read picks this overload and moves the version.
  uint16_t& at(int32_t x, int32_t y) {
    ++version_;
    return pixels_[static_cast<size_t>(y) * width_ + x];
  }
  const std::vector<uint16_t>& data() const { return pixels_; }
  std::shared_ptr<MemorySurface> depth() const { return depth_; }
  // Tests set the key here, since SetColorKey below refuses.
  void setKey(uint16_t low, uint16_t high) { key_ = ColorKeyRange{low, high}; }

  PixelView pixels() override {
    ++version_;
    return readPixels();
  }
  // Writes any owed clear into memory first, so the view shows what was drawn. The version stays
  // put, because the visible content does not change.
  PixelView readPixels() override {
    fill_.MakeRealAll(view());
    return view();
  }
  // Leaves owed clears pending and hands the fill to the caller along with the pixels. A null fill
  // means that nothing may be owed and clears go straight to memory.
  DrawingPixels drawingPixels() override {
    ++version_;
    return {view(), owes_clears_ ? &fill_ : nullptr};
  }
  uint64_t contentVersion() const override { return version_; }
  const DDSURFACEDESC2& description() const override { return desc_; }
  std::shared_ptr<SoftwareSurface> attachedDepthBuffer() override { return depth_; }
  std::optional<ColorKeyRange> sourceColorKey() const override { return key_; }

  // The depth buffer is reached through attachedDepthBuffer(); this call finds nothing even when
  // one is present.
  Status GetAttachedSurface(const DDSCAPS2&, SurfacePtr&) override { return Status::NotFound; }
  Status AddAttachedSurface(const SurfacePtr&) override { return Status::InvalidParams; }
  Status GetSurfaceDesc(DDSURFACEDESC2& desc) override {
    desc = desc_;
    return Status::Ok;
  }
  Status SetColorKey(int32_t, const DDCOLORKEY&) override { return Status::InvalidParams; }
  Status Blt(const RECT&, const SurfacePtr&, const RECT&, int32_t) override {
    return Status::InvalidParams;
  }
  Status Flip(const SurfacePtr&, int32_t) override { return Status::InvalidCaps; }

 private:
  // The last value is the row step in pixels, unlike the pitch in the description, which is in
  // bytes.
  PixelView view() { return {pixels_.data(), width_, height_, width_}; }

  int32_t width_, height_;
  std::vector<uint16_t> pixels_;
  DDSURFACEDESC2 desc_;
  std::shared_ptr<MemorySurface> depth_;
  std::optional<ColorKeyRange> key_;
  bool owes_clears_ = false;
  memory::DeferredFill fill_;
  uint64_t version_ = 1;  // moves on wherever the memory may be written
};

}  // namespace dx7::testing
