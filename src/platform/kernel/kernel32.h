// The kernel's tone call, on the host's sound.
#pragma once

#include <cstdint>

#include "platform/host/host.h"

namespace kernel {

class Kernel32 {
 public:
  explicit Kernel32(host::Host& host) : host_(host) {}

  // Plays `frequency` hertz for `duration` milliseconds and returns when it has ended.
  // Returns nonzero on success, as the kernel does; nothing relies on it.
  int32_t Beep(int32_t frequency, int32_t duration);

 private:
  host::Host& host_;
};

}  // namespace kernel
