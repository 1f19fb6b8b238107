// Preloaded into the real demo (LD_PRELOAD), it writes a line for each frame the
// display is handed and each tone the sound device is given, with the monotonic clock's
// time in nanoseconds, into the file that QUAVLIN_PRESENT_TIMELINE names:
//
//     present 1234567890
//     tone 1234600000
//
// The pacing tests read it; the demo itself carries no hook for them. Each line is one
// write(2) to a file opened for appending, so a line is whole even where the demo ends
// at any moment.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

int TimelineFile() {
  static const int file = [] {
    const char* path = std::getenv("QUAVLIN_PRESENT_TIMELINE");
    return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  return file;
}

void Note(const char* what) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  char line[64];
  const int length = std::snprintf(line, sizeof line, "%s %lld\n", what,
                                   static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  if (TimelineFile() >= 0 && length > 0) [[maybe_unused]]
    const ssize_t written = write(TimelineFile(), line, length);
}

// The library's own function of that name, found past this one.
template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int SDL_UpdateWindowSurface(SDL_Window* window) {
  static const auto next = Next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  Note("present");
  return next(window);
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static const auto next =
      Next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  Note("present");
  return next(window, rects, count);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
  static const auto next = Next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  Note("present");
  next(renderer);
}

int SDL_QueueAudio(SDL_AudioDeviceID device, const void* data, Uint32 length) {
  static const auto next = Next<int (*)(SDL_AudioDeviceID, const void*, Uint32)>("SDL_QueueAudio");
  Note("tone");
  return next(device, data, length);
}

}  // extern "C"
