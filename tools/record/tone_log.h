// The tones as a table: one line per tone, in the order they sounded.
#pragma once

#include <filesystem>
#include <span>
#include <string>

#include "platform/host/headless/headless_host.h"

namespace record {

// Header "frame,hz,ms". Why the file could not be written, or empty; the file appears
// under its name only once whole.
[[nodiscard]] std::string WriteToneLog(const std::filesystem::path& path,
                                       std::span<const host::ToneRecord> tones);

}  // namespace record
