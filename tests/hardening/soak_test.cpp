// 200,000 frames of the whole program on the software platform and the headless host.
// Nothing may grow, drift or lose count over a run that long.
//
// What a frame shows depends only on the angle counter and the two offsets the
// translation uses, so two frames with the same three values must be pixel-identical.
// The full state (the steps too) repeats only after lcm(361, 164, 144) = 2,131,344
// frames, far past the run; but the shown state (angle, x, y) comes back within it,
// because each offset passes every value on the way out and again on the way back.
// The test works out, from the animation's published rule, which frames share a shown
// state and compares every such pair that falls inside the run (6,913 of them, the
// first at frames 44 and 52,028). Equal pictures at all of them also show that the
// counters and offsets stayed in their cycles, and so in range, the whole way.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/run_program.h"
#include "platform/dx7/ddraw/software_factory.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kFrames = 200000;
constexpr int kWarmUpFrames = 2000;

// The animation as the program's rules state it, for frame n counted from 1: the angle
// counter runs 1..360, 0; the offsets are triangle waves of 164 and 144 frames that
// start at 0 and turn at +-41 and +-36.
struct ShownState {
  int angle, x, y;
  auto operator<=>(const ShownState&) const = default;
};

int Triangle(int phase, int peak) {
  if (phase <= peak) return phase;
  if (phase <= 3 * peak) return 2 * peak - phase;
  return phase - 4 * peak;
}

ShownState StateOfFrame(int n) {
  return {n % 361, Triangle((n - 1) % 164, 41), Triangle((n - 1) % 144, 36)};
}

// Each frame that shares its shown state with another frame of the run gets the index
// of that state; every other frame gets -1 and is not looked at.
std::vector<int> SharedStateSlots(int& slot_count) {
  std::map<ShownState, std::vector<int>> frames_of;
  for (int n = 1; n <= kFrames; ++n) frames_of[StateOfFrame(n)].push_back(n);
  std::vector<int> slots(kFrames + 1, -1);
  slot_count = 0;
  for (const auto& [state, frames] : frames_of) {
    if (frames.size() < 2) continue;
    for (int n : frames) slots[n] = slot_count;
    ++slot_count;
  }
  return slots;
}

uint64_t HashFrame(const host::Frame& frame) {
  uint64_t hash = 0;
  for (int y = 0; y < frame.height; ++y) {
    const auto* row = reinterpret_cast<const char*>(frame.pixels + y * frame.pitch);
    hash = hash * 1000003u ^ std::hash<std::string_view>{}({row, frame.width * sizeof(uint16_t)});
  }
  return hash;
}

// The process's peak resident size so far, in KiB.
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

std::vector<host::ToneRecord> ExpectedTones() {
  // Horizontal reversals in frames 41 + 82k, vertical ones in 36 + 72k; never together.
  std::vector<host::ToneRecord> tones;
  for (int n = 1; n <= kFrames; ++n) {
    if (n % 82 == 41) tones.push_back({n, 600, 50});
    if (n % 72 == 36) tones.push_back({n, 200, 50});
  }
  return tones;
}

TEST(Soak, TwoHundredThousandFramesStayFlatExactAndRepeatable) {
  int slot_count = 0;
  const std::vector<int> slots = SharedStateSlots(slot_count);
  std::vector<uint64_t> first_hash(slot_count, 0);
  std::vector<int> first_frame(slot_count, 0);
  int pairs_compared = 0;
  std::vector<std::pair<int, int>> differing;
  long warm_peak_kib = 0;

  support::TempFolder folder;
  host::HeadlessHost host;
  host.ScheduleKey(kFrames, host::virtual_key::kEscape);
  host.OnFrame([&](int number, const host::Frame& frame) {
    if (number == kWarmUpFrames) warm_peak_kib = PeakResidentKiB();
    const int slot = slots[number];
    if (slot < 0) return;
    const uint64_t hash = HashFrame(frame);
    if (first_frame[slot] == 0) {
      first_frame[slot] = number;
      first_hash[slot] = hash;
      return;
    }
    ++pairs_compared;
    if (hash != first_hash[slot] && differing.size() < 10)
      differing.emplace_back(first_frame[slot], number);
  });
  dx7::SoftwareFactory factory(host);
  host.SetProgramFolder(folder.path());

  const int status = RunProgram(host, factory);
  const long end_peak_kib = PeakResidentKiB();

  EXPECT_EQ(status, 0);
  EXPECT_EQ(host.frames_presented(), kFrames);
  EXPECT_TRUE(host.errors().empty());
  EXPECT_TRUE(folder.Entries().empty());
  EXPECT_EQ(host.tones(), ExpectedTones());
  EXPECT_EQ(pairs_compared, 6913);
  EXPECT_TRUE(differing.empty()) << "first of the differing pairs: frames " << differing[0].first
                                 << " and " << differing[0].second;
  // Everything the run keeps is made during start-up and its first frames, and the
  // test's own tables are allocated before the run; 1 MiB of slack is allocator noise
  // and still catches a leak of 6 bytes a frame.
  RecordProperty("peak_rss_kib_after_warm_up", std::to_string(warm_peak_kib));
  RecordProperty("peak_rss_kib_at_end", std::to_string(end_peak_kib));
  std::printf("peak resident size: %ld KiB after %d frames, %ld KiB after %d\n", warm_peak_kib,
              kWarmUpFrames, end_peak_kib, kFrames);
  EXPECT_GT(warm_peak_kib, 0);
  EXPECT_LE(end_peak_kib, warm_peak_kib + 1024);
}

}  // namespace
