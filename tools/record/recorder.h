// The program on the headless host, its output written as it goes: the frames asked
// for as PNGs, then the tone log and the sound track. A termination signal ends the
// program after the frame in hand, and the output then covers the frames recorded.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "tools/record/options.h"

namespace record {

struct RecordResult {
  int program_status = 0;
  std::string failure;  // empty when every output file was written
  int frames_recorded = 0;
  // When the first frame was presented, if one was.
  std::optional<std::chrono::steady_clock::time_point> first_frame;
};

// Throws what the recorder itself meets (no thread to write with, no memory); the
// program's own errors it reports itself, in program_status.
RecordResult Record(const Options& options);

}  // namespace record
