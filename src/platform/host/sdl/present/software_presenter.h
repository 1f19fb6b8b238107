// The presenter for a display without a GPU (present_path.h): the host's own scaler
// into the window's surface, or, for a Wayland window, which SDL gives none, into
// Wayland's shared-memory buffers.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/host/sdl/present/presenter.h"

namespace host {

// nullptr, with `why_not` saying why in the words of the verbose display line, where
// neither can be used.
std::unique_ptr<Presenter> StartSoftwarePresenter(SDL_Window* window, std::string& why_not);

}  // namespace host
