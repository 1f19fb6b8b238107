// The tone player on SDL's "disk" audio driver (the device's samples written to a file,
// at about the pace a sound card takes them), a FIFO in that file's place for a device
// that stops taking samples, and a driver name that does not exist for a machine
// without sound.
#include "platform/host/sdl/audio/sdl_tone_player.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/tone.h"
#include "scoped_env.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

std::filesystem::path TempPath(const std::string& name) {
  return std::filesystem::path(testing::TempDir()) / ("quavlin_sdl_tone_player_test_" + name);
}

Milliseconds Took(Clock::time_point start) { return Clock::now() - start; }

// A child's bounds: each that fails is said with its figure, and the child ends with 1.
class Bounds {
 public:
  void Check(bool held, const std::string& what, double ms) {
    if (!held) std::fprintf(stderr, "%s: %.1f ms\n", what.c_str(), ms);
    held_ = held_ && held;
  }
  [[noreturn]] void Exit() const { std::exit(held_ ? 0 : 1); }

 private:
  bool held_ = true;
};

// In a process of its own: a device this slow does not close within the close's
// deadline, and is left open for the rest of the process.
[[noreturn]] void TimeEachTone(const char* driver) {
  alarm(20);
  const std::filesystem::path file = TempPath("timing.raw");
  ScopedEnv disk_file("SDL_DISKAUDIOFILE", file.c_str());
  // The device takes a buffer only every 250 ms, so a player that waits for the device
  // to take or play its samples is late by a large part of that on most calls. The
  // median of five calls stands for each duration, and 30 ms is left for a loaded
  // machine (a sanitizer build beside browsers, say) to wake the caller late: well
  // below the fault, and far above the scheduling noise that failed a 2 ms bound.
  ScopedEnv slow_device("SDL_DISKAUDIODELAY", "250");
  constexpr int kCalls = 5;
  constexpr double kLateMs = 30.0;
  ScopedEnv audio("SDL_AUDIODRIVER", driver);
  Bounds bounds;
  {
    SdlTonePlayer player;
    // The first call opens the device, and is timed like the others.
    for (const int ms : {50, 2, 10, 120}) {
      std::vector<double> took;
      for (int call = 0; call < kCalls; ++call) {
        const Clock::time_point start = Clock::now();
        player.Play(600, ms);
        took.push_back(Took(start).count());
      }
      std::sort(took.begin(), took.end());
      const std::string tone = std::to_string(ms) + " ms tone";
      bounds.Check(took.front() >= ms, tone + " returned early", took.front());
      bounds.Check(took[kCalls / 2] <= ms + kLateMs, tone + ", median late", took[kCalls / 2]);
    }
  }
  std::filesystem::remove(file);
  bounds.Exit();
}

TEST(SdlTonePlayerDeathTest, EachToneReturnsItsLengthAfterTheCall) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* driver : {"disk", "no-such-audio-driver"})
    EXPECT_EXIT(TimeEachTone(driver), testing::ExitedWithCode(0), "") << driver;
}

TEST(SdlTonePlayer, ConsecutiveTonesReachTheDeviceWholeAndInOrder) {
  const std::filesystem::path file = TempPath("tones.raw");
  ScopedEnv audio("SDL_AUDIODRIVER", "disk");
  ScopedEnv disk_file("SDL_DISKAUDIOFILE", file.c_str());
  {
    SdlTonePlayer player;
    player.Play(600, 50);
    player.Play(200, 50);
    // Each call has returned before its tone has left the device's buffer: the close
    // lets the last one play out before it finishes the file.
    player.Close();
    EXPECT_FALSE(SdlTonePlayer::SoundSystemAbandoned());
  }

  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(file);
  std::vector<int16_t> played(bytes.size() / sizeof(int16_t));
  std::copy_n(bytes.data(), played.size() * sizeof(int16_t),
              reinterpret_cast<char*>(played.data()));

  const std::vector<int16_t> first = SynthesizeTone(600, 50, 48000);
  const std::vector<int16_t> second = SynthesizeTone(200, 50, 48000);
  const auto first_at = std::search(played.begin(), played.end(), first.begin(), first.end());
  ASSERT_NE(first_at, played.end()) << "600 Hz tone not played whole";
  // Queued behind the first, the second follows it: at once, or after the silence the
  // device plays when a buffer's worth is more than the queue still held.
  const auto after_first = first_at + static_cast<std::ptrdiff_t>(first.size());
  EXPECT_NE(std::search(after_first, played.end(), second.begin(), second.end()), played.end())
      << "200 Hz tone not played whole after the first";
}

// What a stalled device costs the program, measured in a process of its own: a device
// left open there is left open for the rest of that process, and the process must still
// end. Exits 0 when every bound held, 1 with the figures otherwise.
[[noreturn]] void StallAndClose(const std::filesystem::path& fifo, bool reader) {
  // A process that hangs at its exit fails here rather than holding the suite.
  alarm(20);
  ScopedEnv audio("SDL_AUDIODRIVER", "disk");
  ScopedEnv disk_file("SDL_DISKAUDIOFILE", fifo.c_str());
  // With a reader that never reads, the driver's writes stop once the pipe is full;
  // with none, opening the FIFO for writing waits for a reader that never comes.
  const int read_end = reader ? open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
  Bounds bounds;
  SdlTonePlayer player;
  const Clock::time_point first = Clock::now();
  player.Play(600, 50);
  // Generous: a loaded machine's scheduling, far below the hang this guards against.
  constexpr double kSlackMs = 50;
  bounds.Check(Took(first).count() <= 50 + kSlackMs, "the first tone took", Took(first).count());
  if (reader) {
    const int capacity = fcntl(read_end, F_GETPIPE_SZ);
    int held = 0;
    const Clock::time_point wait = Clock::now();
    while (ioctl(read_end, FIONREAD, &held) == 0 && held < capacity && Took(wait).count() < 10e3)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bounds.Check(held >= capacity, "the pipe never filled", Took(wait).count());
    const Clock::time_point stalled = Clock::now();
    player.Play(200, 50);
    bounds.Check(Took(stalled).count() <= 50 + kSlackMs, "a tone on the stalled device took",
                 Took(stalled).count());
  }
  const Clock::time_point close = Clock::now();
  player.Close();
  // The promise: the longest tone's length plus 100 ms.
  bounds.Check(Took(close).count() <= 50 + 100 + kSlackMs, "the close took", Took(close).count());
  bounds.Check(SdlTonePlayer::SoundSystemAbandoned(), "the device was not left open", 0);
  bounds.Exit();
}

TEST(SdlTonePlayerDeathTest, ADeviceThatStallsCostsATonesLengthAndTheProcessStillEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path fifo = TempPath("stalled.fifo");
  for (const bool reader : {true, false}) {
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EXIT(StallAndClose(fifo, reader), testing::ExitedWithCode(0), "")
        << (reader ? "a reader that never reads" : "no reader at all");
  }
  std::filesystem::remove(fifo);
}

}  // namespace
}  // namespace host
