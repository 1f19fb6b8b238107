# Which of the processor's own instructions the renderer uses. The x86-64 kernels (SSE2,
# which every x86-64 has, and AVX2, chosen at run time where the processor has it) are
# built for x86-64 only; every other target, WebAssembly included, takes the portable
# paths, which draw the same pixels. QUAVLIN_PORTABLE forces those on x86-64 too, so
# that their tests run here.
option(QUAVLIN_PORTABLE "Build the portable renderer paths instead of the x86-64 kernels" OFF)

if(NOT QUAVLIN_PORTABLE AND NOT EMSCRIPTEN
   AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(QUAVLIN_X86_KERNELS ON)
  add_compile_definitions(QUAVLIN_X86_KERNELS)
else()
  set(QUAVLIN_X86_KERNELS OFF)
endif()
