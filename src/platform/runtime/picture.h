// A picture as an image control holds it: the bytes of its JPEG file, unchanged.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace runtime {

class Picture {
 public:
  Picture() = default;
  explicit Picture(std::span<const uint8_t> jpeg_bytes)
      : bytes_(jpeg_bytes.begin(), jpeg_bytes.end()) {}

  std::span<const uint8_t> bytes() const { return bytes_; }
  bool empty() const { return bytes_.empty(); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace runtime
