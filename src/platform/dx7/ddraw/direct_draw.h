// The software DirectDraw7: the display's cooperative level and mode, the surfaces,
// and Direct3D. Releasing it gives the display back; surfaces made from it live on,
// and a flipping chain made from it is lost.
#pragma once

#include <memory>
#include <string>

#include "platform/dx7/ddraw/display.h"
#include "platform/dx7/ddraw/surface_request.h"
#include "platform/dx7/objects.h"
#include "platform/host/host.h"

namespace dx7::ddraw {

class DirectDraw final : public DirectDraw7 {
 public:
  explicit DirectDraw(host::Host& host);
  ~DirectDraw() override;
  DirectDraw(const DirectDraw&) = delete;
  DirectDraw& operator=(const DirectDraw&) = delete;

  // Either exclusive full-screen use (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) or normal
  // windowed use (DDSCL_NORMAL), each optionally with DDSCL_ALLOWREBOOT.
  Status SetCooperativeLevel(WindowHandle window, int32_t flags) override;
  // 800 x 600 x 16 at the default refresh, the one mode there is.
  Status SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate,
                        int32_t flags) override;
  Status CreateSurface(const DDSURFACEDESC2& desc, SurfacePtr& surface) override;
  Status CreateSurfaceFromFile(const std::string& path, const DDSURFACEDESC2& desc,
                               SurfacePtr& surface) override;
  Status GetDirect3D(std::shared_ptr<Direct3D7>& direct3D) override;

 private:
  Status CreatePrimaryChain(const SurfaceRequest& request, SurfacePtr& surface);

  host::Host& host_;
  std::shared_ptr<Display> display_;
};

}  // namespace dx7::ddraw
