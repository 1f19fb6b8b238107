// One presented frame as a PNG: 8-bit RGB, each 5-6-5 channel widened by bit
// replication, so a frame read back narrows to exactly the pixels that were shown.
#pragma once

#include <filesystem>

#include "platform/host/host.h"

namespace record {

[[nodiscard]] bool WritePng(const std::filesystem::path& path, const host::Frame& frame);

}  // namespace record
