// quavlin-make-icons FOLDER: the window's own icon, as the program's form carries it, in
// the layout of an icon theme: FOLDER/32x32/apps/quavlin.png and FOLDER/16x16/apps/...
// quavlin-make-icons --ico FILE: the same as a Windows icon file, for the program's
// resources. The build runs it, so that the installed icon is the one the window shows.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/form_main_pictures.h"
#include "platform/host/system/new_file.h"
#include "platform/runtime/application.h"
#include "tools/icon/ico_file.h"
#include "tools/record/png_writer.h"

namespace {

// Why the image could not be written, or empty.
std::string WriteIcon(const std::filesystem::path& theme, const host::IconPixels& image) {
  const std::string size = std::to_string(image.width) + "x" + std::to_string(image.height);
  const std::filesystem::path folder = theme / size / "apps";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "cannot create " + folder.string() + ": " + error.message();
  const std::filesystem::path path = folder / "quavlin.png";
  const std::string failure =
      record::WritePng(path, image.width, image.height, [&](int y, uint8_t* rgb) {
        for (int x = 0; x < image.width; ++x) {
          const uint32_t pixel = image.argb[static_cast<size_t>(y) * image.width + x];
          *rgb++ = static_cast<uint8_t>(pixel >> 16);
          *rgb++ = static_cast<uint8_t>(pixel >> 8);
          *rgb++ = static_cast<uint8_t>(pixel);
        }
      });
  return failure.empty() ? "" : "cannot write " + path.string() + ": " + failure;
}

}  // namespace

int main(int argc, char** argv) {
  const bool ico = argc == 3 && std::string(argv[1]) == "--ico";
  if (argc != 2 && !ico) {
    std::fprintf(stderr, "usage: quavlin-make-icons FOLDER | --ico FILE\n");
    return 2;
  }
  runtime::FormDesign design;
  design.icon = &FormMainIcon();
  const host::WindowLook look = runtime::WindowLookOf(design);
  if (look.icon.empty()) {
    std::fprintf(stderr, "quavlin-make-icons: the form's icon has no image\n");
    return 1;
  }
  if (ico) {
    if (const std::string failure = host::WriteWholeFile(argv[2], icon::IcoFile(look.icon));
        !failure.empty()) {
      std::fprintf(stderr, "quavlin-make-icons: cannot write %s: %s\n", argv[2], failure.c_str());
      return 1;
    }
    return 0;
  }
  for (const host::IconPixels& image : look.icon) {
    if (const std::string failure = WriteIcon(argv[1], image); !failure.empty()) {
      std::fprintf(stderr, "quavlin-make-icons: %s\n", failure.c_str());
      return 1;
    }
  }
  return 0;
}
