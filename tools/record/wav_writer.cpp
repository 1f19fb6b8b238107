/*
 * Streams samples from a callback into a new file. WriteWav checks the count, writes a 44-byte
 * header computed from it, then asks the source for consecutive pieces and serializes each one.
 * The header is not revisited, so the count must be final before the first sample is made.
 */
#include "tools/record/wav_writer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/host/system/new_file.h"

namespace record {

namespace {

constexpr uint32_t kChannels = 1;
constexpr uint32_t kBytesPerSample = 2;
// The header's 44 bytes less the first 8, which are the RIFF tag and the size field itself.
constexpr uint32_t kHeaderBytesAfterSize = 36;
// Big enough that the system calls cost nothing beside the samples, small enough to
// stay in the cache.
constexpr size_t kSamplesPerPiece = 32 * 1024;

// RIFF is little-endian whatever the machine is.
void PutLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  // Lowest byte first: 0xAC44 in 4 bytes becomes 44 AC 00 00.
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFF));
}

// The fifth element is the string's terminator, which must stay out of the file.
void PutText(std::vector<uint8_t>& out, const char (&text)[5]) {
  out.insert(out.end(), text, text + 4);
}

std::vector<uint8_t> Header(uint32_t data_bytes, int sample_rate) {
  std::vector<uint8_t> header;
  PutText(header, "RIFF");
  PutLittleEndian(header, kHeaderBytesAfterSize + data_bytes, 4);
  PutText(header, "WAVE");
  PutText(header, "fmt ");
  PutLittleEndian(header, 16, 4);  // size of the format chunk
  PutLittleEndian(header, 1, 2);   // PCM
  PutLittleEndian(header, kChannels, 2);
  PutLittleEndian(header, static_cast<uint32_t>(sample_rate), 4);
  PutLittleEndian(header, static_cast<uint32_t>(sample_rate) * kChannels * kBytesPerSample, 4);
  PutLittleEndian(header, kChannels * kBytesPerSample, 2);
  PutLittleEndian(header, 8 * kBytesPerSample, 2);
  PutText(header, "data");
  PutLittleEndian(header, data_bytes, 4);
  return header;
}

}  // namespace

std::string WriteWav(const std::filesystem::path& path, int64_t sample_count, int sample_rate,
                     const SampleSource& samples) {
  // The RIFF sizes are 32-bit: refuse what they cannot describe.
  constexpr int64_t kMaxSamples =
      (std::numeric_limits<uint32_t>::max() - kHeaderBytesAfterSize) / kBytesPerSample;
  // Tested before the narrowing cast below, so the byte count cannot wrap: 2147483629 samples is
  // the most that passes.
  if (sample_count < 0 || sample_count > kMaxSamples)
    return "too long for a WAV file (4 GB at most)";

  host::NewFile file(path);
  file.Write(Header(static_cast<uint32_t>(sample_count) * kBytesPerSample, sample_rate));
  std::vector<int16_t> piece(kSamplesPerPiece);
  std::vector<uint8_t> bytes;
  bytes.reserve(kSamplesPerPiece * kBytesPerSample);
  // 70000 samples go out as 32768, 32768 and 4464; a failed write ends the loop early.
  for (int64_t first = 0; first < sample_count && file.ok(); first += kSamplesPerPiece) {
    const auto count =
        static_cast<size_t>(std::min<int64_t>(kSamplesPerPiece, sample_count - first));
    samples(first, std::span(piece).first(count));
    bytes.clear();
    for (size_t i = 0; i < count; ++i)
      PutLittleEndian(bytes, static_cast<uint16_t>(piece[i]), kBytesPerSample);
    file.Write(bytes);
  }
  return file.CommitAndKeep();
}

}  // namespace record
