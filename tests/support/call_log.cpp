/*
 * Turns recorded calls and DirectX structures into text, so that a test can compare them as
 * strings and show them when it fails. Floats go through one formatter, which the matrix and
 * vector texts share. The structure texts are built by a small collector that leaves out fields
 * equal to zero, and the surface description nests the texts of its pixel format and caps.
 */
#include "tests/support/call_log.h"

#include <charconv>
#include <sstream>

namespace support {

// Gives, for instance, `Dx.CreateColorRGB(1, 1, 1)`.
std::string Call::Text() const { return object + "." + operation + "(" + arguments + ")"; }

std::string FloatText(float value) {
  char buffer[32];
  // Without a format or precision, `to_chars` writes the shortest text that reads back as the same
  // float, so different finite values never share a text. It adds no terminating zero, hence the
  // string is built from the two pointers.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

std::string MatrixText(const dx7::D3DMATRIX& matrix) {
  std::string text = "{";
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) {
      text += FloatText(matrix.at(row, column));
      // Commas part columns and semicolons part rows, as in `{1, 0, 0, 0; 0, 1, 0, 0; ...}`.
      text += column < 3 ? ", " : (row < 3 ? "; " : "}");
    }
  return text;
}

std::string VectorText(const dx7::D3DVECTOR& vector) {
  std::ostringstream out;
  out << '(' << FloatText(vector.x) << ", " << FloatText(vector.y) << ", " << FloatText(vector.z)
      << ')';
  return out.str();
}

namespace {

// Collects "name=value" for the fields that are not zero.
class FieldText {
 public:
  FieldText& Hex(const char* name, int32_t value) {
    // `std::hex` sticks to the stream; without the reset to `std::dec` a later Decimal field would
    // come out in hex.
    if (value != 0) Add(name) << "0x" << std::hex << static_cast<uint32_t>(value) << std::dec;
    return *this;
  }
  FieldText& Decimal(const char* name, int32_t value) {
    if (value != 0) Add(name) << value;
    return *this;
  }
  FieldText& Nested(const char* name, const std::string& text) {
    // `{}` is what `str()` gives when no field was added, so a nested structure of zeros vanishes
    // like a zero number.
    if (text != "{}") Add(name) << text;
    return *this;
  }
  std::string str() const {
    std::string text(1, '{');
    text += out_.str();
    text += '}';
    return text;
  }

 private:
  // Writes the separator and name and leaves the value to the caller, so call it only when a value
  // follows.
  std::ostringstream& Add(const char* name) {
    if (!first_) out_ << ' ';
    first_ = false;
    out_ << name << '=';
    return out_;
  }
  std::ostringstream out_;
  bool first_ = true;
};

}  // namespace

std::string PixelFormatText(const dx7::DDPIXELFORMAT& format) {
  return FieldText()
      .Decimal("size", format.size)
      .Hex("flags", format.flags)
      .Hex("fourCC", format.fourCC)
      .Decimal("rgbBitCount", format.rgbBitCount)
      .Hex("rBitMask", format.rBitMask)
      .Hex("gBitMask", format.gBitMask)
      .Hex("bBitMask", format.bBitMask)
      .Hex("rgbAlphaBitMask", format.rgbAlphaBitMask)
      .Decimal("zBufferBitDepth", format.zBufferBitDepth)
      .Decimal("stencilBitDepth", format.stencilBitDepth)
      .Hex("zBitMask", format.zBitMask)
      .Hex("stencilBitMask", format.stencilBitMask)
      .str();
}

std::string CapsText(const dx7::DDSCAPS2& caps) {
  return FieldText()
      .Hex("caps", caps.caps)
      .Hex("caps2", caps.caps2)
      .Hex("caps3", caps.caps3)
      .Hex("caps4", caps.caps4)
      .str();
}

// A colour key with both ends zero is left out, just like one that was never set; only `flags` can
// tell the two apart.
std::string DescText(const dx7::DDSURFACEDESC2& desc) {
  const dx7::DDCOLORKEY& key = desc.colorKeySrcBlt;
  return FieldText()
      .Decimal("size", desc.size)
      .Hex("flags", desc.flags)
      .Decimal("height", desc.height)
      .Decimal("width", desc.width)
      .Decimal("pitch", desc.pitch)
      .Decimal("backBufferCount", desc.backBufferCount)
      .Decimal("textureStage", desc.textureStage)
      .Nested("colorKeySrcBlt", FieldText().Hex("low", key.low).Hex("high", key.high).str())
      .Nested("pixelFormat", PixelFormatText(desc.pixelFormat))
      .Nested("caps", CapsText(desc.caps))
      .str();
}

}  // namespace support
