/*
 * Fills a renderer report from what SDL says and, where a GL context is current, from the GL
 * driver itself. A step that fails leaves the later fields at their defaults.
 */
#include "platform/host/sdl/present/describe_renderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <string>

namespace host {

namespace {

// The probe sends each text as a line of its own, so a newline inside one would spoil the parse;
// null becomes empty.
std::string OneLine(const char* text) {
  std::string line = text == nullptr ? "" : text;
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

}  // namespace

RendererReport DescribeRenderer(SDL_Renderer* renderer) {
  RendererReport report;
  report.answered = true;
  report.video_driver = OneLine(SDL_GetCurrentVideoDriver());
  SDL_RendererInfo info{};
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return report;
  report.renderer = OneLine(info.name);
  report.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  // SDL's GL renderers leave their context current once made.
  if (SDL_GL_GetCurrentContext() != nullptr) {
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
      report.gl_driver = OneLine(reinterpret_cast<const char*>(get(GL_RENDERER)));
  }
  return report;
}

}  // namespace host
