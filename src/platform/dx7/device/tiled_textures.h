// The tiled copies (memory/tiled_copy.h) of the textures a device draws with, kept for
// as long as their memories keep their versions, so that a frame which binds the same few
// textures again and again copies each of them once.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dx7/memory/tiled_copy.h"
#include "platform/dx7/pixel_view.h"

namespace dx7::device {

class TiledTextures {
 public:
  // The tiled copy of `pixels`, a texture's memory at `version`
  // (memory/surface_memory.h): kept from before where a copy of that version was made,
  // made anew otherwise. Its texels stay valid until the next call; nullptr texels for a
  // size that has no tiled layout.
  memory::TiledLayout Of(uint64_t version, const ConstPixelView& pixels);

 private:
  // More textures than a scene binds at once; past them the least recently used goes.
  static constexpr size_t kKept = 8;

  struct Entry {
    uint64_t version = 0;
    bool tiled = false;
    memory::TiledCopy copy;
  };
  std::vector<Entry> entries_;  // the most recently used last
};

}  // namespace dx7::device
