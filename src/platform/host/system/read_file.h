// Reading a whole file by name without trusting what stands at the name: a link is not
// followed, and whatever is not an ordinary file (a folder, a pipe, a device) is refused
// without being waited on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace host {

enum class ReadOutcome { kRead, kNotFound, kLink, kNotAFile, kTooLarge };

// Reads the file at `path` into `bytes`, if it holds at most `max_bytes`. A file that
// shrinks while it is read gives what it still has.
ReadOutcome ReadWholeFile(const std::filesystem::path& path, uintmax_t max_bytes,
                          std::vector<uint8_t>& bytes);

}  // namespace host
