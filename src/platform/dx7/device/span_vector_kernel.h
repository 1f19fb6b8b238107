// The body of the vector kernels of span_vector.h, for N lanes of 32 bits; included by
// the files that compile a kernel only. GCC's vector extensions let one text serve every
// width and processor; the few operations they cannot say alike are spelt out per
// processor and width in the lanes headers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/dx7/device/formats.h"
#include "platform/dx7/device/span_vector.h"
#include "platform/dx7/processor.h"
#include "platform/pixels/rgb565.h"
#if QUAVLIN_X86_64
#include "platform/dx7/device/span_vector_lanes_x86.h"
#else
#include "platform/dx7/device/span_vector_lanes_portable.h"
#endif

namespace dx7::device::vector_kernel {
namespace {

// floor(n / 255) by a multiply and a shift, for the n the narrowing below produces.
constexpr uint32_t kDivide255 = 0x8081u;
constexpr bool DividesBy255Exactly() {
  for (uint32_t n = 0; n < (1u << 16); ++n)
    if ((n * kDivide255) >> 23 != n / 255u) return false;
  return true;
}
static_assert(DividesBy255Exactly());

// Bit replication widens a channel c of `bits` bits to 8 as c << (8 - bits) |
// c >> (2 bits - 8), which is floor(c (2^bits + 1) / 2^(2 bits - 8)): a product. Red
// and green are taken where they lie in the texel, as c 2^shift, so one high multiply
// by this factor both moves and widens them; blue, at bit 0, takes a low multiply by
// 2^5 + 1 and a shift by 2.
constexpr uint32_t Replicated(uint32_t c, int bits) {
  return (c << (8 - bits)) | (c >> (2 * bits - 8));
}
constexpr uint16_t WideningFactor(int shift, int bits) {
  return static_cast<uint16_t>(((1u << bits) + 1) << (24 - 2 * bits - shift));
}
constexpr bool WidensExactly(int shift, int bits) {
  for (uint32_t c = 0; c < (1u << bits); ++c) {
    const uint32_t widened = shift == 0 ? (c * ((1u << bits) + 1)) >> (2 * bits - 8)
                                        : ((c << shift) * WideningFactor(shift, bits)) >> 16;
    if (widened != Replicated(c, bits)) return false;
  }
  return true;
}
static_assert(WidensExactly(11, 5) && WidensExactly(5, 6) && WidensExactly(0, 5));

// Under white, a filtered channel v of 0..65280 (8.8 fixed point) narrows to
// NarrowProduct(v 2^16), which is one high multiply, an add and a shift in a 16-bit
// lane: found by search, and proven here for every v.
struct WhiteNarrowing {
  uint16_t factor, round;
  int shift;
};
constexpr WhiteNarrowing kWhite5{63737, 1024, 11}, kWhite6{64765, 512, 10};
template <uint64_t kLevels>
constexpr bool NarrowsWhiteExactly(WhiteNarrowing n) {
  for (uint32_t v = 0; v <= kWhiteTexel; ++v) {
    const uint32_t high = (v * n.factor) >> 16;
    if (high + n.round > 0xFFFF) return false;
    if ((high + n.round) >> n.shift != NarrowProduct<kLevels>(v << kModulationBits)) return false;
  }
  return true;
}
static_assert(NarrowsWhiteExactly<31>(kWhite5) && NarrowsWhiteExactly<63>(kWhite6));

// The values every group uses, as whole vectors: the triangle's, with the start values
// of the row at hand, and the constants, the same for every triangle.
template <int N>
struct SpanValues {
  using L = Lanes<N>;
  typename L::Float depth_start, w_start, u_start, v_start;  // of the row at hand
  typename L::Float depth_step, w_step, u_step, v_step, scale_x, scale_y;
  typename L::Int mask_x, mask_y, within_x, within_y, tile_pitch, tile_size;
};

template <int N>
struct Constants {
  using L = Lanes<N>;
  typename L::Float half, depth_top, one, centre;  // 0.5, 65535, 1, half a texel
  typename L::Int lane;                            // each lane's index
  typename L::Float lane_offset;                   // the same, as floats
  typename L::Int fraction;
  typename L::Uint weight_one;
  typename L::Halves red_bits, red_factor, green_bits, green_factor, blue_bits, blue_factor;
  typename L::Halves round5, round6, red_out, green_out;
};

template <typename Vector, typename Scalar>
Vector Splat(Scalar value) {
  return Vector{} + value;
}

// 0, 1, ..., N - 1, made as one constant: built lane by lane in a loop, the vector went
// through memory in WebAssembly at every group.
template <int N>
typename Lanes<N>::Int LaneIndices() {
  return [&]<int... i>(std::integer_sequence<int, i...>) {
    return typename Lanes<N>::Int{i...};
  }(std::make_integer_sequence<int, N>{});
}

template <int N>
void SetTriangleValues(const VectorTriangle& t, SpanValues<N>& v) {
  using L = Lanes<N>;
  using Float = typename L::Float;
  using Int = typename L::Int;
  v.depth_step = Splat<Float>(t.depth_step);
  v.w_step = Splat<Float>(t.w_step);
  v.u_step = Splat<Float>(t.u_step);
  v.v_step = Splat<Float>(t.v_step);
  v.scale_x = Splat<Float>(t.scale_x);
  v.scale_y = Splat<Float>(t.scale_y);
  v.mask_x = Splat<Int>(t.mask_x);
  v.mask_y = Splat<Int>(t.mask_y);
  v.within_x = Splat<Int>((1 << t.tiled.shift_x) - 1);
  v.within_y = Splat<Int>((1 << t.tiled.shift_y) - 1);
  v.tile_pitch = Splat<Int>(t.tiled.tile_pitch);
  v.tile_size = Splat<Int>(t.tiled.tile_size);
}

template <int N>
const SpanValues<N>& SetRowValues(const VectorRow& r, SpanValues<N>& v) {
  using Float = typename Lanes<N>::Float;
  v.depth_start = Splat<Float>(r.depth_start);
  v.w_start = Splat<Float>(r.w_start);
  v.u_start = Splat<Float>(r.u_start);
  v.v_start = Splat<Float>(r.v_start);
  return v;
}

template <int N>
const Constants<N>& TheConstants() {
  using L = Lanes<N>;
  using Float = typename L::Float;
  using Int = typename L::Int;
  using Uint = typename L::Uint;
  using Halves = typename L::Halves;
  static const Constants<N> constants = {
      Splat<Float>(0.5f),
      Splat<Float>(65535.0f),
      Splat<Float>(1.0f),
      Splat<Float>(128.0f),
      LaneIndices<N>(),
      __builtin_convertvector(LaneIndices<N>(), Float),
      Splat<Int>(255),
      Splat<Uint>(256u),
      Splat<Halves>(uint16_t{31 << 11}),
      Splat<Halves>(WideningFactor(11, 5)),
      Splat<Halves>(uint16_t{63 << 5}),
      Splat<Halves>(WideningFactor(5, 6)),
      Splat<Halves>(uint16_t{31}),
      Splat<Halves>(uint16_t{33}),
      Splat<Halves>(kWhite5.round),
      Splat<Halves>(kWhite6.round),
      Splat<Halves>(uint16_t{31 << 11}),
      Splat<Halves>(uint16_t{63 << 5}),
  };
  return constants;
}

// NarrowProduct of formats.h for a product P = texel x modulation below 2^32, in 32-bit
// lanes: with P = 256 a + b, floor((P L + 255 x 2^23) / 2^24) is
// floor((a L + floor(b L / 256) + 255 x 2^15) / 2^16), below 2^31.
template <int N, uint32_t kLevels>
typename Lanes<N>::Uint Narrow(typename Lanes<N>::Uint texel, uint32_t modulation) {
  const auto product = texel * modulation;
  const auto high = (product >> 8) * kLevels;
  const auto low = ((product & 255u) * kLevels) >> 8;
  const auto scaled = (high + low + (255u << 15)) >> 16;
  return (scaled * kDivide255) >> 23;
}

// The high halves of the products of two vectors' lanes (each below 2^16, so that the
// product fits in 32 bits) with `factor`, as one vector of 16-bit lanes, a's then b's:
// packed first and multiplied once where a high multiply of 16-bit lanes is one
// instruction, multiplied in the 32-bit lanes first where it is not.
template <int N>
typename Lanes<N>::Halves HighProducts(typename Lanes<N>::Uint a, typename Lanes<N>::Uint b,
                                       uint16_t factor) {
  using L = Lanes<N>;
  using Int = typename L::Int;
  if constexpr (L::kMultiplyHighIsCheap)
    return L::MultiplyHigh(L::Pack(Int(a), Int(b)), Splat<typename L::Halves>(factor));
  else
    return L::Pack(Int((a * uint32_t{factor}) >> 16), Int((b * uint32_t{factor}) >> 16));
}

// White narrowing of the three filtered channels of two groups (the same twice for one)
// into 16-bit lanes, as proven above, each channel shifted and masked to its place in
// the 5-6-5 pixel.
template <int N>
typename Lanes<N>::Halves NarrowWhite(const typename Lanes<N>::Uint* r,
                                      const typename Lanes<N>::Uint* g,
                                      const typename Lanes<N>::Uint* b, const Constants<N>& k) {
  static_assert(kWhite5.shift == 11 && kWhite6.shift == 10);
  return ((HighProducts<N>(r[0], r[1], kWhite5.factor) + k.round5) & k.red_out) |
         (((HighProducts<N>(g[0], g[1], kWhite6.factor) + k.round6) >> 5) & k.green_out) |
         ((HighProducts<N>(b[0], b[1], kWhite5.factor) + k.round5) >> 11);
}

// What the first pass leaves for the second, per group: where its texels are, its
// filter weights and its depth test.
template <int N>
struct Addressed {
  alignas(32) int32_t top_left[N];
  typename Lanes<N>::Uint wx_pairs;
  typename Lanes<N>::Int wy1, passes, depth;
};

// Depth tests, perspective divides and texel addresses of the M groups from x, each
// step taken for all of them before the next (ShadeRow says why). drawn[j] is false
// where no lane of group j is left for the second pass: all failed the depth test, or
// the group went to the scalar loop.
template <int N, int M>
void Address(const VectorTriangle& t, const VectorRow& r, const SpanValues<N>& values,
             const Constants<N>& k, int32_t x, Addressed<N>* out, bool* drawn) {
  using L = Lanes<N>;
  using Float = typename L::Float;
  using Int = typename L::Int;
  Float offset[M];
  Int depth[M], stored[M], passes[M], position_x[M], position_y[M];
  for (int j = 0; j < M; ++j) offset[j] = static_cast<float>(x + j * N - r.x_begin) + k.lane_offset;

  // QuantizeDepth: NaN and values below one half give 0, the top is held at 65535. The
  // maximum takes its second operand when the first is NaN.
  for (int j = 0; j < M; ++j) {
    const Float rounded = (values.depth_start + values.depth_step * offset[j]) + k.half;
    depth[j] = L::Truncate(L::Min(L::Max(rounded, Float{}), k.depth_top));
  }
  for (int j = 0; j < M; ++j) {
    const int32_t count = r.x_end - (x + j * N);
    stored[j] = L::LoadWidened(r.depth_row + x + j * N);
    passes[j] = depth[j] <= stored[j];
    // Only a group addressed alone can be the row's partial last (ShadeRow).
    if (M == 1 && count < N) passes[j] &= k.lane < count;
  }

  for (int j = 0; j < M; ++j) {
    const Float w = k.one / (values.w_start + values.w_step * offset[j]);
    const Float tu = (values.u_start + values.u_step * offset[j]) * w;
    const Float tv = (values.v_start + values.v_step * offset[j]) * w;
    // Rounded to the nearest, ties to even, as the scalar conversion does.
    position_x[j] = L::Round(tu * values.scale_x - k.centre);
    position_y[j] = L::Round(tv * values.scale_y - k.centre);
  }
  for (int j = 0; j < M; ++j) {
    out[j].passes = passes[j];
    out[j].depth = L::Select(passes[j], depth[j], stored[j]);
    const auto wx1 = typename L::Uint(position_x[j] & k.fraction);
    out[j].wx_pairs = (k.weight_one - wx1) | wx1 << 16;
    out[j].wy1 = position_y[j] & k.fraction;
    // Lanes that are not drawn may hold any position; masked, it still names a texel.
    const Int column = (position_x[j] >> 8) & values.mask_x;
    const Int row = (position_y[j] >> 8) & values.mask_y;
    // Its place in the tiled copy (memory/tiled_layout.h), whose tiles keep the right
    // neighbour and the texel below beside every texel.
    const Int tile =
        ((row >> t.tiled.shift_y) << t.tiled.tiles_across_shift) + (column >> t.tiled.shift_x);
    L::Store(out[j].top_left, tile * values.tile_size +
                                  (row & values.within_y) * values.tile_pitch +
                                  (column & values.within_x));
  }
  for (int j = 0; j < M; ++j) {
    drawn[j] = L::Any(passes[j]);
    if (drawn[j] && L::AnyBeyond(position_x[j], position_y[j], passes[j])) [[unlikely]] {
      const int32_t group_x = x + j * N;
      t.shade_scalar(t.scalar_context, r, group_x, std::min(r.x_end, group_x + N));
      drawn[j] = false;
    }
  }
}

// The three channels of M groups, filtered, in 8.8 fixed point.
template <int N, int M>
struct Filtered {
  typename Lanes<N>::Uint r[M], g[M], b[M];
};

// Texel loads and filter of M addressed groups side by side, each step taken for all of
// them before the next. Their addresses were written by the first pass, long before, so
// the loads wait for nothing but the cache.
template <int N, int M>
Filtered<N, M> Filter(const VectorTriangle& t, const Constants<N>& k, const Addressed<N>* in) {
  using L = Lanes<N>;
  using Int = typename L::Int;
  using Uint = typename L::Uint;
  using Halves = typename L::Halves;
  // Each lane's four texels as two 32-bit lanes of pairs: the top row's texel and its
  // right neighbour, and the same in the row below, which the tiles keep side by side.
  Uint top[M], bottom[M];
  for (int j = 0; j < M; ++j) {
    top[j] = L::LoadPairs(t.tiled.texels, in[j].top_left);
    bottom[j] = L::LoadPairs(t.tiled.texels + t.tiled.tile_pitch, in[j].top_left);
  }
  // One channel filtered as the scalar filter does, exactly: across by a multiply-add
  // of each half with its weight, then down, where (u (256 - f) + l f) / 256 floored
  // is u + floor((l - u) f / 256).
  auto filter = [&](auto widen, Uint* sums) {
    Int upper[M], lower[M];
    for (int j = 0; j < M; ++j)
      upper[j] = Int(L::MultiplyAddPairs(Uint(widen(Halves(top[j]))), in[j].wx_pairs));
    for (int j = 0; j < M; ++j)
      lower[j] = Int(L::MultiplyAddPairs(Uint(widen(Halves(bottom[j]))), in[j].wx_pairs));
    for (int j = 0; j < M; ++j)
      sums[j] = Uint(upper[j] + (((lower[j] - upper[j]) * in[j].wy1) >> 8));
  };
  Filtered<N, M> out;
  if constexpr (L::kMultiplyHighIsCheap) {
    filter([&](Halves t) { return L::MultiplyHigh(t & k.red_bits, k.red_factor); }, out.r);
    filter([&](Halves t) { return L::MultiplyHigh(t & k.green_bits, k.green_factor); }, out.g);
  } else {
    // Widened in place by shifts (pixels/rgb565.h).
    filter([&](Halves t) { return pixels::Red8InPlace(t); }, out.r);
    filter([&](Halves t) { return pixels::Green8InPlace(t); }, out.g);
  }
  filter([&](Halves t) { return ((t & k.blue_bits) * k.blue_factor) >> 2; }, out.b);
  return out;
}

// Group j of f modulated by a colour other than white, as a 5-6-5 pixel per lane.
template <int N, int M>
typename Lanes<N>::Int Modulated(const VectorTriangle& t, const Filtered<N, M>& f, int j) {
  return typename Lanes<N>::Int(Narrow<N, 31>(f.r[j], t.modulation[0]) << 11 |
                                Narrow<N, 63>(f.g[j], t.modulation[1]) << 5 |
                                Narrow<N, 31>(f.b[j], t.modulation[2]));
}

// Lanes that do not draw, past the span's end among them, store back the colour and
// depth they loaded, here and in FinishPair, as memory/surface_memory.h allows.
template <int N>
void StoreGroup(const VectorRow& r, int32_t x, const Addressed<N>& in,
                typename Lanes<N>::Int color565) {
  using L = Lanes<N>;
  const typename L::Int old_color = L::LoadWidened(r.color_row + x);
  L::StoreNarrowed(r.color_row + x, r.depth_row + x, L::Select(in.passes, color565, old_color),
                   in.depth);
}

// One addressed group: filter, modulation and the stores.
template <int N>
void Finish(const VectorTriangle& t, const VectorRow& r, const Constants<N>& k, int32_t x,
            const Addressed<N>& in) {
  using L = Lanes<N>;
  const Filtered<N, 1> f = Filter<N, 1>(t, k, &in);
  if (!t.white) {
    StoreGroup<N>(r, x, in, Modulated<N, 1>(t, f, 0));
    return;
  }
  const typename L::Uint red[2] = {f.r[0], f.r[0]}, green[2] = {f.g[0], f.g[0]},
                         blue[2] = {f.b[0], f.b[0]};
  StoreGroup<N>(r, x, in, L::WidenLow(NarrowWhite<N>(red, green, blue, k)));
}

// Two neighbouring addressed groups; under white, both are narrowed at once in 16-bit
// lanes and stored as one run.
template <int N>
void FinishPair(const VectorTriangle& t, const VectorRow& r, const Constants<N>& k, int32_t x,
                const Addressed<N>* in) {
  using L = Lanes<N>;
  using Int = typename L::Int;
  const Filtered<N, 2> f = Filter<N, 2>(t, k, in);
  if (!t.white) {
    for (int j = 0; j < 2; ++j) StoreGroup<N>(r, x + j * N, in[j], Modulated<N, 2>(t, f, j));
    return;
  }
  const auto color565 = NarrowWhite<N>(f.r, f.g, f.b, k);
  const Int passes = Int(L::PackMasks(in[0].passes, in[1].passes));
  const Int old_color = Int(L::LoadHalves(r.color_row + x));
  L::StoreHalves(r.color_row + x, typename L::Halves(L::Select(passes, Int(color565), old_color)));
  L::StoreHalves(r.depth_row + x, L::Pack(in[0].depth, in[1].depth));
}

// A row in two passes over a run of groups at a time: the depth tests, divides and
// addresses of all of them, as many at a time as the lanes choose (two, or eight and
// then four) where that many whole groups remain; then their texel loads and filters,
// two at a time where both have lanes to draw: the loads of one group then wait less
// for the divides of the next, which is markedly faster than one group at a time,
// addressed and filtered alone (kGroups 1; bench/NOTES.md).
template <int N>
void ShadeRow(const VectorTriangle& t, const VectorRow& r, const SpanValues<N>& values,
              const Constants<N>& k) {
  constexpr int kGroups = 32;
  Addressed<N> groups[kGroups];
  bool drawn[kGroups];
  for (int32_t x = r.x_begin; x < r.x_end; x += kGroups * N) {
    int count = 0;
    while (count < kGroups && x + count * N < r.x_end) {
      const int32_t group_x = x + count * N;
      // M whole groups at once where the row and the run have room for them.
      auto address = [&]<int M>(std::integral_constant<int, M>) {
        if (count + M > kGroups || r.x_end - group_x < M * N) return false;
        Address<N, M>(t, r, values, k, group_x, groups + count, drawn + count);
        count += M;
        return true;
      };
      if constexpr (Lanes<N>::kMostGroupsAddressed >= 8) {
        if (address(std::integral_constant<int, 8>{}) || address(std::integral_constant<int, 4>{}))
          continue;
      }
      if (address(std::integral_constant<int, 2>{})) continue;
      // A last, partial group reads and writes whole vectors where the row has room and
      // leaves the lanes past the span as they were (StoreGroup).
      if (r.x_end - group_x < N && group_x + N > t.row_width) {
        t.shade_scalar(t.scalar_context, r, group_x, r.x_end);
        break;
      }
      Address<N, 1>(t, r, values, k, group_x, groups + count, drawn + count);
      ++count;
    }
    for (int g = 0; g < count;) {
      if (g + 1 < count && drawn[g] && drawn[g + 1]) {
        FinishPair<N>(t, r, k, x + g * N, groups + g);
        g += 2;
        continue;
      }
      if (drawn[g]) Finish<N>(t, r, k, x + g * N, groups[g]);
      ++g;
    }
  }
}

// The values every row shares are made once per triangle; each row brings its own
// start values only.
template <int N>
void ShadeVectorRows(const VectorTriangle& t) {
  SpanValues<N> values;
  SetTriangleValues<N>(t, values);
  const Constants<N>& k = TheConstants<N>();
  for (int32_t i = 0; i < t.row_count; ++i)
    ShadeRow<N>(t, t.rows[i], SetRowValues<N>(t.rows[i], values), k);
}

}  // namespace
}  // namespace dx7::device::vector_kernel
