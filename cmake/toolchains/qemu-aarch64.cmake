# How this machine runs an aarch64 program: Debian's qemu-user-static. Sets
# QUAVLIN_AARCH64_EMULATOR to the command (a list), or leaves it empty where qemu is not
# installed. Read by the aarch64 toolchain (as its CMAKE_CROSSCOMPILING_EMULATOR) and by
# the native build's cross tests, so that both run the programs alike.
#
# The program starts with the arm64 loader and C library of the multiarch packages (the
# libraries' arm64 packages bring them), from the machine's own root. Not the cross
# compiler's in /usr/aarch64-linux-gnu: its loader finds the multiarch libc.so through
# the machine's ld.so.cache, and a loader and libc.so of two glibc builds hang in the
# first pthread_create.
find_program(QUAVLIN_QEMU_AARCH64 qemu-aarch64-static)
if(QUAVLIN_QEMU_AARCH64)
  set(QUAVLIN_AARCH64_EMULATOR ${QUAVLIN_QEMU_AARCH64} -L /)
else()
  set(QUAVLIN_AARCH64_EMULATOR "")
endif()
