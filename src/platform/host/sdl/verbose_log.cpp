#include "platform/host/sdl/verbose_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace host {

bool VerboseEnabled() {
  const char* setting = std::getenv("QUAVLIN_VERBOSE");
  return setting != nullptr && *setting != '\0' && std::strcmp(setting, "0") != 0;
}

void VerboseLog(const char* format, ...) {
  if (!VerboseEnabled()) return;
  std::va_list args;
  va_start(args, format);
  std::va_list measuring;
  va_copy(measuring, args);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  if (length < 0) {
    va_end(args);
    return;
  }
  // The line goes out in one write: stderr is unbuffered, and SDL's sound thread (ALSA's
  // complaints) writes there too, so a line written in parts could be split by another.
  // Windows' C library buffers a stderr redirected to a file: the flush sends the line
  // there at once, still in one write.
  std::string line = "quavlin: ";
  const size_t text = line.size();
  // Room for the text's terminating zero, which the newline then takes.
  line.resize(text + length + 1);
  std::vsnprintf(line.data() + text, length + 1, format, args);
  va_end(args);
  line.back() = '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace host
