// A mono 16-bit PCM WAV file, written a piece at a time: the header gives the sizes
// up front, so memory stays the same however long the sound is. The file appears
// under its name only once whole (host::NewFile).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

namespace record {

// Fills `out` with samples [first, first + out.size()) of the sound.
using SampleSource = std::function<void(int64_t first, std::span<int16_t> out)>;

// Why the file could not be written ("No space left on device"), or empty.
[[nodiscard]] std::string WriteWav(const std::filesystem::path& path, int64_t sample_count,
                                   int sample_rate, const SampleSource& samples);

}  // namespace record
