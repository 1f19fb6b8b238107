// One presented frame as a PNG: 8-bit RGB, each 5-6-5 channel widened by bit
// replication, so a frame read back narrows to exactly the pixels that were shown.
// The file appears under its name only once whole (host::NewFile).
#pragma once

#include <filesystem>
#include <string>

#include "platform/host/host.h"

namespace record {

// Why the file could not be written ("No space left on device"), or empty.
[[nodiscard]] std::string WritePng(const std::filesystem::path& path, const host::Frame& frame);

}  // namespace record
