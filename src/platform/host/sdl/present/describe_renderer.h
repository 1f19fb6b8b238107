// What the renderer probe reports of an SDL renderer, on every system.
#pragma once

#include <SDL.h>

#include "platform/host/sdl/present/present_path.h"

namespace host {

// SDL's name and software flag for `renderer`, and the GL driver it draws with where it
// draws through GL; answered, with an empty name, where there is no renderer.
RendererReport DescribeRenderer(SDL_Renderer* renderer);

}  // namespace host
