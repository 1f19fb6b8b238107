// One call that the program made on the recording platform: which object, which
// operation, the arguments as text, copies of the records it passed, and the status it got.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/dx7/records.h"
#include "platform/dx7/status.h"

namespace support {

// The vertices a DrawPrimitive read, and where it read them from.
struct VertexRun {
  const void* address = nullptr;
  std::vector<dx7::D3DLVERTEX> vertices;
};

using Record = std::variant<dx7::D3DMATRIX, dx7::D3DVECTOR, dx7::DDSURFACEDESC2, dx7::DDSCAPS2,
                            dx7::DDCOLORKEY, dx7::RECT, std::vector<dx7::D3DRECT>, VertexRun>;

struct Call {
  std::string object;     // "Dx", "DDraw", "D3D", "Device", "Primary", "back.jpg", ...
  std::string operation;  // "SetDisplayMode"; "Released" when the object went away
  std::string arguments;  // "800, 600, 16, 0, 0"
  std::vector<Record> records;
  dx7::Status result = dx7::Status::Ok;

  // "DDraw.SetDisplayMode(800, 600, 16, 0, 0)"
  std::string Text() const;

  // The `nth` record of type T that the call passed; throws when there is none.
  template <class T>
  const T& Get(size_t nth = 0) const {
    for (const Record& record : records)
      if (const T* value = std::get_if<T>(&record); value && nth-- == 0) return *value;
    throw std::out_of_range("the call passed no such record: " + Text());
  }
};

// Records made only of 32-bit fields compare bit for bit (so -0 differs from 0).
template <class T>
bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T>);
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Shortest text that reads back as the same float ("1.5707964", "-30", "0.5").
std::string FloatText(float value);
std::string MatrixText(const dx7::D3DMATRIX& matrix);
std::string VectorText(const dx7::D3DVECTOR& vector);
// The fields that are not zero, flags and capabilities in hexadecimal:
// "{flags=0x21 backBufferCount=1 caps=0x2218}".
std::string DescText(const dx7::DDSURFACEDESC2& desc);
std::string PixelFormatText(const dx7::DDPIXELFORMAT& format);
std::string CapsText(const dx7::DDSCAPS2& caps);

}  // namespace support
