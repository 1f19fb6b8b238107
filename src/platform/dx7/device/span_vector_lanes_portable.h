// The lanes of the vector kernel on any processor but x86-64: four, in the compiler's
// generic vectors, which WebAssembly's 128-bit vectors carry. Each operation gives what
// the SSE2 one of span_vector_lanes_x86.h gives for every input the kernel makes, so
// that every build draws the same pixels. A few take WebAssembly's own instruction
// where the generic form would cost several; each of those states why it is the same.
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "platform/dx7/device/span_vector_lanes.h"

namespace dx7::device::vector_kernel {
namespace {

template <>
struct Lanes<4> : FourLaneTypes {
  typedef uint16_t FourHalves __attribute__((vector_size(8)));
  typedef uint32_t EightUints __attribute__((vector_size(32)));
  // Eight and then four: on WebAssembly that draws the program's whole frame fastest of
  // eight, four or two (bench/NOTES.md).
  static constexpr int kMostGroupsAddressed = 8;
  // A high multiply of 16-bit lanes is several instructions here: red and green widen
  // by shifts instead (WidenRed in span_vector_kernel.h).
  static constexpr bool kMultiplyHighIsCheap = false;

  // Bit k is set where lane k is negative.
  static int Signs(Int v) {
#if defined(__wasm_simd128__)
    return static_cast<int>(wasm_i32x4_bitmask(v));
#else
    return (v[0] < 0) | (v[1] < 0) << 1 | (v[2] < 0) << 2 | (v[3] < 0) << 3;
#endif
  }

  // Each 32-bit lane as two 16-bit halves: their products summed. The kernel's halves
  // are below 2^15, where signed and unsigned halves are the same.
  static Uint MultiplyAddPairs(Uint a, Uint b) {
#if defined(__wasm_simd128__)
    return Uint(wasm_i32x4_dot_i16x8(v128_t(a), v128_t(b)));
#else
    return (a & 0xFFFFu) * (b & 0xFFFFu) + (a >> 16) * (b >> 16);
#endif
  }

  // The high half of each 16-bit product.
  static Halves MultiplyHigh(Halves a, Halves b) {
#if defined(__wasm_simd128__)
    const v128_t low = wasm_u32x4_extmul_low_u16x8(v128_t(a), v128_t(b));
    const v128_t high = wasm_u32x4_extmul_high_u16x8(v128_t(a), v128_t(b));
    return Halves(wasm_u16x8_narrow_i32x4(wasm_u32x4_shr(low, 16), wasm_u32x4_shr(high, 16)));
#else
    const EightUints product =
        __builtin_convertvector(a, EightUints) * __builtin_convertvector(b, EightUints);
    return __builtin_convertvector(product >> 16, Halves);
#endif
  }

  // Rounded to the nearest, ties to even, where the value fits; what AnyBeyond counts as
  // beyond where it does not. SSE's conversion gives kBeyondInt32 for NaN and values past
  // 32 bits; WebAssembly's conversion is several instructions on the processors it runs
  // on, its fix-ups for NaN and overflow among them. Instead, adding 1.5 x 2^23 rounds a
  // value below 2^22 in magnitude to a whole number in the mantissa's low bits, in the
  // current mode (to nearest, ties to even), and the integer difference of the bits
  // gives it. The sums from 2^23 up to 2^24 are exactly those whose difference lies in
  // [-2^22, 2^22): any other value, NaN among them, gives one outside, which AnyBeyond
  // sends to the scalar loop. The same pixels: texel positions of 2^22 (16384 texels)
  // never come from the program's coordinates.
  static Int Round(Float v) {
#if defined(__wasm_simd128__)
    return Int(Uint(v + 0x1.8p23f) - Uint(Float{} + 0x1.8p23f));
#else
    const Int fits = (v >= -0x1p31f) & (v < 0x1p31f);
    const Int rounded = __builtin_convertvector(RoundToEven(Float(Int(v) & fits)), Int);
    return Select(fits, rounded, Int{} + kBeyondInt32);
#endif
  }

  // Whether x or y is beyond in a lane that passes: outside [-2^22, 2^22) for
  // WebAssembly's rounding above, where either moved up by 2^22 is 2^23 or more as an
  // unsigned number, and so is their OR; kBeyondInt32 otherwise.
  static bool AnyBeyond(Int x, Int y, Int passes) {
#if defined(__wasm_simd128__)
    const Uint either = (Uint(x) + (1u << 22)) | (Uint(y) + (1u << 22));
    return wasm_v128_any_true(v128_t((either >> 23) & Uint(passes)));
#else
    return Any(((x == kBeyondInt32) | (y == kBeyondInt32)) & passes);
#endif
  }

  // Truncated toward zero, for values of 0 up to 2^23: whole numbers from the floor by
  // the same addition (exact there), where WebAssembly's conversion would cost several
  // instructions.
  static Int Truncate(Float v) {
#if defined(__wasm_simd128__)
    const Float whole = Float(wasm_f32x4_floor(v128_t(v)));
    return Int(whole + 0x1p23f) - Int(Float{} + 0x1p23f);
#else
    return __builtin_convertvector(v, Int);
#endif
  }

