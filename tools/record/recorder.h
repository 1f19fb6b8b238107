// The program on the headless host, its output written as it goes: the frames asked
// for as PNGs, then the tone log and the sound track.
#pragma once

#include <string>

#include "tools/record/options.h"

namespace record {

struct RecordResult {
  int programStatus = 0;
  std::string failure;  // empty when every output file was written
};

RecordResult Record(const Options& options);

}  // namespace record
