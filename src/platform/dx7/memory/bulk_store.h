// Long runs of 16-bit pixels written as fast as memory takes them. A run too large to
// stay in the caches goes past them: it would be evicted before anyone read it back,
// and stores that skip the cache need not first fetch the lines they overwrite.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dx7::memory {

// From this size on a run is written past the caches. A frame at the program's own
// size (two buffers of 960 KB) stays below it: the cube reads back what the clear and
// the background wrote, and finds it in the cache.
constexpr size_t kStreamingBytes = size_t{8} << 20;

void FillPixels(uint16_t* begin, size_t count, uint16_t value);
// The two runs do not overlap.
void CopyPixels(const uint16_t* from, size_t count, uint16_t* to);

}  // namespace dx7::memory