  // SSE's maximum and minimum: the second operand where the first is NaN, and where the
  // two are equal. WebAssembly's pseudo-maximum and minimum, their operands swapped,
  // are exactly that.
  static Float Max(Float a, Float b) {
#if defined(__wasm_simd128__)
    return Float(wasm_f32x4_pmax(v128_t(b), v128_t(a)));
#else
    return Float(Select(a > b, Int(a), Int(b)));
#endif
  }
  static Float Min(Float a, Float b) {
#if defined(__wasm_simd128__)
    return Float(wasm_f32x4_pmin(v128_t(b), v128_t(a)));
#else
    return Float(Select(a < b, Int(a), Int(b)));
#endif
  }

  // a where the mask's lane is all ones, else b.
  static Int Select(Int mask, Int a, Int b) {
#if defined(__wasm_simd128__)
    return Int(wasm_v128_bitselect(v128_t(a), v128_t(b), v128_t(mask)));
#else
    return (mask & a) | (~mask & b);
#endif
  }

  static void Store(int32_t* out, Int v) { std::memcpy(out, &v, sizeof v); }

  // Whether any lane of a mask of all ones or zeros is set.
  static bool Any(Int mask) {
#if defined(__wasm_simd128__)
    return wasm_v128_any_true(v128_t(mask));
#else
    return Signs(mask) != 0;
#endif
  }

  // The 32 bits at base + index[k] in lane k.
  static Uint LoadPairs(const uint16_t* base, const int32_t* index) {
#if defined(__wasm_simd128__)
    v128_t pairs = wasm_v128_load32_zero(base + index[0]);
    pairs = wasm_v128_load32_lane(base + index[1], pairs, 1);
    pairs = wasm_v128_load32_lane(base + index[2], pairs, 2);
    return Uint(wasm_v128_load32_lane(base + index[3], pairs, 3));
#else
    uint32_t pairs[4];
    for (int k = 0; k < 4; ++k) std::memcpy(&pairs[k], base + index[k], sizeof pairs[k]);
    return Uint{pairs[0], pairs[1], pairs[2], pairs[3]};
#endif
  }

  static Int LoadWidened(const uint16_t* pixels) {
    FourHalves loaded;
    std::memcpy(&loaded, pixels, sizeof loaded);
    return __builtin_convertvector(loaded, Int);
  }

  // Two vectors of lanes of 0..65535 as one of 16-bit lanes, a's then b's: each lane's
  // low half, which for these values is also what a saturating pack gives.
  static Halves Pack(Int a, Int b) {
#if defined(__wasm_simd128__)
    return Halves(wasm_u16x8_narrow_i32x4(v128_t(a), v128_t(b)));
#else
    return __builtin_shufflevector(Halves(a), Halves(b), 0, 2, 4, 6, 8, 10, 12, 14);
#endif
  }
  // The same for masks of all ones or zeros, which signed saturation keeps.
  static Halves PackMasks(Int a, Int b) {
#if defined(__wasm_simd128__)
    return Halves(wasm_i16x8_narrow_i32x4(v128_t(a), v128_t(b)));
#else
    return Pack(a, b);
#endif
  }

  static Int WidenLow(Halves v) {
#if defined(__wasm_simd128__)
    return Int(wasm_u32x4_extend_low_u16x8(v128_t(v)));
#else
    return __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1, 2, 3), Int);
#endif
  }

  static Halves LoadHalves(const uint16_t* pixels) {
    Halves v;
    std::memcpy(&v, pixels, sizeof v);
    return v;
  }
  static void StoreHalves(uint16_t* pixels, Halves v) { std::memcpy(pixels, &v, sizeof v); }

  // Each half stored from its own lane of 64 bits: the compiler's copy of the upper half
  // was a shuffle by a constant, several instructions in the engine.
  static void StoreNarrowed(uint16_t* color, uint16_t* depth, Int colors, Int depths) {
    const Halves packed = Pack(colors, depths);
#if defined(__wasm_simd128__)
    wasm_v128_store64_lane(color, v128_t(packed), 0);
    wasm_v128_store64_lane(depth, v128_t(packed), 1);
#else
    std::memcpy(color, &packed, sizeof packed / 2);
    std::memcpy(depth, reinterpret_cast<const uint16_t*>(&packed) + 4, sizeof packed / 2);
#endif
  }

 private:
  // IEEE's round to nearest, ties to even, of values that fit in 32 bits. Below 2^23 in
  // magnitude, adding and taking away 2^23 rounds to a whole number in the current mode,
  // which is to nearest, ties to even; from 2^23 on every float is whole. The sign is put
  // back afterwards, which the symmetric rounding allows.
  static Float RoundToEven(Float v) {
#if defined(__wasm_simd128__)
    return Float(wasm_f32x4_nearest(v128_t(v)));
#else
    const Int sign = Int(v) & INT32_MIN;
    const Float magnitude = Float(Int(v) & INT32_MAX);
    const Float whole = (magnitude + 0x1p23f) - 0x1p23f;
    return Float(Select(magnitude < 0x1p23f, Int(whole) | sign, Int(v)));
#endif
  }
};

}  // namespace
}  // namespace dx7::device::vector_kernel
