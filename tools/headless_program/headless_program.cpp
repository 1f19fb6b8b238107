#include "tools/headless_program/headless_program.h"

#include <cstring>

#include "app/run_program.h"
#include "platform/dx7/ddraw/software_factory.h"

namespace headless_program {

int RunProgram(const std::filesystem::path& folder, int frames,
               host::HeadlessHost::FrameObserver on_frame, std::vector<host::ToneRecord>* tones) {
  host::HeadlessHost host;
  host.ScheduleKey(frames, host::virtual_key::kEscape);
  host.OnFrame(std::move(on_frame));
  dx7::SoftwareFactory factory(host);
  host.SetProgramFolder(folder);
  const int status = ::RunProgram(host, factory);
  if (tones != nullptr) *tones = host.tones();
  return status;
}

uint64_t FrameDigest(const host::Frame& frame) {
  // Four pixels per step through a multiply and a rotation: fast enough to digest every
  // frame of a long run, and a pixel's position matters as much as its value.
  uint64_t digest = 0x9E3779B97F4A7C15ull;
  for (int y = 0; y < frame.height; ++y) {
    const uint16_t* row = frame.pixels + y * frame.pitch;
    int x = 0;
    auto mix = [&](uint64_t word) {
      digest = (digest ^ word) * 0x100000001B3ull;
      digest ^= digest >> 29;
    };
    for (; x + 4 <= frame.width; x += 4) {
      uint64_t word;
      std::memcpy(&word, row + x, sizeof word);
      mix(word);
    }
    for (; x < frame.width; ++x) mix(row[x]);
  }
  return digest;
}

}  // namespace headless_program
