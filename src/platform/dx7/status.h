// Every platform operation returns one of these. 0 is success; each failure has its
// own negative code and a one-line description, both from the table below.
#pragma once

#include <cstdint>
#include <string_view>

namespace dx7 {

// X(name, code, description)
#define DX7_STATUS_TABLE(X)                                                                 \
  X(Ok, 0, "success")                                                                       \
  X(InvalidParams, -1, "an argument is out of range")                                       \
  X(InvalidObject, -2, "the object is missing or was not made by this platform")            \
  X(InvalidRect, -3, "a rectangle is empty, inverted or outside its surface")               \
  X(InvalidCaps, -4, "the surface lacks the capabilities that the call needs")              \
  X(WrongCooperativeLevel, -5, "the display needs exclusive full-screen use for this call") \
  X(UnsupportedMode, -6, "the display mode is not supported")                               \
  X(NoDisplay, -7, "no display is available")                                               \
  X(NotFound, -8, "no attached surface has those capabilities")                             \
  X(AlreadyAttached, -9, "the surface is already attached")                                 \
  X(NoZBuffer, -10, "the render target has no depth buffer attached")                       \
  X(UnsupportedFormat, -11, "the pixel format is not supported")                            \
  X(UnknownDevice, -12, "no device has that identifier")                                    \
  X(IndexOutOfRange, -13, "the index is outside the list")                                  \
  X(NotInScene, -14, "the call needs a scene begun with BeginScene")                        \
  X(AlreadyInScene, -15, "a scene is already begun")                                        \
  X(UnsupportedState, -16, "the device does not implement that state or value")             \
  X(UnsupportedPrimitive, -17, "the primitive type is not supported")                       \
  X(UnsupportedVertexFormat, -18, "the vertex format is not supported")                     \
  X(FileNotFound, -19, "the picture file cannot be opened")                                 \
  X(NotAPicture, -20, "the file is not a baseline JPEG picture")                            \
  X(CorruptPicture, -21, "the picture file is truncated or corrupt")                        \
  X(PictureTooLarge, -22, "the picture's dimensions are too large")                         \
  X(OutOfMemory, -23, "not enough memory for the surface")                                  \
  X(SurfaceLost, -24, "the display behind this surface has been given back")                \
  X(WasStillDrawing, -25, "the surface is busy")                                            \
  X(LinkNotFollowed, -26, "the picture file is a symbolic link, which is not followed")

// A function that returns a Status by value draws a compiler warning when its result is dropped,
// since nodiscard sits on the type itself. The fixed int32_t base lets a Status hold any 32-bit
// number, including ones with no row in the table, which is why both lookups below end in a
// fallback.
enum class [[nodiscard]] Status : int32_t {
// The text column is dropped here: the NotFound row becomes "NotFound = -8,". Codes are explicit,
// so moving a row changes no value. Two rows with one code would pass in the enum but stop the
// build in the switches below, as duplicate case labels.
#define DX7_STATUS_ENUM(name, code, text) name = code,
  DX7_STATUS_TABLE(DX7_STATUS_ENUM)
#undef DX7_STATUS_ENUM
};

// A scoped enum does not convert to bool, so callers test through this pair. A number outside the
// table counts as a failure, even a positive one.
constexpr bool Succeeded(Status status) { return status == Status::Ok; }
constexpr bool Failed(Status status) { return status != Status::Ok; }

// The view points at a string literal, so it stays valid for the whole run and nobody frees it.
constexpr std::string_view StatusName(Status status) {
  switch (status) {
// #name turns the enumerator into its spelling: the NotFound row yields a case that returns
// "NotFound". A new row in the table gets its case here without another edit.
#define DX7_STATUS_NAME(name, code, text) \
  case Status::name:                      \
    return #name;
    DX7_STATUS_TABLE(DX7_STATUS_NAME)
#undef DX7_STATUS_NAME
  }
  // Reached by a value cast from an integer with no row, such as -27.
  return "Unknown";
}

// Works as StatusName does but returns the third column: code -8 gives "no attached surface has
// those capabilities". That column has to stay a string literal, or the returned view could
// outlive its text.
constexpr std::string_view StatusDescription(Status status) {
  switch (status) {
#define DX7_STATUS_TEXT(name, code, text) \
  case Status::name:                      \
    return text;
    DX7_STATUS_TABLE(DX7_STATUS_TEXT)
#undef DX7_STATUS_TEXT
  }
  return "unknown failure";
}

}  // namespace dx7
