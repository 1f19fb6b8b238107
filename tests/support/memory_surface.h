// A SoftwareSurface over memory of its own, for driving the device without DirectDraw.
// Its memory is the one DirectDraw's surfaces have, so it owes whole clears as they do;
// at(), Read() and Pixels() read through it, paying what is owed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dx7/constants.h"
#include "platform/dx7/memory/surface_memory.h"
#include "platform/dx7/software_surface.h"

namespace dx7::testing {

class MemorySurface : public SoftwareSurface {
 public:
  // Every pixel `fill`, owed as a clear of the whole surface would be.
  MemorySurface(int32_t width, int32_t height, uint16_t fill = 0) : memory_(width, height) {
    if (fill != 0) memory_.Fill(RECT{0, 0, width, height}, fill);
    desc_.width = width;
    desc_.height = height;
    desc_.pitch = width * 2;
    desc_.pixelFormat.flags = DDPF_RGB;
    desc_.pixelFormat.rgbBitCount = 16;
  }

  // A render target with a depth buffer of its own size, or of another.
  static std::shared_ptr<MemorySurface> WithDepth(int32_t width, int32_t height) {
    return WithDepth(width, height, width, height);
  }
  static std::shared_ptr<MemorySurface> WithDepth(int32_t width, int32_t height,
                                                  int32_t depth_width, int32_t depth_height) {
    auto target = std::make_shared<MemorySurface>(width, height);
    target->depth_ = std::make_shared<MemorySurface>(depth_width, depth_height, uint16_t{0xFFFF});
    target->depth_->desc_.pixelFormat.flags = DDPF_ZBUFFER;
    return target;
  }

  // Reading pays what the memory owes, which changes no pixel as a reader sees it.
  uint16_t at(int32_t x, int32_t y) const { return memory_.Read().row(y)[x]; }
  ConstPixelView Read() const { return memory_.Read(); }
  // Every pixel, rows top to bottom.
  std::vector<uint16_t> Pixels() const {
    const ConstPixelView view = memory_.Read();
    return std::vector<uint16_t>(view.data, view.data + view.pitch * view.height);
  }
  void Set(int32_t x, int32_t y, uint16_t value) {
    *memory_.Write(RECT{x, y, x + 1, y + 1}).data = value;
  }
  std::shared_ptr<MemorySurface> depth() const { return depth_; }
  void set_key(uint16_t low, uint16_t high) { key_ = ColorKeyRange{low, high}; }

  memory::SurfaceMemory& Memory() override { return memory_; }
  const DDSURFACEDESC2& description() const override { return desc_; }
  std::shared_ptr<SoftwareSurface> attached_depth_buffer() override { return depth_; }
  std::optional<ColorKeyRange> source_color_key() const override { return key_; }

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
  mutable memory::SurfaceMemory memory_;
  DDSURFACEDESC2 desc_;
  std::shared_ptr<MemorySurface> depth_;
  std::optional<ColorKeyRange> key_;
};

}  // namespace dx7::testing
