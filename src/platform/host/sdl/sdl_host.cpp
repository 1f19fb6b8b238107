#include "platform/host/sdl/sdl_host.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/host/sdl/error_box_text.h"
#include "platform/host/sdl/present/renderer_presenter.h"
#include "platform/host/sdl/present/renderer_probe.h"
#include "platform/host/sdl/present/software_presenter.h"
#include "platform/host/sdl/sdl_keys.h"
#include "platform/host/sdl/verbose_log.h"
#include "platform/host/sdl/video_driver_choice.h"
#include "platform/host/sdl/window_manager.h"
#include "platform/host/sdl/windowed_size.h"
#include "platform/host/system/children_end_with_us.h"
#include "platform/host/system/executable_folder.h"
#include "platform/host/system/process.h"

namespace host {

namespace {

// A GPU driver's first start can take a second or two; one that takes longer is not
// worth waiting for.
constexpr std::chrono::seconds kProbeTimeout{5};
// The error box's lines: SDL's box is as wide as its longest line, and 72 characters of
// its font fit any screen of 640 pixels or more.
constexpr int kErrorBoxColumns = 72;

const char* PresentSetting() { return std::getenv("QUAVLIN_PRESENT"); }

std::string NoSuchDisplay(int display, int count) {
  if (count < 1) return "SDL finds no display";
  return "there is no display " + std::to_string(display) + ", only " +
         (count == 1 ? std::string("display 0") : "displays 0 to " + std::to_string(count - 1));
}

// SDL keeps its own copy of the pixels; the surface only lends them.
void SetIcon(SDL_Window* window, const IconPixels& image) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(image.argb.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

// The program never shows or activates its window, yet Escape must reach it.
void TakeFocus(SDL_Window* window) {
  SDL_RaiseWindow(window);
  SDL_SetWindowInputFocus(window);
}

}  // namespace

SdlHost::SdlHost(SdlHostOptions options) : options_(options) {
  // The termination signals are the process's own (PrepareProcess): SDL's handlers
  // would only queue a quit, which nobody reads while a library call hangs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

SdlHost::~SdlHost() {
  GiveBackDisplay();
  tones_.Close();
  // A sound device left open for good would hold SDL_Quit in its audio shut-down
  // forever: then only the video is shut down.
  if (!SdlTonePlayer::SoundSystemAbandoned())
    SDL_Quit();
  else if (video_started_)
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string SdlHost::StartVideo(bool probe_renderer) {
  if (video_started_) return "";
  if (!unstartable_.empty()) return unstartable_;
  const VideoDriverChoice choice = ChooseVideoDrivers(CurrentDisplayEnvironment());
  if (!choice.probe) return choice.failure;
  std::string drivers = choice.drivers;
  // A window's surface in plain memory, which the X server takes as it is, rather than a
  // texture of SDL's GL renderer.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Under Wayland the probe's verdict comes first, before this process starts a driver
  // that may crash or cost most of a core.
  if (probe_renderer && ProbeFirst(drivers)) {
    SetDriverHint(drivers);
    const RendererReport report = RendererProbe().Report(kProbeTimeout);
    DriverVerdict verdict = DriversAfterProbe(drivers, report);
    if (!verdict.failure.empty()) return unstartable_ = verdict.failure;
    driver_note_ = verdict.note;
    // Another driver shows the same machine's renderer, unless the probe found none.
    if (report.answered) {
      renderer_report_ = report;
      probe_renderer = false;
    }
    drivers = verdict.drivers;
  }
  SetDriverHint(drivers);
  // Forked before the video starts here, with the driver hint as set: the child opens
  // the display on its own while this process does the same, and makes the window too
  // (TakeDisplay asks for the answer only once it needs it).
  if (probe_renderer) probe_.emplace();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return choice.failure;
  video_started_ = true;
  return "";
}

void SdlHost::TakeProbeReport() {
  if (!probe_) return;
  renderer_report_ = probe_->Report(kProbeTimeout);
  probe_.reset();
}

void SdlHost::SetDriverHint(const std::string& drivers) {
  // Over an empty SDL_VIDEODRIVER too, with which SDL would probe every driver and fall
  // back on its off-screen one, where the program would run unseen with no key to end it.
  if (drivers.empty())
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  else
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
}

bool SdlHost::Fail(const std::string& cause) {
  last_error_ = cause;
  const char* sdl_words = SDL_GetError();
  if (VerboseEnabled() && *sdl_words != '\0') last_error_ += std::string("; SDL: ") + sdl_words;
  GiveBackDisplay();
  return false;
}

bool SdlHost::TakeDisplay(int width, int height) {
  GiveBackDisplay();
  // What SDL says from here on is about this attempt.
  SDL_ClearError();
  const bool probe = !ForcedPresentPath(PresentSetting()) && !renderer_report_ && !probe_;
  if (const std::string failure = StartVideo(probe); !failure.empty()) return Fail(failure);

  const int displays = SDL_GetNumVideoDisplays();
  if (options_.display < 0 || options_.display >= displays)
    return Fail(NoSuchDisplay(options_.display, displays));
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(options_.display, &bounds) != 0)
    return Fail("the size of the screen cannot be read");
  window_ = MakeWindow(bounds, width, height, 0);
  if (window_ == nullptr) {
    return Fail(options_.windowed ? "cannot create the window"
                                  : "cannot create the full-screen window");
  }
  SDL_ShowWindow(window_);
  if (!options_.windowed) screen_watch_.emplace(window_);

  std::string failure;
  if (!StartPresenter(width, height, failure)) return Fail(failure);
  SDL_DisplayMode mode{};
  SDL_GetCurrentDisplayMode(options_.display, &mode);
  frame_rate_cap_.emplace(mode.refresh_rate);
  width_ = width;
  height_ = height;

  SDL_ShowCursor(SDL_DISABLE);
  TakeFocus(window_);
  tones_.OpenAhead();
  last_error_.clear();
  return true;
}

void SdlHost::SayHowItPresents(const std::string& reason) const {
  SDL_Rect bounds{};
  SDL_GetDisplayBounds(options_.display, &bounds);
  SDL_DisplayMode mode{};
  SDL_GetCurrentDisplayMode(options_.display, &mode);
  std::string window;
  if (options_.windowed) {
    int window_width = 0;
    int window_height = 0;
    SDL_GetWindowSize(window_, &window_width, &window_height);
    window =
        ", in a window of " + std::to_string(window_width) + "x" + std::to_string(window_height);
  }
  const std::string note = driver_note_.empty() ? "" : "; " + driver_note_;
  VerboseLog("display: %dx%d at %d Hz%s, presents through %s: %s%s", bounds.w, bounds.h,
             mode.refresh_rate, window.c_str(), presenter_->Description().c_str(), reason.c_str(),
             note.c_str());
}

SDL_Window* SdlHost::MakeWindow(const SDL_Rect& bounds, int width, int height, Uint32 flags) const {
  flags |= SDL_WINDOW_HIDDEN | (look_.show_in_taskbar ? 0 : SDL_WINDOW_SKIP_TASKBAR);
  SDL_Window* window = nullptr;
  if (options_.windowed) {
    SDL_Rect usable = bounds;
    SDL_GetDisplayUsableBounds(options_.display, &usable);
    const WindowSize size = WindowedSize(usable.w, usable.h, width, height);
    // The presenters letterbox the picture into whatever size the viewer gives it.
    window = SDL_CreateWindow(look_.caption.c_str(), usable.x + (usable.w - size.width) / 2,
                              usable.y + (usable.h - size.height) / 2, size.width, size.height,
                              SDL_WINDOW_RESIZABLE | flags);
  } else {
    // Created full-screen rather than made so afterwards: with no window manager (Xvfb)
    // nobody would resize an existing window. Where nobody will act on the full-screen
    // request either, it is dropped before the window is shown, when SDL would wait for
    // it.
    window = SDL_CreateWindow(look_.caption.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | flags);
    if (window != nullptr && NoWindowManager(window)) SDL_SetWindowFullscreen(window, 0);
  }
  if (window != nullptr && !look_.icon.empty()) SetIcon(window, look_.icon.front());
  return window;
}

bool SdlHost::StartPresenter(int width, int height, std::string& failure) {
  if (probe_) {
    if (std::optional<RendererReport> report = probe_->ReportSoFar(kProbeTimeout)) {
      renderer_report_ = report;
      probe_.reset();
    }
  }
  if (probe_) {
    // Until the probe answers (Present follows it), through the host's own scaler, which
    // shows the first frames on any display, GPU or not.
    std::string why_not;
    if ((presenter_ = StartSoftwarePresenter(window_, why_not))) return true;
    TakeProbeReport();
  }
  const PathChoice choice =
      ChoosePresentPath(PresentSetting(), renderer_report_.value_or(RendererReport{}));
  std::string reason = choice.reason;
  if (choice.path == PresentPath::kWindowSurface) {
    std::string why_not;
    presenter_ = StartSoftwarePresenter(window_, why_not);
    if (presenter_ == nullptr) reason += ", but " + why_not;
  }
  if (presenter_ == nullptr) presenter_ = RendererPresenter::Start(window_, width, height, failure);
  if (presenter_ == nullptr) return false;
  SayHowItPresents(reason);
  return true;
}

SDL_Window* SdlHost::FollowProbe() {
  if (!probe_) return nullptr;
  std::optional<RendererReport> report = probe_->ReportSoFar(kProbeTimeout);
  if (!report) return nullptr;
  probe_.reset();
  renderer_report_ = report;
  const PathChoice choice = ChoosePresentPath(PresentSetting(), *report);
  std::string reason = choice.reason;
  SDL_Window* left = nullptr;
  if (choice.path == PresentPath::kGpuRenderer) {
    std::string failure;
    left = MoveToRenderer(!report->gl_driver.empty(), failure);
    if (left == nullptr) reason += ", but SDL's renderer cannot be started: " + failure;
  }
  SayHowItPresents(reason);
  return left;
}

SDL_Window* SdlHost::MoveToRenderer(bool gl, std::string& failure) {
  SDL_Rect bounds{};
  SDL_GetDisplayBounds(options_.display, &bounds);
  SDL_Window* window = MakeWindow(bounds, width_, height_, gl ? SDL_WINDOW_OPENGL : 0);
  if (window == nullptr) {
    failure = "cannot create its window";
    return nullptr;
  }
  if (options_.windowed) {
    // Where the viewer may have moved or sized the window the first frames came in.
    int x = 0, y = 0, window_width = 0, window_height = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_GetWindowSize(window_, &window_width, &window_height);
    SDL_SetWindowPosition(window, x, y);
    SDL_SetWindowSize(window, window_width, window_height);
  }
  std::unique_ptr<Presenter> presenter = RendererPresenter::Start(window, width_, height_, failure);
  if (presenter == nullptr) {
    SDL_DestroyWindow(window);
    return nullptr;
  }
  presenter_ = std::move(presenter);
  SDL_Window* left = std::exchange(window_, window);
  if (screen_watch_) {
    screen_watch_.reset();
    screen_watch_.emplace(window_);
  }
  return left;
}

void SdlHost::Present(const Frame& frame) {
  if (presenter_ == nullptr || frame.pixels == nullptr || frame.width != width_ ||
      frame.height != height_) {
    return;
  }
  SDL_Window* left = FollowProbe();
  presenter_->Prepare(frame);
  frame_rate_cap_->WaitBeforePresent();
  if (left != nullptr) {
    SDL_ShowWindow(window_);
    TakeFocus(window_);
  }
  presenter_->Show();
  // Only now, under a window with a frame: the screen never shows what lies behind.
  if (left != nullptr) SDL_DestroyWindow(left);
  tones_.Rest();
}

void SdlHost::GiveBackDisplay() {
  // An answer that no frame will follow any more.
  probe_.reset();
  presenter_.reset();
  screen_watch_.reset();
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    SDL_ShowCursor(SDL_ENABLE);
  }
  window_ = nullptr;
  frame_rate_cap_.reset();
  width_ = height_ = 0;
}

void SdlHost::PollEvents(std::vector<Event>& events) {
  // A click on the close box arrives twice (the window's close and SDL's quit), and a
  // signal may come beside them; one request per poll is enough.
  bool close_requested = TerminationSignal() != 0;
  if (close_requested) events.push_back({Event::Kind::CloseRequest, 0, 0});
  if (!video_started_) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (screen_watch_) screen_watch_->Handle(event);
    const bool closes = event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT &&
                                                   event.window.event == SDL_WINDOWEVENT_CLOSE);
    if (closes && !close_requested) {
      close_requested = true;
      events.push_back({Event::Kind::CloseRequest, 0, 0});
    } else if (event.type == SDL_WINDOWEVENT && presenter_ != nullptr &&
               (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
      presenter_->WindowChanged();
    } else if (event.type == SDL_KEYDOWN) {
      // Repeats pass too: a held key sends its code again, as the platform's did.
      const int16_t code = VirtualKeyCode(event.key.keysym.sym);
      if (code != 0)
        events.push_back({Event::Kind::KeyDown, code, ModifierBits(event.key.keysym.mod)});
    }
  }
}

std::optional<std::filesystem::path> SdlHost::ProgramFolder() {
  return ExecutableFolder(last_error_);
}

void SdlHost::PlayTone(int hz, int ms) { tones_.Play(hz, ms); }

void SdlHost::ShowError(const std::string& title, const std::string& text) {
  const char* no_box = std::getenv("QUAVLIN_NO_MESSAGE_BOX");
  if (no_box != nullptr && std::strcmp(no_box, "1") == 0) return;
  // Without a display there is nobody to show a box to; stderr has the report already.
  if (!StartVideo(false).empty()) return;
  // SDL shows the box from a child process: one that a signal leaves behind would keep
  // the box on the screen after the program has gone.
  const ChildrenEndWithUs box_ends_with_us;
  const std::string box_text = ErrorBoxText(text, kErrorBoxColumns);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), box_text.c_str(), nullptr) != 0)
    VerboseLog("the message box cannot be shown: %s", SDL_GetError());
}

}  // namespace host
