// What the build uses of the processor's own instructions, as cmake/Processor.cmake
// decides: the x86-64 kernels, or the portable paths that draw the same pixels.
#pragma once

#if defined(QUAVLIN_X86_KERNELS) && defined(__x86_64__)
#define QUAVLIN_X86_64 1
#else
#define QUAVLIN_X86_64 0
#endif

#if QUAVLIN_X86_64
namespace dx7 {
// Asked of the processor once.
inline bool ProcessorHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
}  // namespace dx7

// QUAVLIN_ALSO_FOR_AVX2(RESULT, NAME, (PARAMETERS), (ARGUMENTS)) { BODY }: defines NAME
// with BODY compiled twice, for AVX2 and for any x86-64, and runs the one that the
// processor can. By hand, since the compiler's own way (target_clones) needs an
// indirect function of the loader, which ELF has and Windows' executables do not; the
// body is inlined into both, each compiled for its processor.
#define QUAVLIN_ALSO_FOR_AVX2(result, name, parameters, arguments)                      \
  [[gnu::always_inline]] inline result name##Body parameters;                           \
  [[gnu::target("avx2")]] result name##Avx2 parameters { return name##Body arguments; } \
  result name##AnyX86 parameters { return name##Body arguments; }                       \
  result name parameters {                                                              \
    return (::dx7::ProcessorHasAvx2() ? name##Avx2 : name##AnyX86)arguments;            \
  }                                                                                     \
  inline result name##Body parameters
#else
#define QUAVLIN_ALSO_FOR_AVX2(result, name, parameters, arguments) result name parameters
#endif

// Whether the portable vector kernel has vector instructions to run on. Without them
// the compiler spells its generic vectors out lane by lane, and the scalar loop is the
// faster (measured on WebAssembly without its 128-bit vectors).
#if !QUAVLIN_X86_64 && (defined(__wasm_simd128__) || defined(__ARM_NEON) || defined(__SSE2__))
#define QUAVLIN_PORTABLE_VECTORS 1
#else
#define QUAVLIN_PORTABLE_VECTORS 0
#endif
