/*
 * Builds the surface descriptions the tests ask for and brings the software DirectX up in stages.
 * SetUp gets as far as a DirectDraw object; TakeDisplay and CreateChain go further only where a
 * test calls them, so a test can also stop short or make its calls in a wrong order. The pixel
 * views reach through a surface to the memory behind it at that moment, so they have to be fetched
 * again after a flip.
 */
#include "tests/platform/dx7/ddraw/ddraw_fixture.h"

namespace ddraw_test {

DDSURFACEDESC2 PrimaryChainDesc() {
  DDSURFACEDESC2 desc;
  desc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  desc.backBufferCount = 1;
  desc.caps.caps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  return desc;
}

DDSURFACEDESC2 ZBufferDesc(int32_t width, int32_t height) {
  DDSURFACEDESC2 desc;
  desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  desc.width = width;
  desc.height = height;
  desc.caps.caps = DDSCAPS_ZBUFFER | DDSCAPS_SYSTEMMEMORY;
  desc.pixelFormat.flags = DDPF_ZBUFFER;
  desc.pixelFormat.zBufferBitDepth = 16;
  return desc;
}

DDSURFACEDESC2 ColorDesc(int32_t width, int32_t height, int32_t caps) {
  DDSURFACEDESC2 desc;
  desc.flags = DDSD_WIDTH | DDSD_HEIGHT | (caps != 0 ? DDSD_CAPS : 0);
  desc.width = width;
  desc.height = height;
  desc.caps.caps = caps;
  return desc;
}

DDSCAPS2 Caps(int32_t caps) {
  DDSCAPS2 result;
  result.caps = caps;
  return result;
}

std::shared_ptr<SoftwareSurface> Software(const SurfacePtr& surface) {
  // Null for a surface that is no SoftwareSurface; ReadAll and WriteAll use the result as it
  // comes, so they must be given a software one.
  return std::dynamic_pointer_cast<SoftwareSurface>(surface);
}

ConstPixelView ReadAll(const SurfacePtr& surface) { return Software(surface)->Memory().Read(); }

PixelView WriteAll(const SurfacePtr& surface) {
  memory::SurfaceMemory& memory = Software(surface)->Memory();
  return memory.Write(RECT{0, 0, memory.Width(), memory.Height()});
}

void DDrawTest::SetUp() {
  dx_ = factory_.NewDirectX7();
  ASSERT_TRUE(dx_);
  ASSERT_EQ(dx_->DirectDrawCreate("", ddraw_), Status::Ok);
}

void DDrawTest::TakeDisplay() {
  ASSERT_EQ(ddraw_->SetCooperativeLevel(kWindow, kProgramLevel), Status::Ok);
  ASSERT_EQ(ddraw_->SetDisplayMode(800, 600, 16, 0, 0), Status::Ok);
}

void DDrawTest::CreateChain() {
  TakeDisplay();
  ASSERT_EQ(ddraw_->CreateSurface(PrimaryChainDesc(), primary_), Status::Ok);
  ASSERT_EQ(primary_->GetAttachedSurface(Caps(DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE), back_buffer_),
            Status::Ok);
}

SurfacePtr DDrawTest::CreateColor(int32_t width, int32_t height, int32_t caps) {
  SurfacePtr surface;
  // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function returning a
  // surface cannot do.
  EXPECT_EQ(ddraw_->CreateSurface(ColorDesc(width, height, caps), surface), Status::Ok);
  return surface;
}

}  // namespace ddraw_test
