// The tones as a table: one line per tone, in the order they sounded.
#pragma once

#include <filesystem>
#include <span>

#include "platform/host/headless/headless_host.h"

namespace record {

// Header "frame,hz,ms".
[[nodiscard]] bool WriteToneLog(const std::filesystem::path& path,
                                std::span<const host::ToneRecord> tones);

}  // namespace record
