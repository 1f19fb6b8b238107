// The software DirectX on a headless host, brought as far as each test needs: the
// display taken as the program takes it, and its flipping chain.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "platform/dx7/constants.h"
#include "platform/dx7/ddraw/software_factory.h"
#include "platform/dx7/objects.h"
#include "platform/dx7/software_surface.h"
#include "platform/host/headless/headless_host.h"
#include "tests/support/foreign_surface.h"

namespace dx7 {
// Failures then read "NotFound" rather than a bare number.
inline void PrintTo(Status status, std::ostream* out) { *out << StatusName(status); }
}  // namespace dx7

namespace ddraw_test {

using namespace dx7;

constexpr WindowHandle kWindow = 1;
constexpr int32_t kProgramLevel = DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE;

DDSURFACEDESC2 PrimaryChainDesc();
DDSURFACEDESC2 ZBufferDesc(int32_t width = 800, int32_t height = 600);
// A colour surface of that size; `caps` 0 leaves the kind to the platform.
DDSURFACEDESC2 ColorDesc(int32_t width, int32_t height, int32_t caps = 0);
DDSCAPS2 Caps(int32_t caps);

std::shared_ptr<SoftwareSurface> Software(const SurfacePtr& surface);
// Every pixel of a surface as its memory has them now, to read, or to write.
ConstPixelView ReadAll(const SurfacePtr& surface);
PixelView WriteAll(const SurfacePtr& surface);

using support::ForeignSurface;

class DDrawTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Exclusive full-screen at 800 x 600 x 16, as the program asks.
  void TakeDisplay();
  // The primary and its back buffer, on a taken display.
  void CreateChain();
  SurfacePtr CreateColor(int32_t width, int32_t height, int32_t caps = 0);

  host::HeadlessHost host_;
  SoftwareFactory factory_{host_};
  std::shared_ptr<DirectX7> dx_;
  std::shared_ptr<DirectDraw7> ddraw_;
  SurfacePtr primary_;
  SurfacePtr back_buffer_;
};

}  // namespace ddraw_test
