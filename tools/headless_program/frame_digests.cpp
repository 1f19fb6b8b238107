// The program on the headless host, as the recorder runs it, for comparing builds: the
// native one and the WebAssembly one under node run this same source. It prints every
// frame's digest and the tones, or times the frames.
//
//   quavlin-frame-digests --frames N              "frame N DIGEST" per frame, then
//                                                 "tone FRAME HZ MS" per tone
//   quavlin-frame-digests --frames N --rounds R   the time per frame of each of R runs
//                                                 and their median
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host/system/binary_output.h"
#include "platform/host/system/fresh_folder.h"
#include "tools/headless_program/headless_program.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kUsage = "usage: quavlin-frame-digests --frames N [--rounds R]";

struct Options {
  int frames = 0;
  int rounds = 0;  // 0: digests instead of times
};

bool ParseCount(const char* text, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > 100000) return false;
  out = static_cast<int>(value);
  return true;
}

bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--frames") == 0 && has_value) {
      if (!ParseCount(argv[++i], options.frames)) return false;
    } else if (std::strcmp(argv[i], "--rounds") == 0 && has_value) {
      if (!ParseCount(argv[++i], options.rounds)) return false;
    } else {
      return false;
    }
  }
  return options.frames > 0;
}

// A fresh folder for the program's scratch pictures, removed with them at the end.
class ScratchFolder {
 public:
  ScratchFolder() : path_(host::MakeFreshFolder("quavlin-digests", error_)) {}
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& error() const { return error_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::string error_;
  std::filesystem::path path_;
};

int PrintDigests(const std::filesystem::path& folder, int frames) {
  std::vector<host::ToneRecord> tones;
  const int status = headless_program::RunProgram(
      folder, frames,
      [](int number, const host::Frame& frame) {
        std::printf("frame %d %016" PRIx64 "\n", number, headless_program::FrameDigest(frame));
      },
      &tones);
  for (const host::ToneRecord& tone : tones)
    std::printf("tone %d %d %d\n", tone.frame, tone.hz, tone.ms);
  return status;
}

// As the frame benchmark times it: from the first present to the last, so that start-up
// is left out.
int PrintTimes(const std::filesystem::path& folder, int frames, int rounds) {
  if (frames < 2) {
    std::fprintf(stderr, "quavlin-frame-digests: timing needs at least 2 frames\n");
    return 2;
  }
  std::vector<double> per_frame;
  for (int round = 0; round < rounds; ++round) {
    Clock::time_point first, last;
    const int status = headless_program::RunProgram(
        folder, frames,
        [&](int number, const host::Frame&) { (number == 1 ? first : last) = Clock::now(); });
    if (status != 0) return status;
    per_frame.push_back(std::chrono::duration<double, std::milli>(last - first).count() /
                        (frames - 1));
    std::printf("round %d: %.3f ms per frame\n", round + 1, per_frame.back());
  }
  std::nth_element(per_frame.begin(), per_frame.begin() + per_frame.size() / 2, per_frame.end());
  std::printf("median: %.3f ms per frame\n", per_frame[per_frame.size() / 2]);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "%s\n", kUsage);
    return 2;
  }
  // The digests are compared byte for byte with other builds'.
  host::MakeStandardOutputBinary();
  const ScratchFolder folder;
  if (folder.path().empty()) {
    std::fprintf(stderr, "quavlin-frame-digests: cannot make a scratch folder: %s\n",
                 folder.error().c_str());
    return 1;
  }
  return options.rounds == 0 ? PrintDigests(folder.path(), options.frames)
                             : PrintTimes(folder.path(), options.frames, options.rounds);
}
