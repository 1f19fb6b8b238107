/*
 * Turns a caller's DDSURFACEDESC2 into a checked SurfaceRequest, and a request into the full
 * description of the finished surface. The two public parsers settle the caps that decide the
 * kind, then hand over to one parser per kind, which writes the request only after its last check,
 * so a refused description leaves it untouched. DescribeSurface takes the final size as arguments
 * because a picture request may carry 0 for both sides. BackBufferDescription then derives a
 * chain's second description from the primary's.
 */
#include "platform/dx7/ddraw/surface_request.h"

#include "platform/dx7/constants.h"

namespace dx7::ddraw {
namespace {

constexpr int32_t kMemoryCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_VIDEOMEMORY;
constexpr int32_t kChainCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
constexpr int32_t kRgb565Masks[3] = {0xF800, 0x07E0, 0x001F};

// Asks for all the bits together, not any one of them: a primary with DDSCAPS_FLIP but no
// DDSCAPS_COMPLEX fails Has(caps, kChainCaps).
bool Has(int32_t value, int32_t bits) { return (value & bits) == bits; }
bool OnlyFrom(int32_t value, int32_t allowed) { return (value & ~allowed) == 0; }
// Software surfaces all live in system memory; a request may name either place, not both.
bool OneMemoryAtMost(int32_t caps) { return !Has(caps, kMemoryCaps); }

bool SideInRange(int32_t side) { return side > 0 && side <= kMaxSurfaceSide; }

// Flags are compared for equality, so a format that adds any other flag to DDPF_RGB is refused
// even when its masks match.
bool IsRgb565(const DDPIXELFORMAT& format) {
  return format.flags == DDPF_RGB && format.rgbBitCount == 16 &&
         format.rBitMask == kRgb565Masks[0] && format.gBitMask == kRgb565Masks[1] &&
         format.bBitMask == kRgb565Masks[2] && format.rgbAlphaBitMask == 0;
}

bool IsZ16(const DDPIXELFORMAT& format) {
  // The software device keeps 16-bit depth only.
  return format.flags == DDPF_ZBUFFER && format.zBufferBitDepth == 16 &&
         (format.zBitMask == 0 || format.zBitMask == 0xFFFF);
}

Status ParsePrimary(const DDSURFACEDESC2& desc, SurfaceRequest& request) {
  // Its size and format are the display's; a description that names them is a mistake.
  if (desc.flags != (DDSD_CAPS | DDSD_BACKBUFFERCOUNT)) return Status::InvalidParams;
  if (!Has(desc.caps.caps, kChainCaps) ||
      !OnlyFrom(desc.caps.caps, kChainCaps | DDSCAPS_3DDEVICE | kMemoryCaps) ||
      !OneMemoryAtMost(desc.caps.caps) || desc.caps.caps2 != 0)
    return Status::InvalidCaps;
  if (desc.backBufferCount != 1) return Status::InvalidParams;
  // Only kind and caps are written, so the request's other fields keep the caller's values; the
  // other two parsers replace the whole request.
  request.kind = SurfaceKind::kPrimaryChain;
  request.caps = desc.caps.caps;
  return Status::Ok;
}

Status ParseDepth(const DDSURFACEDESC2& desc, SurfaceRequest& request) {
  if (desc.flags != (DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT))
    return Status::InvalidParams;
  // ParseSurfaceRequest has already seen DDSCAPS_ZBUFFER, so only foreign bits remain to be
  // refused; DDSCAPS_3DDEVICE or DDSCAPS_TEXTURE beside it gives InvalidCaps.
  if (!OnlyFrom(desc.caps.caps, DDSCAPS_ZBUFFER | kMemoryCaps) ||
      !OneMemoryAtMost(desc.caps.caps) || desc.caps.caps2 != 0)
    return Status::InvalidCaps;
  if (!IsZ16(desc.pixelFormat)) return Status::UnsupportedFormat;
  if (!SideInRange(desc.width) || !SideInRange(desc.height)) return Status::InvalidParams;
  request = {SurfaceKind::kDepthBuffer, desc.width, desc.height, desc.caps.caps, 0, 0};
  return Status::Ok;
}

Status ParseColor(const DDSURFACEDESC2& desc, bool size_optional, SurfaceRequest& request) {
  constexpr int32_t kAllowedFlags =
      DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT | DDSD_TEXTURESTAGE;
  if (!OnlyFrom(desc.flags, kAllowedFlags)) return Status::InvalidParams;

  // Without DDSD_CAPS the caps words are not in force, so they count as 0 and the request falls
  // back to a plain offscreen surface below.
  const int32_t caps = Has(desc.flags, DDSD_CAPS) ? desc.caps.caps : 0;
  const int32_t caps2 = Has(desc.flags, DDSD_CAPS) ? desc.caps.caps2 : 0;
  if (!OnlyFrom(caps, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_TEXTURE | DDSCAPS_3DDEVICE | kMemoryCaps) ||
      Has(caps, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_TEXTURE) || !OneMemoryAtMost(caps))
    return Status::InvalidCaps;
  if (!OnlyFrom(caps2, DDSCAPS2_D3DTEXTUREMANAGE) || (caps2 != 0 && !Has(caps, DDSCAPS_TEXTURE)))
    return Status::InvalidCaps;

  // Without DDSD_PIXELFORMAT the format fields are not in force and the surface gets
  // the platform's one colour format.
  if (Has(desc.flags, DDSD_PIXELFORMAT) && !IsRgb565(desc.pixelFormat))
    return Status::UnsupportedFormat;

  const bool has_width = Has(desc.flags, DDSD_WIDTH);
  const bool has_height = Has(desc.flags, DDSD_HEIGHT);
  // One side alone is refused even for a picture, where only leaving out both is allowed.
  if (has_width != has_height) return Status::InvalidParams;
  if (!has_width && !size_optional) return Status::InvalidParams;
  if (has_width && (!SideInRange(desc.width) || !SideInRange(desc.height)))
    return Status::InvalidParams;

  int32_t stage = 0;
  if (Has(desc.flags, DDSD_TEXTURESTAGE)) {
    if (desc.textureStage < 0 || desc.textureStage > 7) return Status::InvalidParams;
    stage = desc.textureStage;
  }
  // A size of 0 by 0 means none was given, which SideInRange keeps distinct from any real size.
  // Only caps of exactly 0 get the default; DDSCAPS_SYSTEMMEMORY alone stays as it is.
  request = {SurfaceKind::kColor,
             has_width ? desc.width : 0,
             has_height ? desc.height : 0,
             caps == 0 ? DDSCAPS_OFFSCREENPLAIN : caps,
             caps2,
             stage};
  return Status::Ok;
}

}  // namespace

Status ParseSurfaceRequest(const DDSURFACEDESC2& desc, SurfaceRequest& request) {
  const int32_t caps = Has(desc.flags, DDSD_CAPS) ? desc.caps.caps : 0;
  if (desc.caps.caps3 != 0 || desc.caps.caps4 != 0) return Status::InvalidCaps;
  // The primary test comes first, so a description with both primary and depth caps goes to
  // ParsePrimary, which refuses the depth bit.
  if (Has(caps, DDSCAPS_PRIMARYSURFACE)) return ParsePrimary(desc, request);
  if (Has(caps, DDSCAPS_ZBUFFER)) return ParseDepth(desc, request);
  return ParseColor(desc, /*size_optional=*/false, request);
}

Status ParsePictureRequest(const DDSURFACEDESC2& desc, SurfaceRequest& request) {
  const int32_t caps = Has(desc.flags, DDSD_CAPS) ? desc.caps.caps : 0;
  if (desc.caps.caps3 != 0 || desc.caps.caps4 != 0) return Status::InvalidCaps;
  // Any one of these bits is enough to refuse, hence the plain mask test instead of Has, which
  // would need all three.
  if ((caps & (DDSCAPS_PRIMARYSURFACE | DDSCAPS_ZBUFFER | DDSCAPS_FLIP)) != 0)
    return Status::InvalidCaps;
  return ParseColor(desc, /*size_optional=*/true, request);
}

DDPIXELFORMAT Rgb565Format() {
  DDPIXELFORMAT format;
  format.size = sizeof(DDPIXELFORMAT);
  format.flags = DDPF_RGB;
  format.rgbBitCount = 16;
  format.rBitMask = kRgb565Masks[0];
  format.gBitMask = kRgb565Masks[1];
  format.bBitMask = kRgb565Masks[2];
  return format;
}

// The masks are built in 64 bits because shifting a 32-bit one by z_bits of 32 would be undefined.
// With 24 depth and 8 stencil bits they come to 0x00FFFFFF and 0xFF000000; with 16 and 0 they are
// 0xFFFF and 0.
DDPIXELFORMAT ZBufferFormat(int32_t z_bits, int32_t stencil_bits) {
  DDPIXELFORMAT format;
  format.size = sizeof(DDPIXELFORMAT);
  format.flags = stencil_bits == 0 ? DDPF_ZBUFFER : DDPF_ZBUFFER | DDPF_STENCILBUFFER;
  format.zBufferBitDepth = z_bits;
  format.stencilBitDepth = stencil_bits;
  // Depth in the low bits, stencil above it; a 32-bit mask is all bits set.
  format.zBitMask = static_cast<int32_t>((uint64_t{1} << z_bits) - 1);
  format.stencilBitMask = static_cast<int32_t>(((uint64_t{1} << stencil_bits) - 1) << z_bits);
  return format;
}

DDSURFACEDESC2 DescribeSurface(const SurfaceRequest& request, int32_t width, int32_t height) {
  DDSURFACEDESC2 desc;
  desc.size = sizeof(DDSURFACEDESC2);
  desc.flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
  desc.width = width;
  desc.height = height;
  // In bytes, as DirectDraw counts it; every surface is two bytes a pixel, rows unpadded.
  desc.pitch = width * 2;
  desc.caps.caps = request.caps;
  desc.caps.caps2 = request.caps2;
  // A request that named either memory keeps its own bit, so a surface asked for in video memory
  // is described as being there.
  if ((request.caps & kMemoryCaps) == 0) desc.caps.caps |= DDSCAPS_SYSTEMMEMORY;
  switch (request.kind) {
    case SurfaceKind::kPrimaryChain:
      desc.flags |= DDSD_BACKBUFFERCOUNT;
      desc.backBufferCount = 1;
      desc.caps.caps |= DDSCAPS_FRONTBUFFER;
      desc.pixelFormat = Rgb565Format();
      break;
    case SurfaceKind::kDepthBuffer:
      desc.pixelFormat = ZBufferFormat(16, 0);
      break;
    case SurfaceKind::kColor:
      desc.pixelFormat = Rgb565Format();
      // A stage parsed for a surface without DDSCAPS_TEXTURE is dropped here and does not appear
      // in its description.
      if ((request.caps & DDSCAPS_TEXTURE) != 0) {
        desc.flags |= DDSD_TEXTURESTAGE;
        desc.textureStage = request.texture_stage;
      }
      break;
  }
  return desc;
}

DDSURFACEDESC2 BackBufferDescription(const DDSURFACEDESC2& primary) {
  DDSURFACEDESC2 desc = primary;
  desc.flags &= ~DDSD_BACKBUFFERCOUNT;
  desc.backBufferCount = 0;
  // Flip, complex, 3D device and memory bits carry over from the primary, so the back buffer can
  // be drawn into by the device exactly when the primary was requested that way.
  desc.caps.caps =
      (primary.caps.caps & ~(DDSCAPS_PRIMARYSURFACE | DDSCAPS_FRONTBUFFER)) | DDSCAPS_BACKBUFFER;
  return desc;
}

}  // namespace dx7::ddraw
