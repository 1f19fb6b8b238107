#include <windows.h>
// After windows.h, which it builds on.
#include <psapi.h>

#include "tools/record/peak_memory.h"

namespace record {

std::optional<uint64_t> PeakMemoryBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::K32GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters))
    return std::nullopt;
  return static_cast<uint64_t>(counters.PeakWorkingSetSize);
}

}  // namespace record
