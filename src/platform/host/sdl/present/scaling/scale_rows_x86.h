// The row kernels in AVX2, where this processor has it (their byte shuffles and byte
// multiplies are not in SSE2; a processor without AVX2 takes the scalar ones); built
// only for x86-64 (QUAVLIN_X86_KERNELS), elsewhere nothing is added.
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
