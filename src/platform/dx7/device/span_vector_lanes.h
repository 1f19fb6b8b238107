// What the vector kernel (span_vector_kernel.h) needs of N lanes of 32 bits beyond
// what GCC's vector extensions say alike everywhere: spelt out per processor, for SSE2
// and AVX2 in span_vector_lanes_x86.h, for any other in span_vector_lanes_portable.h.
#pragma once

#include <climits>
#include <cstdint>

// Unnamed, so that each including file has its own copy: the same names are compiled
// for SSE2 in one file and for AVX2 in another, and the linker must never take one for
// the other.
namespace dx7::device::vector_kernel {
namespace {

// What the rounding conversion gives for NaN and for values beyond 32 bits. The scalar
// filter converts to 64 bits, so such lanes, and the rare -2^31 itself, go to it.
constexpr int32_t kBeyondInt32 = INT32_MIN;

// Spelt out per width: GCC drops a vector_size that depends on a template argument.
// Besides the operations, each says how many groups of lanes the kernel addresses at
// once at most (kMostGroupsAddressed), as measured where it runs.
template <int N>
struct Lanes;

// The types of four lanes, as every processor's Lanes<4> names them.
struct FourLaneTypes {
  typedef float Float __attribute__((vector_size(16)));
  typedef int32_t Int __attribute__((vector_size(16)));
  typedef uint32_t Uint __attribute__((vector_size(16)));
  typedef uint16_t Halves __attribute__((vector_size(16)));
};

}  // namespace
}  // namespace dx7::device::vector_kernel
