#include "platform/host/sdl/verbose_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

bool VerboseEnabled() {
  const char* setting = std::getenv("QUAVLIN_VERBOSE");
  return setting != nullptr && *setting != '\0' && std::strcmp(setting, "0") != 0;
}

void VerboseLog(const char* format, ...) {
  if (!VerboseEnabled()) return;
  std::va_list args;
  va_start(args, format);
  std::fputs("quavlin: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

}  // namespace host
