# Compiler and linker settings that every object of the WebAssembly build must share.

# The run time reports a failure by throwing, so every object is built to catch C++
# exceptions; Emscripten's own catching through JavaScript is the kind that works
# beside Asyncify, which the page's frame loop needs.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# WebAssembly's 128-bit vectors, which every current browser and node run, and its
# bulk memory instructions (fills and copies at the engine's own speed), which every
# engine with the vectors has too. Off, the renderer takes its scalar paths: for the
# figures, and for engines without them.
option(QUAVLIN_WASM_SIMD "Build the WebAssembly with its vector and bulk memory instructions" ON)
if(QUAVLIN_WASM_SIMD)
  add_compile_options(-msimd128 -mbulk-memory)
  add_link_options(-mbulk-memory)
endif()
