// The recorder's tone log and sound track over 400 frames: every bounce at its frame,
// and each tone read back from the samples at its place on the timeline.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/measured_tone.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 400;
constexpr int kSampleRate = 48000;
constexpr size_t kSamplesPerFrame = kSampleRate / 60;
constexpr size_t kToneSamples = kSampleRate * 50 / 1000;
constexpr size_t kFadeSamples = kSampleRate * 2 / 1000;

struct Tone {
  int frame, hz;
};

// The bounces of the first 400 frames: across every 82 frames from frame 41, up and
// down every 72 from frame 36, in frame order.
const std::vector<Tone> kExpected{{36, 200},  {41, 600},  {108, 200}, {123, 600},
                                  {180, 200}, {205, 600}, {252, 200}, {287, 600},
                                  {324, 200}, {369, 600}, {396, 200}};

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(RecordedTones, EveryBounceIsLoggedAndSoundsAtItsPlaceOnTheTimeline) {
  const support::TempFolder temp;
  const fs::path& folder = temp.path();
  // A copy of its own: the program writes its scratch pictures beside the binary, and
  // other tests run the recorder at the same time.
  const fs::path recorder = folder / "quavlin-record";
  fs::copy_file(QUAVLIN_RECORD_BINARY, recorder);
  const fs::path out = folder / "out";
  const std::string command = recorder.string() + " --frames " + std::to_string(kFrames) +
                              " --only 1 --out " + out.string();
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;

  std::string log = "frame,hz,ms\n";
  for (const Tone& tone : kExpected)
    log += std::to_string(tone.frame) + "," + std::to_string(tone.hz) + ",50\n";
  EXPECT_EQ(ReadAll(out / "tones.csv"), log);

  const std::string wav = ReadAll(out / "tones.wav");
  ASSERT_GT(wav.size(), 44u);
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  std::memcpy(&channels, wav.data() + 22, 2);
  std::memcpy(&rate, wav.data() + 24, 4);
  std::memcpy(&bits, wav.data() + 34, 2);
  EXPECT_EQ(channels, 1);
  EXPECT_EQ(rate, static_cast<uint32_t>(kSampleRate));
  EXPECT_EQ(bits, 16);
  std::vector<int16_t> samples((wav.size() - 44) / 2);
  std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
  ASSERT_EQ(samples.size(), kFrames * kSamplesPerFrame + kExpected.size() * kToneSamples);

  // Each tone starts where its frame's refresh starts, pushed on by the tones before it,
  // and nothing but silence lies between tones.
  size_t expected_silence_from = 0;
  for (size_t i = 0; i < kExpected.size(); ++i) {
    const size_t start = (kExpected[i].frame - 1) * kSamplesPerFrame + i * kToneSamples;
    const std::span<const int16_t> tone(samples.data() + start, kToneSamples);
    EXPECT_EQ(testing_tone::PeakIn(samples, expected_silence_from, start), 0)
        << "silence before the tone of frame " << kExpected[i].frame;
    EXPECT_NEAR(testing_tone::MeasuredHz(tone, kSampleRate, kFadeSamples), kExpected[i].hz,
                kExpected[i].hz * 0.01)
        << "frame " << kExpected[i].frame;
    EXPECT_GT(testing_tone::PeakIn(tone, kToneSamples - kFadeSamples - 1, kToneSamples - 1), 0)
        << "the tone of frame " << kExpected[i].frame << " lasts its whole 50 ms";
    expected_silence_from = start + kToneSamples;
  }
  EXPECT_EQ(testing_tone::PeakIn(samples, expected_silence_from, samples.size()), 0);
}

}  // namespace
