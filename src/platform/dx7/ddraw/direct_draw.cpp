/*
 * Carries out the DirectDraw calls by checking each request, then passing display matters to a
 * shared Display and building surfaces in memory. For a flipping primary surface the order is
 * fixed: exclusive level, then display mode, then the surface, and a step taken too early returns
 * a status. Other surfaces need neither level nor mode. Requests are parsed before anything is
 * allocated, and a surface is handed out only once it is complete, so a failure leaves the
 * caller's pointer as it was.
 */
#include "platform/dx7/ddraw/direct_draw.h"

#include <new>
#include <utility>

#include "platform/dx7/constants.h"
#include "platform/dx7/ddraw/direct3d.h"
#include "platform/dx7/ddraw/jpeg_decoder.h"
#include "platform/dx7/ddraw/stretch.h"
#include "platform/dx7/ddraw/surface.h"
#include "platform/host/system/native_path.h"

namespace dx7::ddraw {
namespace {

constexpr int32_t kKnownLevels =
    DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_NORMAL | DDSCL_EXCLUSIVE;

// Surfaces are allocated whole; running out is a status, not an exception.
template <typename Make>
Status Allocate(Make make) {
  // Only bad_alloc becomes a status; any other exception passes through to the caller.
  try {
    make();
    return Status::Ok;
  } catch (const std::bad_alloc&) {
    return Status::OutOfMemory;
  }
}

}  // namespace

// The display is shared because flipping chains hold it too and may outlive this object. The host
// is kept by reference and must outlive them all.
DirectDraw::DirectDraw(host::Host& host) : host_(host), display_(std::make_shared<Display>(host)) {}

// Given back explicitly, since a surviving chain can keep the Display object alive after this one
// is gone.
DirectDraw::~DirectDraw() { display_->GiveBack(); }

Status DirectDraw::SetCooperativeLevel(WindowHandle window, int32_t flags) {
  if (window == 0) return Status::InvalidParams;
  if ((flags & ~kKnownLevels) != 0) return Status::InvalidParams;
  // Full screen, exclusive and reboot are 1 + 16 + 2 = 19; without the reboot bit that is 17,
  // which passes. Full screen alone is 1 and fails.
  const int32_t level = flags & ~DDSCL_ALLOWREBOOT;
  if (level != (DDSCL_FULLSCREEN | DDSCL_EXCLUSIVE) && level != DDSCL_NORMAL)
    return Status::InvalidParams;
  display_->SetExclusive(level != DDSCL_NORMAL);
  return Status::Ok;
}

Status DirectDraw::SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel,
                                  int32_t refreshRate, int32_t flags) {
  // Tested before the mode itself, so even the right mode is refused until the exclusive level is
  // set.
  if (!display_->exclusive()) return Status::WrongCooperativeLevel;
  if (flags != 0) return Status::InvalidParams;
  if (width != Display::kWidth || height != Display::kHeight ||
      bitsPerPixel != Display::kBitsPerPixel || refreshRate != 0)
    return Status::UnsupportedMode;
  return display_->TakeMode();
}

Status DirectDraw::CreateSurface(const DDSURFACEDESC2& desc, SurfacePtr& surface) {
  SurfaceRequest request;
  if (const Status parsed = ParseSurfaceRequest(desc, request); Failed(parsed)) return parsed;
  if (request.kind == SurfaceKind::kPrimaryChain) return CreatePrimaryChain(request, surface);
  return Allocate([&] {
    surface = std::make_shared<Surface>(DescribeSurface(request, request.width, request.height));
  });
}

Status DirectDraw::CreatePrimaryChain(const SurfaceRequest& request, SurfacePtr& surface) {
  if (!display_->exclusive()) return Status::WrongCooperativeLevel;
  // Exclusive use alone is not enough: the mode must also have been taken from the host.
  if (!display_->mode_taken()) return Status::NoDisplay;
  const DDSURFACEDESC2 front = DescribeSurface(request, Display::kWidth, Display::kHeight);
  return Allocate([&] {
    auto chain = std::make_shared<FlipChain>(display_);
    auto primary = std::make_shared<Surface>(front, chain, /*front=*/true);
    // Both surfaces share one chain, and the front one owns its back buffer. The caller's pointer
    // is set after both exist, so running out of memory halfway releases what was made.
    primary->SetBackBuffer(
        std::make_shared<Surface>(BackBufferDescription(front), chain, /*front=*/false));
    surface = std::move(primary);
  });
}

Status DirectDraw::CreateSurfaceFromFile(const std::string& path, const DDSURFACEDESC2& desc,
                                         SurfacePtr& surface) {
  SurfaceRequest request;
  if (const Status parsed = ParsePictureRequest(desc, request); Failed(parsed)) return parsed;
  RgbPicture picture;
  // Without a known folder the whole path is the program's own spelling.
  const std::filesystem::path native =
      host::NativePath(host_.ProgramFolder().value_or(std::filesystem::path()), path);
  if (const Status decoded = DecodeJpegFile(native, picture); Failed(decoded)) return decoded;
  // An all-zero description leaves the size to the picture.
  const int32_t width = request.width != 0 ? request.width : picture.width;
  // Each side falls back on its own. A 640 x 480 picture with no size asked for makes a 640 x 480
  // surface; with 256 x 256 asked for, it is stretched to that.
  const int32_t height = request.height != 0 ? request.height : picture.height;
  return Allocate([&] {
    auto made = std::make_shared<Surface>(DescribeSurface(request, width, height));
    // The pixels are written before the surface is handed over, so the caller cannot get a blank
    // one.
    StretchPicture(picture, made->Memory().Write(RECT{0, 0, width, height}));
    surface = std::move(made);
  });
}

Status DirectDraw::GetDirect3D(std::shared_ptr<Direct3D7>& direct3D) {
  direct3D = std::make_shared<Direct3D>();
  return Status::Ok;
}

}  // namespace dx7::ddraw
