/*
 * Chooses how a window is shown without a GPU: through shared memory on Wayland, through the
 * window's surface otherwise. On failure the result is null and `why_not` says which way failed
 * and why.
 */
#include "platform/host/sdl/present/software_presenter.h"

#include <SDL_syswm.h>

#include "platform/host/sdl/present/window_surface_presenter.h"

#ifdef SDL_VIDEO_DRIVER_WAYLAND
#include "platform/host/sdl/present/wayland_shm_presenter.h"
#endif

namespace host {

std::unique_ptr<Presenter> StartSoftwarePresenter(SDL_Window* window, std::string& why_not) {
#ifdef SDL_VIDEO_DRIVER_WAYLAND
  SDL_SysWMinfo info;
  // SDL reads the version from the struct to know its shape, so it must be filled in before the
  // query.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND) {
    std::string shm_not;
    if (auto presenter = WaylandShmPresenter::Start(window, info.info.wl.display,
                                                    info.info.wl.surface, shm_not)) {
      return presenter;
    }
    // A Wayland window does not fall back to the window's surface.
    why_not = "Wayland's shared memory cannot be used: " + shm_not;
    return nullptr;
  }
#endif
  std::string surface_not;
  if (auto presenter = WindowSurfacePresenter::Start(window, surface_not)) return presenter;
  why_not = "the window's surface cannot be used: " + surface_not;
  return nullptr;
}

}  // namespace host
