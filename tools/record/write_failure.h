// An output file that could not be written, and why, as the recorder reports it.
#pragma once

#include <filesystem>
#include <string>

namespace record {

struct WriteFailure {
  std::filesystem::path path;
  std::string reason;  // the system's words, "No space left on device"
  bool operator==(const WriteFailure&) const = default;
};

// "cannot write PATH: REASON".
std::string Describe(const WriteFailure& failure);

}  // namespace record
