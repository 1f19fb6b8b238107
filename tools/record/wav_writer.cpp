#include "tools/record/wav_writer.h"

#include <fstream>
#include <limits>
#include <string>

namespace record {

namespace {

// RIFF is little-endian whatever the machine is.
void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

bool WriteWav(const std::filesystem::path& path, std::span<const int16_t> samples, int sampleRate) {
  constexpr uint32_t kChannels = 1;
  constexpr uint32_t kBytesPerSample = 2;
  constexpr uint32_t kHeaderBytesAfterSize = 36;
  // The RIFF sizes are 32-bit: refuse what they cannot describe.
  if (samples.size() > (std::numeric_limits<uint32_t>::max() - kHeaderBytesAfterSize) / 2)
    return false;
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * kBytesPerSample;

  std::string file = "RIFF";
  PutLittleEndian(file, kHeaderBytesAfterSize + dataBytes, 4);
  file += "WAVEfmt ";
  PutLittleEndian(file, 16, 4);  // size of the format chunk
  PutLittleEndian(file, 1, 2);   // PCM
  PutLittleEndian(file, kChannels, 2);
  PutLittleEndian(file, static_cast<uint32_t>(sampleRate), 4);
  PutLittleEndian(file, static_cast<uint32_t>(sampleRate) * kChannels * kBytesPerSample, 4);
  PutLittleEndian(file, kChannels * kBytesPerSample, 2);
  PutLittleEndian(file, 8 * kBytesPerSample, 2);
  file += "data";
  PutLittleEndian(file, dataBytes, 4);
  file.reserve(file.size() + dataBytes);
  for (int16_t sample : samples) PutLittleEndian(file, static_cast<uint16_t>(sample), 2);

  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(file.data(), static_cast<std::streamsize>(file.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace record
