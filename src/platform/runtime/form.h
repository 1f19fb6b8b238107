// A form of the run time: a window with design-time settings, a handle, and the three
// events the run time raises on it. The program's window derives from this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace runtime {

class Application;

// A 16-colour icon image: a palette of 0x00RRGGBB colours and one index per pixel,
// top row first.
struct IconImage {
  int size = 0;  // width = height
  std::vector<uint32_t> palette;
  std::vector<uint8_t> indices;
};

struct Icon {
  std::vector<IconImage> images;
};

struct FormDesign {
  std::string caption;
  int border_style = 2;  // 0: none
  bool max_button = true;
  bool min_button = true;
  bool show_in_taskbar = true;
  int start_up_position = 0;  // 2: centre of the screen
  int client_width = 0;       // twips
  int client_height = 0;      // twips
  const Icon* icon = nullptr;
};

constexpr int kTwipsPerPixel = 15;

class Form {
 public:
  Form(Application& app, FormDesign design);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  int32_t hWnd() const { return handle_; }
  const FormDesign& design() const { return design_; }
  bool loaded() const { return loaded_; }

 protected:
  Application& App() const { return app_; }

  // Events. The run time raises them; the form never calls them itself.
  virtual void Load() {}
  virtual void KeyDown(int16_t /*keyCode*/, int16_t /*shift*/) {}
  // Leaving `cancel` at 0 lets the unload go on.
  virtual void Unload(int16_t& /*cancel*/) {}

 private:
  friend class Application;

  Application& app_;
  FormDesign design_;
  int32_t handle_ = 0;
  bool loaded_ = true;
};

}  // namespace runtime
