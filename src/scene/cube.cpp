#include <array>

#include "app/form_main.h"
#include "platform/dx7/constants.h"

namespace {

struct Corner {
  float x, y, z;
};

// Four corners per face, in strip order: each face's first triangle runs clockwise seen
// from outside, so the device's default culling hides it while it faces away.
constexpr std::array<Corner, 24> kCubeCorners{{
    {-10, -10, -10}, {-10, 10, -10},  {10, -10, -10},  {10, 10, -10},   // front, z = -10
    {10, -10, -10},  {10, 10, -10},   {10, -10, 10},   {10, 10, 10},    // right, x = +10
    {10, -10, 10},   {10, 10, 10},    {-10, -10, 10},  {-10, 10, 10},   // back, z = +10
    {-10, -10, 10},  {-10, 10, 10},   {-10, -10, -10}, {-10, 10, -10},  // left, x = -10
    {-10, 10, -10},  {-10, 10, 10},   {10, 10, -10},   {10, 10, 10},    // top, y = +10
    {-10, -10, 10},  {-10, -10, -10}, {10, -10, 10},   {10, -10, -10},  // bottom, y = -10
}};

constexpr int32_t kSpecular = 1;

}  // namespace

void FormMain::BuildCubeVertices() {
  for (size_t i = 0; i < CubeVertices.size(); ++i) {
    int32_t white = 0;
    Check(Dx->CreateColorRGB(1.0f, 1.0f, 1.0f, white));
    // Every face maps the whole picture: (0,0), (1,0), (0,1), (1,1) along its strip.
    const size_t k = i % 4;
    const float tu = static_cast<float>(k % 2);
    const float tv = static_cast<float>(k / 2);
    const Corner& corner = kCubeCorners[i];
    Check(Dx->CreateD3DLVertex(corner.x, corner.y, corner.z, white, kSpecular, tu, tv,
                               CubeVertices[i]));
  }
}

void FormMain::DrawCube() {
  for (size_t f = 0; f < Textures.size(); ++f) {
    Check(Device->SetTexture(0, Textures[f]));
    Check(Device->DrawPrimitive(dx7::D3DPT_TRIANGLESTRIP, dx7::D3DFVF_LVERTEX, &CubeVertices[4 * f],
                                4, 0));
  }
}
