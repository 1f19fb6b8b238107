// The program's one window. Its routines live in the folder of their subsystem:
// src/app (start-up, frame loop, events), src/graphics (display, device, camera),
// src/assets (pictures) and src/scene (cube, animation, record builders).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dx7/objects.h"
#include "platform/kernel/kernel32.h"
#include "platform/runtime/application.h"
#include "platform/runtime/form.h"
#include "platform/runtime/image.h"

class FormMain : public runtime::Form {
 public:
  FormMain(runtime::Application& app, dx7::Factory& directX, kernel::Kernel32& kernel);

 protected:
  void Load() override;
  void KeyDown(int16_t keyCode, int16_t shift) override;
  void Unload(int16_t& cancel) override;

 private:
  // The program's own pi, fifteen digits: not the double nearest to pi. The field of
  // view and the degree factor come from it.
  static constexpr double kPi = 3.14159265358979;
  // A few ulps short of the double nearest to pi / 180, yet every whole degree 0..360
  // still turns into the same float as with the exact pi.
  static constexpr double kDegreeFactor = kPi / 180;
  static constexpr int16_t kTrue = -1;
  static constexpr int16_t kKeyEscape = 27;

  // The locals of RunFrameLoop that AnimateCube steps from frame to frame, with the start
  // values they get once, before the first frame.
  struct FrameLoopLocals {
    int16_t PosX = 0;
    int16_t PosY = 0;
    int16_t StepX = 1;
    int16_t StepY = 1;
    dx7::D3DMATRIX WorldMatrix;
    dx7::D3DMATRIX TempMatrix;
  };

  static runtime::Image DesignTimeImage(int imageIndex);
  static void Check(dx7::Status status);

  // app
  void RunFrameLoop();

  // graphics
  void SetUpDisplayAndDevice();
  std::string ChooseDevice();
  dx7::DDPIXELFORMAT FindDepthFormat(const std::string& deviceGuid);
  void SetUpCameraAndRenderStates();
  void ClearFrame();

  // assets
  std::string ScratchFile(std::string_view name) const;
  void LoadBackground();
  void LoadFaceTextures();
  dx7::SurfacePtr LoadTexture(const std::string& path, int16_t width, int16_t height);
  void DrawBackground();

  // scene
  void BuildCubeVertices();
  void DrawCube();
  void AnimateCube(FrameLoopLocals& loop);
  static float Radians(int16_t degrees);
  static void MakeRect(int16_t left, int16_t top, int16_t right, int16_t bottom, dx7::RECT& rect);
  static void MakeVector(float x, float y, float z, dx7::D3DVECTOR& vector);
  void MakeScaleMatrix(dx7::D3DMATRIX& matrix, const dx7::D3DVECTOR& vector);
  void MakeTranslationMatrix(dx7::D3DMATRIX& matrix, const dx7::D3DVECTOR& vector);

  dx7::Factory& factory_;
  kernel::Kernel32& kernel_;

  runtime::Image Image0;
  runtime::Image Image1;
  runtime::Image Image2;
  runtime::Image Image3;
  runtime::Image Image4;
  runtime::Image Image5;
  runtime::Image Image6;

  std::shared_ptr<dx7::DirectX7> Dx;
  std::shared_ptr<dx7::DirectDraw7> DDraw;
  std::shared_ptr<dx7::Direct3D7> D3D;
  dx7::SurfacePtr Primary;
  dx7::SurfacePtr BackBuffer;
  dx7::SurfacePtr ZBuffer;
  std::shared_ptr<dx7::Direct3DDevice7> Device;
  std::shared_ptr<dx7::Direct3DEnumDevices> DeviceEnum;
  dx7::DDSURFACEDESC2 PrimaryDesc;
  dx7::DDSURFACEDESC2 ZBufferDesc;
  dx7::DDSCAPS2 BackBufferCaps;
  dx7::SurfacePtr Background;
  dx7::DDSURFACEDESC2 BackgroundDesc;
  std::array<dx7::SurfacePtr, 6> Textures;
  // The device reads four records at a time straight from here, so they stay contiguous.
  std::array<dx7::D3DLVERTEX, 24> CubeVertices;
  int16_t QuitRequested = 0;
  int16_t AngleX = 0;
  int16_t AngleY = 0;
  int16_t AngleZ = 0;
};
