// The tumbling cube as the device renders it, frame by frame: a convex body shows at
// most three faces, and whatever turns away yields no pixel at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "tests/support/cube_model.h"
#include "tests/support/device_fixture.h"

namespace dx7::testing {
namespace {

// The degree factor of the animation: 3.14159265358979 / 180 in double.
constexpr double kDegreeFactor = 3.14159265358979 / 180.0;

// The world of one frame: turned about Y, then Z, then X, scaled by 2, moved to (x, y, 50).
D3DMATRIX FrameWorld(int degrees, int x, int y) {
  const float radians = static_cast<float>(degrees * kDegreeFactor);
  D3DMATRIX world, step;
  math::IdentityMatrix(world);
  world._11 = world._22 = world._33 = 2.0f;
  math::RotateXMatrix(step, radians);
  math::MatrixMultiply(world, step, world);
  math::RotateZMatrix(step, radians);
  math::MatrixMultiply(world, step, world);
  math::RotateYMatrix(step, radians);
  math::MatrixMultiply(world, step, world);
  math::IdentityMatrix(step);
  step._41 = static_cast<float>(x);
  step._42 = static_cast<float>(y);
  step._43 = 50.0f;
  math::MatrixMultiply(world, world, step);
  return world;
}

int DepthWritten(const MemorySurface& depth) {
  const ConstPixelView view = depth.Read();
  return static_cast<int>(std::count_if(view.data, view.data + view.pitch * view.height,
                                        [](uint16_t z) { return z != 0xFFFF; }));
}

TEST(CubeFrames, NoFrameShowsMoreThanThreeFacesAndEveryFrameShowsOne) {
  auto target = MemorySurface::WithDepth(800, 600);
  std::shared_ptr<device::RgbDevice> device;
  ASSERT_EQ(CreateProgramDevice(target, device), Status::Ok);
  const std::vector<D3DLVERTEX> cube = Cube();
  const D3DRECT whole{0, 0, 800, 600};

  // Two whole turns, with the position bouncing as the animation moves it, so that the
  // cube is seen from every side and at the edges of its box.
  int degrees = 0, x = 0, y = 0, step_x = 1, step_y = 1;
  for (int frame = 1; frame <= 722; ++frame) {
    degrees = degrees + 1 > 360 ? 0 : degrees + 1;
    ASSERT_EQ(device->Clear(1, {&whole, 1}, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), Status::Ok);
    ASSERT_EQ(device->SetTransform(D3DTRANSFORMSTATE_WORLD, FrameWorld(degrees, x, y)), Status::Ok);
    ASSERT_EQ(device->BeginScene(), Status::Ok);
    // The faces of a convex body never overlap on screen, so each face's pixels are the
    // depth values it turns from cleared to written.
    int faces_seen = 0, written = 0;
    for (int face = 0; face < 6; ++face) {
      ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, D3DFVF_LVERTEX, &cube[4 * face], 4, 0),
                Status::Ok);
      const int now = DepthWritten(*target->depth());
      faces_seen += now > written;
      written = now;
    }
    ASSERT_EQ(device->EndScene(), Status::Ok);
    ASSERT_LE(faces_seen, 3) << "frame " << frame;
    ASSERT_GE(faces_seen, 1) << "frame " << frame;
    x += step_x;
    y += step_y;
    if (x > 40 || x < -40) step_x = -step_x;
    if (y > 35 || y < -35) step_y = -step_y;
  }
}

}  // namespace
}  // namespace dx7::testing
