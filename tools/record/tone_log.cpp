/*
 * Builds the whole table in memory, then hands it to WriteWholeFile in one call and returns that
 * call's result; with no tones the text is the header alone.
 */
#include "tools/record/tone_log.h"

#include <cstdint>

#include "platform/host/system/new_file.h"

namespace record {

std::string WriteToneLog(const std::filesystem::path& path,
                         std::span<const host::ToneRecord> tones) {
  std::string text = "frame,hz,ms\n";
  for (const host::ToneRecord& tone : tones)
    text += std::to_string(tone.frame) + ',' + std::to_string(tone.hz) + ',' +
            std::to_string(tone.ms) + '\n';
  return host::WriteWholeFile(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace record
