// The tiled copies (memory/tiled_copy.h) of the textures a device draws with, kept for
// as long as their surfaces report no change, so that a frame which binds the same few
// textures again and again copies each of them once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dx7/memory/tiled_copy.h"
#include "platform/dx7/software_surface.h"

namespace dx7::device {

class TiledTextures {
 public:
  // The tiled copy of `pixels`, the memory of `surface` now: kept from before while the
  // surface's content version stays the same, made anew otherwise. Its texels stay
  // valid until the next call; nullptr texels for a size that has no tiled layout.
  memory::TiledLayout Of(const std::shared_ptr<SoftwareSurface>& surface, const PixelView& pixels);

 private:
  // More textures than a scene binds at once; past them the least recently used goes.
  static constexpr size_t kKept = 8;

  struct Entry {
    std::weak_ptr<SoftwareSurface> surface;
    uint64_t version = 0;
    bool tiled = false;
    memory::TiledCopy copy;
  };
  std::vector<Entry> entries_;  // the most recently used last
};

}  // namespace dx7::device
