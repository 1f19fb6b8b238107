// Surfaces made from picture files: their size, their colours, the texture the program
// asks for, and every way a file can be wrong.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dx7/ddraw/jpeg_decoder.h"
#include "tests/platform/dx7/ddraw/ddraw_fixture.h"
#include "tests/platform/dx7/ddraw/reference_stretch.h"
#include "tests/platform/dx7/ddraw/test_jpeg.h"
#include "tests/support/temp_folder.h"

namespace ddraw_test {
namespace {

// Four flat quadrants, each exactly one 8 x 8 JPEG block, so no block mixes colours.
constexpr int kSide = 16;
Rgb8 Quadrant(int x, int y) {
  static constexpr Rgb8 kColors[4] = {{200, 40, 60}, {30, 180, 90}, {20, 60, 220}, {250, 250, 250}};
  return kColors[(y / 8) * 2 + x / 8];
}

class PictureFileTest : public DDrawTest {
 protected:
  // The program's own form of a path: folder, backslash, name.
  std::string ProgramPath(const std::string& name) const {
    return folder_.path().string() + "\\" + name;
  }
  std::filesystem::path NativeFile(const std::string& name) const { return folder_.path() / name; }

  Status Load(const std::string& name, const DDSURFACEDESC2& desc, SurfacePtr& surface) {
    return ddraw_->CreateSurfaceFromFile(ProgramPath(name), desc, surface);
  }

  support::TempFolder folder_;
  std::vector<uint8_t> jpeg_ = EncodeJpeg(kSide, kSide, Quadrant);
};

TEST_F(PictureFileTest, AnAllZeroDescriptionKeepsThePicturesSizeAndColours) {
  WriteFile(NativeFile("back.jpg"), jpeg_);
  SurfacePtr surface;
  ASSERT_EQ(Load("back.jpg", {}, surface), Status::Ok);
  DDSURFACEDESC2 desc;
  ASSERT_EQ(surface->GetSurfaceDesc(desc), Status::Ok);
  EXPECT_EQ(desc.width, kSide);
  EXPECT_EQ(desc.height, kSide);
  EXPECT_EQ(desc.pixelFormat.rgbBitCount, 16);
  EXPECT_EQ(desc.pixelFormat.gBitMask, 0x07E0);

  // At quality 100 without subsampling a flat block comes back within a couple of 8-bit
  // units (colour conversion rounding), which can cross one 5-6-5 rounding boundary.
  std::vector<uint16_t> expected;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) expected.push_back(Pack565FromRgb8(Quadrant(x, y)));
  EXPECT_EQ(CompareWithin(ReadAll(surface), expected, 1), "");
}

TEST_F(PictureFileTest, AGreyPictureIsExpandedToGreyRgb) {
  WriteFile(NativeFile("grey.jpg"), EncodeJpeg(
                                        8, 8, [](int, int) { return Rgb8{128, 0, 0}; },
                                        /*grey=*/true));
  SurfacePtr surface;
  ASSERT_EQ(Load("grey.jpg", {}, surface), Status::Ok);
  // Same tolerance as for colour: a flat block comes back within a few 8-bit units.
  EXPECT_EQ(CompareWithin(ReadAll(surface),
                          std::vector<uint16_t>(64, Pack565FromRgb8({128, 128, 128})), 1),
            "");
}

TEST_F(PictureFileTest, ASizeInTheDescriptionScalesThePictureBilinearly) {
  WriteFile(NativeFile("1.jpg"), jpeg_);
  SurfacePtr surface;
  ASSERT_EQ(Load("1.jpg", ColorDesc(64, 40), surface), Status::Ok);
  DDSURFACEDESC2 desc;
  ASSERT_EQ(surface->GetSurfaceDesc(desc), Status::Ok);
  EXPECT_EQ(desc.width, 64);
  EXPECT_EQ(desc.height, 40);

  // Against the double-precision stretch of the very picture the decoder gave: the
  // single-precision filter may land one step off where a value sits at a rounding
  // boundary.
  dx7::ddraw::RgbPicture decoded;
  ASSERT_EQ(dx7::ddraw::DecodeJpeg(jpeg_, decoded), Status::Ok);
  const auto source = [&](int32_t x, int32_t y) { return decoded.pixels[y * kSide + x]; };
  EXPECT_EQ(CompareWithin(ReadAll(surface), ReferenceStretch(source, 16, 16, 64, 40), 1), "");
}

TEST_F(PictureFileTest, TheProgramsTextureDescriptionGivesAManagedTextureTheDeviceTakes) {
  WriteFile(NativeFile("2.jpg"), jpeg_);
  DDSURFACEDESC2 desc;
  desc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_TEXTURESTAGE;
  desc.width = desc.height = 512;
  desc.pixelFormat.flags = DDPF_RGB | DDPF_ALPHAPIXELS;  // written, but not in force
  desc.caps.caps = DDSCAPS_TEXTURE;
  desc.caps.caps2 = DDSCAPS2_D3DTEXTUREMANAGE;
  SurfacePtr texture;
  ASSERT_EQ(Load("2.jpg", desc, texture), Status::Ok);
  DDSURFACEDESC2 made;
  ASSERT_EQ(texture->GetSurfaceDesc(made), Status::Ok);
  EXPECT_EQ(made.width, 512);
  EXPECT_EQ(made.height, 512);
  EXPECT_EQ(made.caps.caps & DDSCAPS_TEXTURE, DDSCAPS_TEXTURE);
  EXPECT_EQ(made.caps.caps2, DDSCAPS2_D3DTEXTUREMANAGE);
  EXPECT_EQ(made.pixelFormat.flags, DDPF_RGB);
  ASSERT_EQ(texture->SetColorKey(DDCKEY_SRCBLT, DDCOLORKEY{0, 0}), Status::Ok);

  CreateChain();
  SurfacePtr z_buffer;
  ASSERT_EQ(ddraw_->CreateSurface(ZBufferDesc(), z_buffer), Status::Ok);
  ASSERT_EQ(back_buffer_->AddAttachedSurface(z_buffer), Status::Ok);
  std::shared_ptr<Direct3D7> d3d;
  ASSERT_EQ(ddraw_->GetDirect3D(d3d), Status::Ok);
  std::shared_ptr<Direct3DDevice7> device;
  ASSERT_EQ(d3d->CreateDevice(kRgbDeviceGuid, back_buffer_, device), Status::Ok);
  EXPECT_EQ(device->SetTexture(0, texture), Status::Ok);
}

std::vector<uint8_t> WithFrameHeader(std::vector<uint8_t> jpeg, int at,
                                     std::vector<uint8_t> bytes) {
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      std::copy(bytes.begin(), bytes.end(), jpeg.begin() + static_cast<long>(i) + at);
      return jpeg;
    }
  ADD_FAILURE() << "no baseline frame header";
  return jpeg;
}

