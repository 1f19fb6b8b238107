// What the build uses of the processor's own instructions, as cmake/Processor.cmake
// decides: the x86-64 kernels, or the portable paths that draw the same pixels.
#pragma once

#if defined(QUAVLIN_X86_KERNELS) && defined(__x86_64__)
#define QUAVLIN_X86_64 1
// A function compiled twice, for AVX2 and for any x86-64, the one to run chosen when
// the program loads.
#define QUAVLIN_ALSO_FOR_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define QUAVLIN_X86_64 0
#define QUAVLIN_ALSO_FOR_AVX2
#endif

// Whether the portable vector kernel has vector instructions to run on. Without them
// the compiler spells its generic vectors out lane by lane, and the scalar loop is the
// faster (measured on WebAssembly without its 128-bit vectors).
#if !QUAVLIN_X86_64 && (defined(__wasm_simd128__) || defined(__ARM_NEON) || defined(__SSE2__))
#define QUAVLIN_PORTABLE_VECTORS 1
#else
#define QUAVLIN_PORTABLE_VECTORS 0
#endif
