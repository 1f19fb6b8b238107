/*
 * Passes the tone to the host and always returns 1.
 */
#include "platform/kernel/kernel32.h"

namespace kernel {

int32_t Kernel32::Beep(int32_t frequency, int32_t duration) {
  host_.PlayTone(frequency, duration);
  return 1;
}

}  // namespace kernel
