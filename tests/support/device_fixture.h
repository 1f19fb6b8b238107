// A device on an 800 x 600 memory target, through the program's camera
// (program_device.h), drawing both sides of every triangle.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/dx7/constants.h"
#include "platform/dx7/math/matrix_math.h"
#include "tests/support/memory_surface.h"
#include "tests/support/program_device.h"

namespace dx7::testing {

constexpr int32_t kWhite = -1;
constexpr uint16_t kWhite565 = 0xFFFF;

inline D3DLVERTEX Vertex(float x, float y, float z, float tu = 0, float tv = 0,
                         int32_t color = kWhite) {
  return math::CreateD3DLVertex(x, y, z, color, 1, tu, tv);
}

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target_ = MemorySurface::WithDepth(800, 600);
    ASSERT_EQ(CreateProgramDevice(target_, device_), Status::Ok);
    ASSERT_EQ(device_->SetRenderState(D3DRENDERSTATE_CULLMODE, D3DCULL_NONE), Status::Ok);
    ASSERT_EQ(device_->BeginScene(), Status::Ok);
  }

  Status Draw(int32_t type, const std::vector<D3DLVERTEX>& vertices) {
    return device_->DrawPrimitive(type, D3DFVF_LVERTEX, vertices.data(),
                                  static_cast<int32_t>(vertices.size()), 0);
  }

  // The square x0..x1, y0..y1 in the plane z, as a strip, texture (0,0) at (x0, y1).
  Status DrawSquare(float x0, float y0, float x1, float y1, float z, int32_t color = kWhite) {
    return Draw(D3DPT_TRIANGLESTRIP,
                {Vertex(x0, y1, z, 0, 0, color), Vertex(x1, y1, z, 1, 0, color),
                 Vertex(x0, y0, z, 0, 1, color), Vertex(x1, y0, z, 1, 1, color)});
  }

  int CountPixels(uint16_t value) const {
    int n = 0;
    for (uint16_t p : target_->Pixels()) n += p == value;
    return n;
  }

  std::shared_ptr<MemorySurface> target_;
  std::shared_ptr<device::RgbDevice> device_;
};

}  // namespace dx7::testing
