// Long fills and copies write exactly their run, whether through the cache or past it,
// from any start and to any end.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/dx7/memory/bulk_store.h"

namespace dx7::memory {
namespace {

constexpr uint16_t kAround = 0x7E7E;
constexpr size_t kStreamingPixels = kStreamingBytes / sizeof(uint16_t);

struct PixelRun {
  std::string name;
  size_t offset;  // pixels from a 16-byte boundary
  size_t count;
};

// Runs that start on and off a vector boundary and end part-way into a vector and a line,
// on both sides of the size from which stores go past the cache.
const std::vector<PixelRun>& Runs() {
  static const std::vector<PixelRun> runs = {
      {"short, aligned", 0, 40},
      {"short, off by one", 1, 13},
      {"shorter than the first vector", 3, 2},
      {"just below streaming", 5, kStreamingPixels - 1},
      {"streaming, aligned, whole lines", 0, kStreamingPixels + 64},
      {"streaming, off by one, ending mid-vector", 1, kStreamingPixels + 37},
      {"streaming, off by seven, ending mid-line", 7, kStreamingPixels + 20},
  };
  return runs;
}

// Memory 16-byte aligned from its start, with room around the run to see overruns.
struct Memory {
  explicit Memory(size_t pixels) : storage(pixels + 32, kAround) {}
  uint16_t* at(size_t offset) {
    auto* base = reinterpret_cast<uint16_t*>((reinterpret_cast<uintptr_t>(storage.data()) + 31) &
                                             ~uintptr_t{15});
    return base + offset;
  }
  std::vector<uint16_t> storage;
};

::testing::AssertionResult OnlyRunHolds(Memory& memory, const PixelRun& run,
                                        const std::function<uint16_t(size_t)>& expected) {
  const uint16_t* begin = memory.at(run.offset);
  const uint16_t* end = begin + run.count;
  for (const uint16_t* p = memory.storage.data(); p < memory.storage.data() + memory.storage.size();
       ++p) {
    const bool inside = p >= begin && p < end;
    const uint16_t want = inside ? expected(static_cast<size_t>(p - begin)) : kAround;
    if (*p != want)
      return ::testing::AssertionFailure() << (inside ? "inside" : "outside") << " the run at "
                                           << (p - begin) << ": " << *p << " for " << want;
  }
  return ::testing::AssertionSuccess();
}

TEST(BulkStoreTest, FillWritesItsRunAndNothingAround) {
  // 0xFFFF has equal bytes, the other value not: the two ways through the cache.
  for (const uint16_t value : {uint16_t{0xFFFF}, uint16_t{0x1234}}) {
    for (const PixelRun& run : Runs()) {
      SCOPED_TRACE(run.name + ", value " + std::to_string(value));
      Memory memory(run.offset + run.count);
      FillPixels(memory.at(run.offset), run.count, value);
      EXPECT_TRUE(OnlyRunHolds(memory, run, [=](size_t) { return value; }));
    }
  }
}

TEST(BulkStoreTest, CopyWritesItsRunAndNothingAround) {
  for (const PixelRun& run : Runs()) {
    SCOPED_TRACE(run.name);
    // The source starts at another offset from the destination's, so that its loads are
    // unaligned where the stores are aligned.
    std::vector<uint16_t> source(run.count + 1);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint16_t>(i * 40503u);
    Memory memory(run.offset + run.count);
    CopyPixels(source.data() + 1, run.count, memory.at(run.offset));
    EXPECT_TRUE(OnlyRunHolds(memory, run, [&](size_t i) { return source[i + 1]; }));
  }
}

}  // namespace
}  // namespace dx7::memory
