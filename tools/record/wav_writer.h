// A mono 16-bit PCM WAV file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace record {

[[nodiscard]] bool WriteWav(const std::filesystem::path& path, std::span<const int16_t> samples,
                            int sampleRate);

}  // namespace record
