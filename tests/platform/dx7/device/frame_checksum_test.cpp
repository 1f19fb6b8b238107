// Every frame the program presents, held to exact digests of its pixels: the renderer
// is deterministic, so any change to it, however it is made faster, must draw the same
// pixels, not similar ones.
#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/headless_program/headless_program.h"

namespace {

constexpr int kFramesPerBlock = 60;
// Twenty blocks: the angles wrap at frame 361 and 722, and the cube bounces off all four
// sides several times, so rotated and bouncing frames of every kind are among them.
constexpr std::array<uint64_t, 20> kBlockDigests = {
    0x6a321f6f2676c65d, 0x11fbc8ab6fcedac5, 0x744edd084431007c, 0xe2e2807c1d7811a9,
    0x970aaa099c621c97, 0x60f2ed32e0fd608a, 0xa541bf7345882394, 0xb95c65dfc8d4e6fb,
    0x768e9d799c7848c8, 0x1b22eb78a2f92e4,  0x37283484b92e40d6, 0xf3e2d7470b6661c9,
    0xd34fd570dbf6c356, 0xffb729896286818f, 0x2520c0d4be3bbcca, 0xaad04eaac2793414,
    0x5ddeec0d26a4d137, 0xb6d313771e50e7b9, 0x8865404aa51ba3dd, 0xe6f8453ee76c93f4,
};

TEST(FrameChecksums, EveryFrameMatchesTheRendererItReplaces) {
  support::TempFolder folder;
  std::vector<uint64_t> blocks(kBlockDigests.size(), 0);
  const int frames = static_cast<int>(blocks.size()) * kFramesPerBlock;
  const int status = headless_program::RunProgram(
      folder.path(), frames, [&](int number, const host::Frame& frame) {
        uint64_t& block = blocks[(number - 1) / kFramesPerBlock];
        block = (block ^ headless_program::FrameDigest(frame)) * 0x9E3779B97F4A7C15ull + number;
      });
  ASSERT_EQ(status, 0);
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i], kBlockDigests[i])
        << "frames " << i * kFramesPerBlock + 1 << ".." << (i + 1) * kFramesPerBlock
        << ", digest 0x" << std::hex << blocks[i];
  }
}

}  // namespace
