// Preloaded into the real demo (LD_PRELOAD), it gives the GL driver's name, as the demo
// reads it through SDL_GL_GetProcAddress, as that of a GPU. On Xvfb, whose GL is
// llvmpipe, the demo then takes SDL's renderer once its renderer probe has answered, as
// on a machine with a GPU; SDL's own renderer goes on reading the real name.
#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>

#include <cstring>

namespace {

constexpr const char* kGpuName = "Quavlin Test GPU";

using GetString = const GLubyte* (*)(GLenum);
GetString real_get_string = nullptr;

const GLubyte* NamedGetString(GLenum name) {
  if (name == GL_RENDERER) return reinterpret_cast<const GLubyte*>(kGpuName);
  return real_get_string(name);
}

}  // namespace

extern "C" void* SDL_GL_GetProcAddress(const char* proc) {
  static const auto next =
      reinterpret_cast<void* (*)(const char*)>(dlsym(RTLD_NEXT, "SDL_GL_GetProcAddress"));
  void* found = next(proc);
  if (found == nullptr || std::strcmp(proc, "glGetString") != 0) return found;
  real_get_string = reinterpret_cast<GetString>(found);
  return reinterpret_cast<void*>(&NamedGetString);
}
