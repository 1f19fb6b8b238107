#include "tools/record/peak_memory.h"

#include <fstream>
#include <string>

namespace record {

std::optional<uint64_t> PeakMemoryBytes() {
  // Linux keeps it as "VmHWM:   1234 kB" in the process's status.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("VmHWM:")) continue;
    try {
      return uint64_t{std::stoull(line.substr(6))} * 1024;
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace record