TEST_F(PictureFileTest, BadFilesFailByName) {
  const std::vector<uint8_t> half(jpeg_.begin(), jpeg_.begin() + jpeg_.size() / 2);
  const std::vector<uint8_t> no_end(jpeg_.begin(), jpeg_.end() - 2);
  const std::string text = "not a picture at all\n";
  WriteFile(NativeFile("text.jpg"), std::vector<uint8_t>(text.begin(), text.end()));
  WriteFile(NativeFile("empty.jpg"), {});
  WriteFile(NativeFile("half.jpg"), half);
  WriteFile(NativeFile("noend.jpg"), no_end);
  // The frame header: marker, 2 length bytes, precision, then height and width.
  WriteFile(NativeFile("huge.jpg"), WithFrameHeader(jpeg_, 5, {0x23, 0x28, 0x23, 0x28}));
  WriteFile(NativeFile("giant.jpg"), WithFrameHeader(jpeg_, 5, {0xEA, 0x60, 0xEA, 0x60}));
  // A PNG's signature and the start of its header chunk, under a JPEG's name.
  WriteFile(NativeFile("png.jpg"),
            {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0,  0, 0, 13, 'I', 'H', 'D',
             'R',  0,   0,   0,   16,   0,    0,    0,    16, 8, 2, 0,  0,   0});
  WriteFile(NativeFile("badlength.jpg"), WithFrameHeader(jpeg_, 2, {0x00, 0x02}));
  WriteFile(NativeFile("real.jpg"), jpeg_);
  std::filesystem::create_directory(NativeFile("folder.jpg"));

  struct Case {
    std::string name;
    Status expected;
  };
  // clang-format off
  std::vector<Case> cases{
      {"missing.jpg", Status::FileNotFound},
      {"text.jpg", Status::NotAPicture},
      {"empty.jpg", Status::NotAPicture},
      {"half.jpg", Status::CorruptPicture},
      {"noend.jpg", Status::CorruptPicture},
      {"huge.jpg", Status::PictureTooLarge},   // 9000 x 9000
      {"giant.jpg", Status::PictureTooLarge},  // 60000 x 60000
      {"png.jpg", Status::NotAPicture},
      {"badlength.jpg", Status::CorruptPicture},
      {"folder.jpg", Status::NotAPicture},
  };
  // clang-format on
  // Links and FIFOs are made by POSIX calls (GCC 12's C++ library cannot make a link on
  // Windows, and Windows has no FIFO at a file's name).
#ifndef _WIN32
  std::filesystem::create_symlink(NativeFile("real.jpg"), NativeFile("link.jpg"));
  ASSERT_EQ(mkfifo(NativeFile("fifo.jpg").c_str(), 0600), 0);
  cases.push_back({"link.jpg", Status::LinkNotFollowed});
  cases.push_back({"fifo.jpg", Status::NotAPicture});
#endif
  for (const Case& c : cases) {
    SurfacePtr surface;
    EXPECT_EQ(Load(c.name, {}, surface), c.expected) << c.name;
    EXPECT_FALSE(surface) << c.name;
  }
}

TEST_F(PictureFileTest, DescriptionsAFileCannotFill) {
  WriteFile(NativeFile("real.jpg"), jpeg_);
  DDSURFACEDESC2 width_only = ColorDesc(64, 64);
  width_only.flags &= ~DDSD_HEIGHT;
  DDSURFACEDESC2 depth = ColorDesc(64, 64, DDSCAPS_ZBUFFER);
  struct Case {
    std::string name;
    DDSURFACEDESC2 desc;
    Status expected;
  };
  for (const Case& c : std::vector<Case>{
           {"width only", width_only, Status::InvalidParams},
           {"larger than 8192", ColorDesc(9000, 9000), Status::InvalidParams},
           {"a depth buffer", depth, Status::InvalidCaps},
           {"a primary", PrimaryChainDesc(), Status::InvalidCaps},
       }) {
    SurfacePtr surface;
    EXPECT_EQ(Load("real.jpg", c.desc, surface), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace ddraw_test
