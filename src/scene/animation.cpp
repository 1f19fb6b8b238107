#include "app/form_main.h"
#include "platform/runtime/arithmetic.h"

namespace {

constexpr int16_t kHorizontalLimit = 40;
constexpr int16_t kVerticalLimit = 35;
constexpr float kCubeDepth = 50.0f;
constexpr float kCubeScale = 2.0f;

}  // namespace

float FormMain::Radians(int16_t degrees) {
  // The factor to the last bit (0x3F91DF46A2529D34), written as a hexadecimal literal,
  // which every compiler compares exactly.
  static_assert(kDegreeFactor == 0x1.1df46a2529d34p-6);
  return runtime::ToSingle(static_cast<double>(degrees) * kDegreeFactor);
}

void FormMain::AnimateCube(FrameLoopLocals& loop) {
  AngleX = runtime::AddInteger(AngleX, 1);
  AngleY = runtime::AddInteger(AngleY, 1);
  AngleZ = runtime::AddInteger(AngleZ, 1);
  if (AngleX > 360) AngleX = 0;
  if (AngleY > 360) AngleY = 0;
  if (AngleZ > 360) AngleZ = 0;

  dx7::D3DVECTOR scale;
  MakeVector(kCubeScale, kCubeScale, kCubeScale, scale);
  MakeScaleMatrix(loop.WorldMatrix, scale);

  // Each rotation goes in front of what is there, giving Ry x Rz x Rx x S.
  Check(Dx->RotateXMatrix(loop.TempMatrix, Radians(AngleX)));
  Check(Dx->MatrixMultiply(loop.WorldMatrix, loop.TempMatrix, loop.WorldMatrix));
  Check(Dx->RotateZMatrix(loop.TempMatrix, Radians(AngleZ)));
  Check(Dx->MatrixMultiply(loop.WorldMatrix, loop.TempMatrix, loop.WorldMatrix));
  Check(Dx->RotateYMatrix(loop.TempMatrix, Radians(AngleY)));
  Check(Dx->MatrixMultiply(loop.WorldMatrix, loop.TempMatrix, loop.WorldMatrix));

  // The position as it stood before this frame's step: a frame that sounds a bounce still
  // shows the cube at the limit, and the one that crossed it is shown in the next frame.
  dx7::D3DVECTOR position;
  MakeVector(static_cast<float>(loop.PosX), static_cast<float>(loop.PosY), kCubeDepth, position);
  MakeTranslationMatrix(loop.TempMatrix, position);
  Check(Dx->MatrixMultiply(loop.WorldMatrix, loop.WorldMatrix, loop.TempMatrix));

  loop.PosX = runtime::AddInteger(loop.PosX, loop.StepX);
  loop.PosY = runtime::AddInteger(loop.PosY, loop.StepY);

  // Beep's result is not looked at: a tone that cannot play changes nothing else.
  if (loop.PosX > kHorizontalLimit || loop.PosX < -kHorizontalLimit) {
    loop.StepX = runtime::NegateInteger(loop.StepX);
    kernel_.Beep(600, 50);
  }
  if (loop.PosY > kVerticalLimit || loop.PosY < -kVerticalLimit) {
    loop.StepY = runtime::NegateInteger(loop.StepY);
    kernel_.Beep(200, 50);
  }
}
