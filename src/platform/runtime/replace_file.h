// Writing a file by name without trusting what stands at the name. The bytes go into a
// new file of our own in the same folder, which is then renamed over the name: a
// symbolic link planted there is replaced, not followed, and a reader never sees a
// half-written file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace runtime {

// True when `path` now names a regular file holding exactly `bytes`. On failure
// nothing is left behind and whatever stood at `path` is unchanged.
[[nodiscard]] bool ReplaceFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

}  // namespace runtime
