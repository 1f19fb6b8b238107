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

# A program that node runs: scratch files go to Emscripten's file system in memory, and
# node's exit status is the program's.
function(quavlin_node_program target)
  target_link_options(${target} PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
endfunction()

# GoogleTest built for WebAssembly from the source that Debian's googletest package
# installs (libgtest-dev brings it), without threads; its own CMake gives it the names
# (GTest::gtest, GTest::gtest_main) that its package gives the native build.
set(QUAVLIN_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
  "GoogleTest's source, which the WebAssembly build's tests are built with")
macro(quavlin_webassembly_googletest)
  if(NOT EXISTS ${QUAVLIN_GOOGLETEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "The WebAssembly build's tests need GoogleTest's source at "
                        "${QUAVLIN_GOOGLETEST_SOURCE} (Debian and Ubuntu: googletest); "
                        "-DBUILD_TESTING=OFF builds without them.")
  endif()
  set(gtest_disable_pthreads ON CACHE BOOL "No threads in the WebAssembly build" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "The WebAssembly build's tests use GoogleTest alone" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "Nothing of the WebAssembly build is installed" FORCE)
  add_subdirectory(${QUAVLIN_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
endmacro()
