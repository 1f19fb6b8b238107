/*
 * Finds a texture's tiled copy by version in a short list ordered by last use, building it on a
 * miss.
 */
#include "platform/dx7/device/tiled_textures.h"

#include <algorithm>
#include <utility>

namespace dx7::device {

memory::TiledLayout TiledTextures::Of(uint64_t version, const ConstPixelView& pixels) {
  // No two memories give the same version, so the version alone names the texels.
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.version == version; });
  Entry entry;
  if (found != entries_.end()) {
    entry = std::move(*found);
    entries_.erase(found);
  } else {
    if (entries_.size() == kKept) {
      // The front entry is the least recently used; its copy object is taken over for the new
      // build.
      entry = std::move(entries_.front());
      entries_.erase(entries_.begin());
    }
    entry.version = version;
    entry.tiled = entry.copy.Build(pixels);
  }
  entries_.push_back(std::move(entry));
  // A failed build stays in the list too, so asking again for that version does not repeat it.
  return entries_.back().tiled ? entries_.back().copy.layout() : memory::TiledLayout{};
}

}  // namespace dx7::device
