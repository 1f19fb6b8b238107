#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "app/form_main_pictures.h"

namespace {

struct PictureCase {
  int image_index;
  const char* file;
  int size;
};

constexpr PictureCase kPictures[] = {
    {0, "face1.jpg", 96}, {1, "face2.jpg", 96}, {2, "face3.jpg", 96}, {3, "face4.jpg", 96},
    {4, "face5.jpg", 96}, {5, "face6.jpg", 96}, {6, "back.jpg", 128},
};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The marker of the first frame header: 0xC0 is baseline; 0xC1 extended, 0xC2 progressive.
int FrameMarker(std::span<const uint8_t> jpeg) {
  size_t at = 2;  // past the start-of-image marker
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const uint8_t marker = jpeg[at + 1];
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return marker;
    at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
  }
  return -1;
}

struct Decoded {
  bool ok = false;
  std::string error;
  bool jfif = false;
  int width = 0;
  int height = 0;
  int components = 0;
  int precision = 0;
  J_COLOR_SPACE color_space = JCS_UNKNOWN;
  bool progressive = false;
  long warnings = 0;
  std::vector<uint8_t> rgb;
};

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// libjpeg's default error handler ends the process; this one jumps back to the caller.
[[noreturn]] void JumpBack(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}

// Decodes to the end, so a broken stream anywhere in the file shows as an error or warning.
// Plain C state only between setjmp and longjmp; the results are moved out afterwards.
Decoded Decode(std::span<const uint8_t> jpeg) {
  Decoded out;
  jpeg_decompress_struct cinfo{};
  ErrorManager errors{};
  cinfo.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = JumpBack;
  if (setjmp(errors.jump)) {
    char message[JMSG_LENGTH_MAX];
    errors.base.format_message(reinterpret_cast<j_common_ptr>(&cinfo), message);
    out.error = message;
    jpeg_destroy_decompress(&cinfo);
    return out;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  out.jfif = cinfo.saw_JFIF_marker;
  out.width = static_cast<int>(cinfo.image_width);
  out.height = static_cast<int>(cinfo.image_height);
  out.components = cinfo.num_components;
  out.precision = cinfo.data_precision;
  out.color_space = cinfo.jpeg_color_space;
  out.progressive = cinfo.progressive_mode;
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.rgb.data() + static_cast<size_t>(cinfo.output_scanline) * out.width * 3;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  out.warnings = errors.base.num_warnings;
  jpeg_destroy_decompress(&cinfo);
  out.ok = true;
  return out;
}

TEST(DesignTimePicture, EachIsTheCommittedFileAsABaselineColourJpegOfItsSize) {
  for (const PictureCase& picture : kPictures) {
    SCOPED_TRACE(picture.file);
    const std::span<const uint8_t> bytes = DesignTimePicture(picture.image_index);
    const std::vector<uint8_t> committed =
        ReadFile(std::string(QUAVLIN_PICTURES_DIR) + "/" + picture.file);
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), committed.begin(), committed.end()));

    EXPECT_EQ(FrameMarker(bytes), 0xC0);
    const Decoded decoded = Decode(bytes);
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.warnings, 0);
    EXPECT_TRUE(decoded.jfif);
    EXPECT_FALSE(decoded.progressive);
    EXPECT_EQ(decoded.width, picture.size);
    EXPECT_EQ(decoded.height, picture.size);
    EXPECT_EQ(decoded.components, 3);
    EXPECT_EQ(decoded.color_space, JCS_YCbCr);
    EXPECT_EQ(decoded.precision, 8);
  }
}

TEST(DesignTimePicture, AnIndexOutsideTheControlsGivesNothing) {
  for (int index : {-1, 7, 1000}) EXPECT_TRUE(DesignTimePicture(index).empty()) << index;
}

// The faces must tell apart on the tumbling cube, and black reads poorly on a face. Each face's
// mean colour includes its white numeral and light border, which pull all six toward grey; 40
// (of 765, summed over the channels) is below the closest pair, green and teal at 53, and far
// above a face drawn twice.
TEST(DesignTimePicture, FacesDifferInColourAndAreNotDark) {
  std::vector<std::array<double, 3>> means;
  for (int face = 0; face < 6; ++face) {
    const Decoded decoded = Decode(DesignTimePicture(face));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    std::array<double, 3> sum{};
    int dark = 0;
    const size_t pixels = decoded.rgb.size() / 3;
    for (size_t i = 0; i < pixels; ++i) {
      const uint8_t* p = &decoded.rgb[i * 3];
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
      if (p[0] < 16 && p[1] < 16 && p[2] < 16) ++dark;
    }
    EXPECT_LT(dark, static_cast<int>(pixels / 50)) << "face " << face + 1;
    for (double& s : sum) s /= static_cast<double>(pixels);
    means.push_back(sum);
  }
  for (size_t a = 0; a < means.size(); ++a) {
    for (size_t b = a + 1; b < means.size(); ++b) {
      double distance = 0;
      for (int c = 0; c < 3; ++c) distance += std::abs(means[a][c] - means[b][c]);
      EXPECT_GT(distance, 40.0) << "faces " << a + 1 << " and " << b + 1;
    }
  }
}

TEST(FormMainIcon, HasA32And16ImageOfAtMostSixteenColours) {
  const runtime::Icon& icon = FormMainIcon();
  ASSERT_EQ(icon.images.size(), 2u);
  EXPECT_EQ(icon.images[0].size, 32);
  EXPECT_EQ(icon.images[1].size, 16);
  for (const runtime::IconImage& image : icon.images) {
    SCOPED_TRACE(image.size);
    ASSERT_FALSE(image.palette.empty());
    EXPECT_LE(image.palette.size(), 16u);
    for (uint32_t colour : image.palette) EXPECT_EQ(colour >> 24, 0u);
    ASSERT_EQ(image.indices.size(), static_cast<size_t>(image.size * image.size));
    for (uint8_t index : image.indices) ASSERT_LT(index, image.palette.size());
  }
}

}  // namespace
