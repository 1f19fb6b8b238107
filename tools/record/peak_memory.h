// The most memory this process has held at once (its resident high-water mark).
#pragma once

#include <cstdint>
#include <optional>

namespace record {

// Empty where the system does not say.
std::optional<uint64_t> PeakMemoryBytes();

}  // namespace record
