// The program on the headless host, its output written as it goes: the frames asked
// for as PNGs, then the tone log and the sound track.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "tools/record/options.h"

namespace record {

struct RecordResult {
  int programStatus = 0;
  std::string failure;  // empty when every output file was written
  // When the first frame was presented, if one was.
  std::optional<std::chrono::steady_clock::time_point> firstFrame;
};

RecordResult Record(const Options& options);

}  // namespace record
