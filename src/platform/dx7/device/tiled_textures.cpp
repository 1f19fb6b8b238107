#include "platform/dx7/device/tiled_textures.h"

#include <algorithm>
#include <utility>

namespace dx7::device {

memory::TiledLayout TiledTextures::Of(const std::shared_ptr<SoftwareSurface>& surface,
                                      const PixelView& pixels) {
  const uint64_t version = surface->contentVersion();
  // An expired entry locks to nullptr, so a new surface that took a dead one's address
  // is never taken for it.
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.surface.lock() == surface; });
  Entry entry;
  bool current = false;
  if (found != entries_.end()) {
    // Version 0 promises nothing, so such a surface is copied every time.
    current = version != 0 && found->version == version;
    entry = std::move(*found);
    entries_.erase(found);
  } else if (entries_.size() == kKept) {
    entry = std::move(entries_.front());
    entries_.erase(entries_.begin());
  }
  if (!current) {
    entry.surface = surface;
    entry.version = version;
    entry.tiled = entry.copy.Build(pixels);
  }
  entries_.push_back(std::move(entry));
  return entries_.back().tiled ? entries_.back().copy.layout() : memory::TiledLayout{};
}

}  // namespace dx7::device
