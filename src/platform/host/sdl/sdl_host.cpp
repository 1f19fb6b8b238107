#include "platform/host/sdl/sdl_host.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/host/letterbox.h"
#include "platform/host/sdl/verbose_log.h"
#include "platform/host/sdl/video_driver_choice.h"
#include "platform/host/sdl/virtual_keys.h"
#include "platform/host/system/executable_folder.h"
#include "platform/host/system/process.h"

namespace host {

namespace {

// The window goes on the first display; the program has no setting to choose another.
constexpr int kDisplayIndex = 0;

// SDL names no reason beyond "Couldn't find matching render driver"; the usual one is a
// screen of a depth that no renderer draws at. SDL gives such a screen no pixel format
// at all where it cannot name it, as with an 8-bit X screen, and so no depth either.
std::string NoRendererFailure() {
  SDL_DisplayMode mode{};
  if (SDL_GetCurrentDisplayMode(kDisplayIndex, &mode) != 0) {
    return "no renderer draws into the full-screen window";
  }
  if (mode.format == SDL_PIXELFORMAT_UNKNOWN) {
    return "the screen has a pixel format that no renderer takes, such as 8-bit colour";
  }
  return "the " + std::to_string(SDL_BITSPERPIXEL(mode.format)) +
         "-bit screen has no renderer that takes it";
}

}  // namespace

SdlHost::SdlHost(std::string window_title) : window_title_(std::move(window_title)) {
  // The termination signals are the process's own (PrepareProcess): SDL's handlers
  // would only queue a quit, which nobody reads while a library call hangs.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

SdlHost::~SdlHost() {
  GiveBackDisplay();
  tones_.Close();
  // A sound device left open for good would hold SDL_Quit in its audio shut-down
  // forever: then only the video is shut down.
  if (!SdlTonePlayer::SoundSystemAbandoned()) {
    SDL_Quit();
  } else if (video_started_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

std::string SdlHost::StartVideo() {
  if (video_started_) return "";
  const VideoDriverChoice choice = ChooseVideoDrivers(CurrentDisplayEnvironment());
  if (!choice.probe) return choice.failure;
  // Over an empty SDL_VIDEODRIVER too, with which SDL would probe every driver and fall
  // back on its off-screen one, where the program would run unseen with no key to end it.
  if (choice.drivers.empty()) {
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  } else {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, choice.drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return choice.failure;
  video_started_ = true;
  return "";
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
  if (const std::string failure = StartVideo(); !failure.empty()) return Fail(failure);

  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(kDisplayIndex, &bounds) != 0) {
    return Fail("the size of the screen cannot be read");
  }
  // Created full-screen rather than made so afterwards: with no window manager (Xvfb)
  // nobody would resize an existing window.
  window_ = SDL_CreateWindow(window_title_.c_str(), bounds.x, bounds.y, bounds.w, bounds.h,
                             SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  if (window_ == nullptr) return Fail("cannot create the full-screen window");

  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (renderer_ == nullptr) return Fail(NoRendererFailure());
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  const bool vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisplayMode mode{};
  SDL_GetCurrentDisplayMode(kDisplayIndex, &mode);
  frame_rate_cap_.emplace(mode.refresh_rate);
  VerboseLog("display: %dx%d at %d Hz, renderer %s, %s", bounds.w, bounds.h, mode.refresh_rate,
             info.name, vsync ? "vsync" : "no vsync");

  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  if (texture_ == nullptr) return Fail("cannot make the frame texture");
  width_ = width;
  height_ = height;

  SDL_ShowCursor(SDL_DISABLE);
  // The program never shows or activates its window, yet Escape must reach it.
  SDL_RaiseWindow(window_);
  SDL_SetWindowInputFocus(window_);
  // Black until the first frame, not whatever the screen held.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderPresent(renderer_);
  tones_.OpenAhead();
  last_error_.clear();
  return true;
}

void SdlHost::Present(const Frame& frame) {
  if (texture_ == nullptr || frame.pixels == nullptr || frame.width != width_ ||
      frame.height != height_) {
    return;
  }
  SDL_UpdateTexture(texture_, nullptr, frame.pixels,
                    static_cast<int>(frame.pitch * static_cast<std::ptrdiff_t>(sizeof(uint16_t))));
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const ViewportRect place = Letterbox(output_width, output_height, width_, height_);
  const SDL_Rect target{place.x, place.y, place.width, place.height};
  // Cleared every frame: the bars must stay black whatever the buffers held before.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
  frame_rate_cap_->Wait();
}

void SdlHost::GiveBackDisplay() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    SDL_ShowCursor(SDL_ENABLE);
  }
  texture_ = nullptr;
  renderer_ = nullptr;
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
    const bool closes = event.type == SDL_QUIT || (event.type == SDL_WINDOWEVENT &&
                                                   event.window.event == SDL_WINDOWEVENT_CLOSE);
    if (closes && !close_requested) {
      close_requested = true;
      events.push_back({Event::Kind::CloseRequest, 0, 0});
    } else if (event.type == SDL_KEYDOWN) {
      // Repeats pass too: a held key sends its code again, as the platform's did.
      const int16_t code = VirtualKeyCode(event.key.keysym.sym);
      if (code != 0) {
        events.push_back({Event::Kind::KeyDown, code, ModifierBits(event.key.keysym.mod)});
      }
    }
  }
}

std::optional<std::filesystem::path> SdlHost::ProgramFolder() {
  if (!program_folder_) program_folder_ = ExecutableFolder(last_error_);
  return program_folder_;
}

void SdlHost::PlayTone(int hz, int ms) { tones_.Play(hz, ms); }

void SdlHost::ShowError(const std::string& title, const std::string& text) {
  const char* no_box = std::getenv("QUAVLIN_NO_MESSAGE_BOX");
  if (no_box != nullptr && std::strcmp(no_box, "1") == 0) return;
  // Without a display there is nobody to show a box to; stderr has the report already.
  if (!StartVideo().empty()) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

}  // namespace host
