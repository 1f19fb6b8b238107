/*
 * Sets up the program's one window and carries it from start to end. The constructor builds seven
 * image controls from a table of places and the embedded pictures, and Load then runs the set-up
 * steps and the frame loop itself. A key press only leaves a flag for that loop, which unloads the
 * form when it sees it.
 */
#include "app/form_main.h"

#include <array>

#include "app/form_main_pictures.h"
#include "platform/runtime/error.h"

namespace {

// The icon is passed by address, so what FormMainIcon returns must outlive the design.
runtime::FormDesign FormMainDesign() {
  return runtime::FormDesign{
      .caption = "Quavlin",
      .border_style = 0,
      .max_button = false,
      .min_button = false,
      .show_in_taskbar = false,
      .start_up_position = 2,
      .client_width = 7680,
      .client_height = 3735,
      .icon = &FormMainIcon(),
  };
}

// Image0..Image5 hold the face pictures, Image6 the background.
constexpr std::array<runtime::ImageDesign, 7> kImageDesigns{{
    {.left = 120, .top = 120, .width = 1440, .height = 1440, .stretch = true},
    {.left = 1800, .top = 120, .width = 1440, .height = 1440, .stretch = true},
    {.left = 3480, .top = 120, .width = 1440, .height = 1440, .stretch = true},
    {.left = 120, .top = 1920, .width = 1440, .height = 1440, .stretch = true},
    {.left = 1800, .top = 1920, .width = 1440, .height = 1440, .stretch = true},
    {.left = 3480, .top = 1920, .width = 1440, .height = 1440, .stretch = true},
    {.left = 5280, .top = 840, .width = 1920, .height = 1920, .stretch = true},
}};

}  // namespace

FormMain::FormMain(runtime::Application& app, dx7::Factory& directX, kernel::Kernel32& kernel)
    : runtime::Form(app, FormMainDesign()),
      factory_(directX),
      kernel_(kernel),
      Image0(DesignTimeImage(0)),
      Image1(DesignTimeImage(1)),
      Image2(DesignTimeImage(2)),
      Image3(DesignTimeImage(3)),
      Image4(DesignTimeImage(4)),
      Image5(DesignTimeImage(5)),
      Image6(DesignTimeImage(6)) {}

// Static, so the constructor can call it while the form is still being built. The table lookup is
// unchecked: imageIndex must be 0..6.
runtime::Image FormMain::DesignTimeImage(int imageIndex) {
  return runtime::Image(kImageDesigns[imageIndex], runtime::Picture(DesignTimePicture(imageIndex)));
}

// The status number becomes the run-time error's number and its description the text; a success
// passes through silently.
void FormMain::Check(dx7::Status status) {
  if (dx7::Failed(status))
    runtime::Raise(static_cast<int32_t>(status), std::string(dx7::StatusDescription(status)));
}

// The order matters: both picture steps call DDraw, so the display comes first. RunFrameLoop
// returns only after Escape has ended it.
void FormMain::Load() {
  SetUpDisplayAndDevice();
  LoadBackground();
  SetUpCameraAndRenderStates();
  BuildCubeVertices();
  LoadFaceTextures();
  RunFrameLoop();
}

void FormMain::KeyDown(int16_t keyCode, int16_t /*shift*/) {
  if (keyCode == kKeyEscape) QuitRequested = kTrue;
}

// Only the root objects go here; the surfaces and the device go with the window itself.
void FormMain::Unload(int16_t& /*cancel*/) {
  // Each reset drops only the form's own reference. The cancel argument stays untouched, so
  // closing is not refused here.
  D3D.reset();
  DDraw.reset();
  Dx.reset();
}
