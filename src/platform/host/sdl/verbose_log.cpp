#include "platform/host/sdl/verbose_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace host {

void VerboseLog(const char* format, ...) {
  const char* setting = std::getenv("QUAVLIN_VERBOSE");
  if (setting == nullptr || *setting == '\0' || std::strcmp(setting, "0") == 0) return;
  std::va_list args;
  va_start(args, format);
  std::fputs("quavlin: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

}  // namespace host
