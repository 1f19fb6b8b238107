#include "tools/record/tone_log.h"

#include <fstream>

namespace record {

bool WriteToneLog(const std::filesystem::path& path, std::span<const host::ToneRecord> tones) {
  std::ofstream out(path, std::ios::trunc);
  out << "frame,hz,ms\n";
  for (const host::ToneRecord& tone : tones)
    out << tone.frame << ',' << tone.hz << ',' << tone.ms << '\n';
  out.close();
  return static_cast<bool>(out);
}

}  // namespace record
