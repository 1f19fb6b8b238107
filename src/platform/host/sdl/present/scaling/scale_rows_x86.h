// The row kernels in SSE2, which every x86-64 processor has, and AVX2, where this one
// has it; built only for x86-64 (QUAVLIN_X86_KERNELS), elsewhere nothing is added.
#pragma once

#include <vector>

#include "platform/host/sdl/present/scaling/scale_rows.h"

namespace host {

#ifdef QUAVLIN_X86_KERNELS
void AddX86RowKernels(std::vector<const RowKernels*>& kernels);
#else
inline void AddX86RowKernels(std::vector<const RowKernels*>&) {}
#endif

}  // namespace host
