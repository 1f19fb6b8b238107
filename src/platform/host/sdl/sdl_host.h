// The real host: a borderless full-screen window on the desktop's display (or, where the
// viewer asks for it, an ordinary window: sdl_host_options.h) that shows the program's
// 800 x 600 frames scaled with their aspect kept, with the caption, icon and task-bar
// entry that the form's design gives it, its keyboard as virtual-key codes, window
// close and the termination signals (host/system/process.h) as close requests, and
// tones through SDL audio.
//
// Environment: only the displays that SDL_VIDEODRIVER, WAYLAND_DISPLAY or DISPLAY name
// are tried, or, where none is named, a console on Linux and SDL's own choice elsewhere
// (video_driver_choice.h).
// The frames go through SDL's renderer where it draws on a GPU, or else through the
// window's own surface, scaled by the host (present/present_path.h);
// QUAVLIN_PRESENT=gpu or =software forces either. QUAVLIN_VERBOSE=1 logs what SDL
// granted (the present path and why it was taken, vsync, audio) on stderr and adds
// SDL's own words to the reason a display cannot be taken; QUAVLIN_NO_MESSAGE_BOX=1
// keeps errors off the screen (stderr only), for runs that nobody watches, such as the
// end-to-end tests, where a box would block.
#pragma once

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"
#include "platform/host/sdl/audio/sdl_tone_player.h"
#include "platform/host/sdl/present/frame_rate_cap.h"
#include "platform/host/sdl/present/present_path.h"
#include "platform/host/sdl/present/presenter.h"
#include "platform/host/sdl/present/renderer_probe.h"
#include "platform/host/sdl/screen_size_watch.h"
#include "platform/host/sdl/sdl_host_options.h"

namespace host {

class SdlHost : public Host {
 public:
  explicit SdlHost(SdlHostOptions options = {});
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  void SetWindowLook(const WindowLook& look) override { look_ = look; }
  bool TakeDisplay(int width, int height) override;
  void Present(const Frame& frame) override;
  void GiveBackDisplay() override;
  void PollEvents(std::vector<Event>& events) override;
  void PlayTone(int hz, int ms) override;
  void ShowError(const std::string& title, const std::string& text) override;
  std::optional<std::filesystem::path> ProgramFolder() override;
  std::string LastError() const override { return last_error_; }

 private:
  // Why the video could not start, or "" once it runs. `probe_renderer`: also set about
  // finding out what SDL's renderer is (present/renderer_probe.h), which can only be
  // started before the video starts, and only where no path is forced.
  std::string StartVideo(bool probe_renderer);
  // Waits for what the probe that StartVideo started finds, where one was started.
  void TakeProbeReport();
  // Sets `presenter_`: the software presenter while the probe runs, else the chosen path's
  // presenter, or SDL's renderer where the window's surface cannot be had; false, with
  // `failure` saying why, where neither can be. Once the path is settled, the verbose
  // display line says which it is and why.
  bool StartPresenter(int width, int height, std::string& failure);
  // Once the probe has answered: settles the path, and where that is SDL's renderer,
  // moves the frames to a new window for it (MoveToRenderer). The window they leave,
  // for Present to destroy once the new one is shown with a frame, or nullptr.
  SDL_Window* FollowProbe();
  // A window with SDL's renderer in the place of the one that `window_` has been, made
  // GL-capable from the start where `gl`: SDL would make a window again (and show the
  // screen behind it meanwhile) for a GL renderer once its surface was used. The new
  // window is hidden; the old one, still shown, is returned without its presenter;
  // nullptr, with `failure` saying why, where SDL cannot make them, and nothing changes.
  SDL_Window* MoveToRenderer(bool gl, std::string& failure);
  // The verbose display line: the screen, the present path and why it was taken.
  void SayHowItPresents(const std::string& reason) const;
  // The hidden window for a width x height picture on the display whose bounds these
  // are, as the options and the look say, with `flags` added; nullptr where SDL cannot
  // make it.
  SDL_Window* MakeWindow(const SDL_Rect& bounds, int width, int height, Uint32 flags) const;
  // The video drivers SDL may start, in order; "" for SDL's own choice.
  static void SetDriverHint(const std::string& drivers);
  // Gives the display back with `cause` as LastError(), SDL's own words added where
  // QUAVLIN_VERBOSE asks for them; false.
  bool Fail(const std::string& cause);

  SdlHostOptions options_;
  WindowLook look_;
  bool video_started_ = false;
  SDL_Window* window_ = nullptr;
  // The full-screen window's, which follows the screen's size.
  std::optional<ScreenSizeWatch> screen_watch_;
  std::unique_ptr<Presenter> presenter_;
  // The probe that runs beside the video's start, the window's making and the first
  // frames.
  std::optional<RendererProbe> probe_;
  // What the probe found, once it has run.
  std::optional<RendererReport> renderer_report_;
  // Why the video drivers differ from what the environment names, if they do.
  std::string driver_note_;
  // Why no driver is worth starting, once a probe has found so: a later start (the
  // error box's) must not start the driver that crashed it.
  std::string unstartable_;
  int width_ = 0;
  int height_ = 0;
  std::optional<FrameRateCap> frame_rate_cap_;
  SdlTonePlayer tones_;
  std::string last_error_;
};

}  // namespace host
