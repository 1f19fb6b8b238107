/*
 * Turns the pictures in the image controls into DirectDraw surfaces by way of scratch files: each
 * is saved, read back by CreateSurfaceFromFile and then deleted. All six face files are written
 * before the first is loaded, and LoadTexture deletes each one after use.
 */
#include <array>

#include "app/form_main.h"
#include "platform/dx7/constants.h"

using namespace dx7;

namespace {

// The leading backslash is needed because ScratchFile joins path and name with nothing between.
// Entry k belongs to Image k and Textures[k], so Image0 goes through 1.jpg.
constexpr std::array<std::string_view, 6> kFaceFiles{"\\1.jpg", "\\2.jpg", "\\3.jpg",
                                                     "\\4.jpg", "\\5.jpg", "\\6.jpg"};
constexpr std::string_view kBackgroundFile = "\\back.jpg";

}  // namespace

// Formed afresh at each use; the platform turns the backslash into the host's separator.
std::string FormMain::ScratchFile(std::string_view name) const {
  return App().Path() + std::string(name);
}

void FormMain::LoadBackground() {
  App().SavePicture(Image6.Picture(), ScratchFile(kBackgroundFile));
  Check(DDraw->CreateSurfaceFromFile(ScratchFile(kBackgroundFile), BackgroundDesc, Background));
  // Reads back the surface's real size, which DrawBackground takes as its source rectangle in
  // every frame.
  Check(Background->GetSurfaceDesc(BackgroundDesc));
  App().Kill(ScratchFile(kBackgroundFile));
}

void FormMain::LoadFaceTextures() {
  const std::array<const runtime::Image*, 6> faces{&Image0, &Image1, &Image2,
                                                   &Image3, &Image4, &Image5};
  for (size_t k = 0; k < faces.size(); ++k)
    App().SavePicture(faces[k]->Picture(), ScratchFile(kFaceFiles[k]));
  for (size_t k = 0; k < faces.size(); ++k)
    Textures[k] = LoadTexture(ScratchFile(kFaceFiles[k]), 512, 512);
}

SurfacePtr FormMain::LoadTexture(const std::string& path, int16_t width, int16_t height) {
  DDSURFACEDESC2 desc;
  desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_TEXTURESTAGE;
  desc.height = height;
  desc.width = width;
  // Not in force without DDSD_PIXELFORMAT: the platform picks the texture's format.
  desc.pixelFormat.flags = DDPF_RGB | DDPF_ALPHAPIXELS;
  desc.caps.caps = DDSCAPS_TEXTURE;
  desc.caps.caps2 = DDSCAPS2_D3DTEXTUREMANAGE;
  desc.textureStage = 0;

  SurfacePtr texture;
  Check(DDraw->CreateSurfaceFromFile(path, desc, texture));
  App().Kill(path);
  // Low and high are equal, so the key is the single value 0. RunFrameLoop turns keying off before
  // DrawCube, so black pixels of the faces are still drawn.
  const DDCOLORKEY black{.low = 0, .high = 0};
  Check(texture->SetColorKey(DDCKEY_SRCBLT, black));
  return texture;
}
