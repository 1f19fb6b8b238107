/*
 * Reads the peak from getrusage; a failed call or a zero peak gives an empty result.
 */
#include "tools/record/peak_memory.h"

#include <sys/resource.h>

namespace record {

std::optional<uint64_t> PeakMemoryBytes() {
  rusage usage{};
  if (::getrusage(RUSAGE_SELF, &usage) != 0 || usage.ru_maxrss <= 0) return std::nullopt;
  // In kilobytes on Linux.
  return static_cast<uint64_t>(usage.ru_maxrss) * 1024;
}

}  // namespace record
