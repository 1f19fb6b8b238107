// The program's cube as the device sees it: 24 vertices, four per face, each face one
// strip whose first triangle runs clockwise seen from outside; white, specular 1. Kept apart from
// the program's own table, so that the device is checked against an independent copy.
#pragma once

#include <vector>

#include "platform/dx7/math/matrix_math.h"

namespace dx7::testing {

inline std::vector<D3DLVERTEX> Cube() {
  const float corners[24][3] = {{-10, -10, -10}, {-10, 10, -10},  {10, -10, -10},  {10, 10, -10},
                                {10, -10, -10},  {10, 10, -10},   {10, -10, 10},   {10, 10, 10},
                                {10, -10, 10},   {10, 10, 10},    {-10, -10, 10},  {-10, 10, 10},
                                {-10, -10, 10},  {-10, 10, 10},   {-10, -10, -10}, {-10, 10, -10},
                                {-10, 10, -10},  {-10, 10, 10},   {10, 10, -10},   {10, 10, 10},
                                {-10, -10, 10},  {-10, -10, -10}, {10, -10, 10},   {10, -10, -10}};
  std::vector<D3DLVERTEX> cube;
  for (int i = 0; i < 24; ++i)
    cube.push_back(math::CreateD3DLVertex(corners[i][0], corners[i][1], corners[i][2], -1, 1,
                                          static_cast<float>(i % 2),
                                          static_cast<float>(i % 4 / 2)));
  return cube;
}

}  // namespace dx7::testing
