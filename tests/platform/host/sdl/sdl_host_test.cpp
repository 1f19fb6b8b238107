// The SDL host on SDL's stand-in "dummy" video (an off-screen 1024 x 768 display), and
// with no display at all. Its tones are the tone player's (sdl_tone_player_test.cpp).
#include "platform/host/sdl/sdl_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "scoped_env.h"

namespace host {
namespace {

SDL_Window* OnlyWindow() {
  // Window ids count up from 1 per SDL video start; the host makes one window.
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_Window* window = SDL_GetWindowFromID(id)) return window;
  return nullptr;
}

std::vector<Event> Poll(SdlHost& host) {
  std::vector<Event> events;
  host.PollEvents(events);
  return events;
}

void PushKey(SDL_Keycode key, Uint16 modifiers, Uint8 repeat) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.repeat = repeat;
  event.key.keysym.sym = key;
  event.key.keysym.mod = modifiers;
  SDL_PushEvent(&event);
}

TEST(SdlHostWithoutDisplay, TakeDisplayFailsCleanlyAndEverythingElseIsHarmless) {
  ScopedEnv video("SDL_VIDEODRIVER", "no-such-video-driver");
  ScopedEnv quiet("QUAVLIN_VERBOSE", nullptr);
  // Left unset on purpose: with no display the message box must not be tried at all.
  ScopedEnv no_box("QUAVLIN_NO_MESSAGE_BOX", nullptr);
  SdlHost host;
  EXPECT_FALSE(host.TakeDisplay(800, 600));
  EXPECT_EQ(host.LastError(),
            "the video driver SDL_VIDEODRIVER names (\"no-such-video-driver\") does not start");

  const std::vector<uint16_t> pixels(800 * 600);
  host.Present({pixels.data(), 800, 600, 800});
  EXPECT_TRUE(Poll(host).empty());
  host.ShowError("Quavlin", "Run-time error");
  host.GiveBackDisplay();
  host.GiveBackDisplay();
}

TEST(SdlHostWithoutDisplay, GivesSdlsOwnWordsOnlyWhenVerbose) {
  ScopedEnv video("SDL_VIDEODRIVER", "no-such-video-driver");
  const std::string ours =
      "the video driver SDL_VIDEODRIVER names (\"no-such-video-driver\") does not start";
  const struct {
    const char* verbose;
    std::string expected;
  } cases[] = {
      {nullptr, ours}, {"0", ours}, {"1", ours + "; SDL: no-such-video-driver not available"}};
  for (const auto& c : cases) {
    ScopedEnv verbose("QUAVLIN_VERBOSE", c.verbose);
    SdlHost host;
    EXPECT_FALSE(host.TakeDisplay(800, 600));
    EXPECT_EQ(host.LastError(), c.expected) << (c.verbose ? c.verbose : "unset");
  }
}

TEST(SdlHostWithoutDisplay, DoesNotTakeSdlsOffScreenStandInForADisplay) {
  // Where the machine has a console that SDL could take, it is a display after all.
  if (std::filesystem::exists("/dev/dri")) GTEST_SKIP() << "this machine has a console display";
  ScopedEnv x11("DISPLAY", nullptr);
  ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
  ScopedEnv quiet("QUAVLIN_VERBOSE", nullptr);
  // Set but empty, SDL itself would try every driver and end on its off-screen one.
  for (const char* driver : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv video("SDL_VIDEODRIVER", driver);
    SdlHost host;
    EXPECT_FALSE(host.TakeDisplay(800, 600));
    EXPECT_EQ(host.LastError(), "neither DISPLAY nor WAYLAND_DISPLAY is set")
        << (driver ? "empty SDL_VIDEODRIVER" : "no SDL_VIDEODRIVER");
  }
}

class SdlHostOnDummyDisplay : public testing::Test {
 protected:
  ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv path_{"QUAVLIN_PRESENT", nullptr};
  SdlHost host_;
};

// Left half red, right half blue, and a magenta margin past each row's end that a wrong
// pitch would pull into the picture.
struct HalvesFrame {
  static constexpr int kPitch = 832;
  static constexpr uint16_t kRed = 0xF800, kBlue = 0x001F, kMagenta = 0xF81F;

  HalvesFrame() : pixels(kPitch * 600, kMagenta) {
    for (int y = 0; y < 600; ++y) {
      std::fill_n(&pixels[y * kPitch], 400, kRed);
      std::fill_n(&pixels[y * kPitch + 400], 400, kBlue);
    }
  }
  Frame frame() const { return {pixels.data(), 800, 600, kPitch}; }

  std::vector<uint16_t> pixels;
};

SDL_Rect WindowRect(SDL_Window* window) {
  SDL_Rect rect{};
  SDL_GetWindowPosition(window, &rect.x, &rect.y);
  SDL_GetWindowSize(window, &rect.w, &rect.h);
  return rect;
}

// The window's pixels as 0xRRGGBB, read back the way the path presents them.
std::vector<Uint32> Shown(SDL_Window* window, int width, int height) {
  std::vector<Uint32> shown(static_cast<size_t>(width) * height);
  if (SDL_Renderer* renderer = SDL_GetRenderer(window)) {
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB888, shown.data(), width * 4), 0)
        << SDL_GetError();
  } else {
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    EXPECT_NE(surface, nullptr) << SDL_GetError();
    if (surface == nullptr) return shown;
    EXPECT_EQ(SDL_ConvertPixels(width, height, surface->format->format, surface->pixels,
                                surface->pitch, SDL_PIXELFORMAT_RGB888, shown.data(), width * 4),
              0)
        << SDL_GetError();
  }
  for (Uint32& pixel : shown) pixel &= 0xFFFFFF;
  return shown;
}

TEST_F(SdlHostOnDummyDisplay, PresentsTheFrameOverTheWholeFourByThreeScreenOnEitherPath) {
  // The dummy display has only SDL's software renderer: its own surface by default.
  for (const char* forced : {static_cast<const char*>(nullptr), "gpu"}) {
    ScopedEnv path("QUAVLIN_PRESENT", forced);
    ASSERT_TRUE(host_.TakeDisplay(800, 600)) << host_.LastError();
    SDL_Window* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(SDL_GetRenderer(window) != nullptr, forced != nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    SDL_DisplayMode mode{};
    SDL_GetCurrentDisplayMode(0, &mode);
    EXPECT_EQ(width, mode.w);
    EXPECT_EQ(height, mode.h);

    const HalvesFrame halves;
    host_.Present(halves.frame());
    const std::vector<Uint32> shown = Shown(window, width, height);
    // Away from the middle seam, where linear scaling mixes the halves.
    for (int y = 0; y < height; y += 7) {
      ASSERT_EQ(shown[y * width + width / 8], 0xFF0000u) << "row " << y;
      ASSERT_EQ(shown[y * width + width * 7 / 8], 0x0000FFu) << "row " << y;
    }
    host_.GiveBackDisplay();
    EXPECT_EQ(OnlyWindow(), nullptr);
  }
}

TEST_F(SdlHostOnDummyDisplay, GivesTheWindowTheLookOfTheForm) {
  // A 2 x 2 icon is enough for SDL to take; what the icon looks like on an X server is
  // for the end-to-end test (install_e2e.py) to see.
  const IconPixels icon{2, 2, {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0}};
  for (const bool in_taskbar : {false, true}) {
    host_.SetWindowLook({"Quavlin", in_taskbar, {icon}});
    ASSERT_TRUE(host_.TakeDisplay(800, 600)) << host_.LastError();
    SDL_Window* window = OnlyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(SDL_GetWindowTitle(window)), "Quavlin");
    EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_SKIP_TASKBAR) == 0, in_taskbar);
    host_.GiveBackDisplay();
  }
}

TEST(SdlHostWindowed, MakesAnOrdinaryWindowOfThePicturesSizeInTheMiddleOfTheScreen) {
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  ScopedEnv path("QUAVLIN_PRESENT", nullptr);
  SdlHost host({.windowed = true});
  ASSERT_TRUE(host.TakeDisplay(800, 600)) << host.LastError();
  SDL_Window* window = OnlyWindow();
  ASSERT_NE(window, nullptr);
  // The dummy display is 1024 x 768.
  const SDL_Rect rect = WindowRect(window);
  EXPECT_EQ((std::vector<int>{rect.x, rect.y, rect.w, rect.h}),
            (std::vector<int>{112, 84, 800, 600}));
  const Uint32 flags = SDL_GetWindowFlags(window);
  EXPECT_EQ(flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS), 0u);
  EXPECT_NE(flags & SDL_WINDOW_RESIZABLE, 0u);

  // Shown pixel for pixel.
  const HalvesFrame halves;
  host.Present(halves.frame());
  const std::vector<Uint32> shown = Shown(window, 800, 600);
  for (int y = 0; y < 600; y += 7) {
    ASSERT_EQ(shown[y * 800 + 399], 0xFF0000u) << "row " << y;
    ASSERT_EQ(shown[y * 800 + 400], 0x0000FFu) << "row " << y;
  }
}

TEST(SdlHostOnAnotherDisplay, ADisplayThatIsNotThereIsNoDisplayToTake) {
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  ScopedEnv verbose("QUAVLIN_VERBOSE", nullptr);
  for (const bool windowed : {false, true}) {
    SdlHost host({.windowed = windowed, .display = 1});
    EXPECT_FALSE(host.TakeDisplay(800, 600));
    EXPECT_EQ(host.LastError(), "there is no display 1, only display 0");
    EXPECT_EQ(OnlyWindow(), nullptr);
  }
}

TEST_F(SdlHostOnDummyDisplay, SaysWhichPathItTookAndWhy) {
  ScopedEnv verbose("QUAVLIN_VERBOSE", "1");
  const struct {
    const char* forced;
    std::string through;
    std::string why;
  } cases[] = {
      {nullptr, "presents through the window's surface (SDL_PIXELFORMAT_RGB888), no vsync",
       "SDL's renderer software draws in software"},
      {"gpu", "presents through SDL's renderer software", "QUAVLIN_PRESENT=gpu"},
      {"software", "presents through the window's surface", "QUAVLIN_PRESENT=software"},
  };
  // Where the probe runs, the line comes with the first frame after its answer, which
  // the probe's own deadline (5 s, 300 frames) bounds.
  constexpr int kFramesForTheProbe = 600;
  const HalvesFrame halves;
  for (const auto& c : cases) {
    ScopedEnv path("QUAVLIN_PRESENT", c.forced);
    SdlHost host;
    testing::internal::CaptureStderr();
    const bool taken = host.TakeDisplay(800, 600);
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(taken) << host.LastError();
    const char* const start = "quavlin: display: 1024x768 at ";
    for (int frame = 0; frame < kFramesForTheProbe && said.find(start) == std::string::npos;
         ++frame) {
      testing::internal::CaptureStderr();
      host.Present(halves.frame());
      said += testing::internal::GetCapturedStderr();
    }
    const size_t line = said.find(start);
    ASSERT_NE(line, std::string::npos) << said;
    const std::string display = said.substr(line, said.find('\n', line) - line);
    EXPECT_NE(display.find(c.through), std::string::npos) << display;
    EXPECT_TRUE(display.ends_with(": " + c.why)) << display;
  }
}

TEST_F(SdlHostOnDummyDisplay, PaintsTheWholeWindowAgainAfterItLostWhatItShowed) {
  ASSERT_TRUE(host_.TakeDisplay(800, 600)) << host_.LastError();
  SDL_Window* window = OnlyWindow();
  ASSERT_EQ(SDL_GetRenderer(window), nullptr) << "not on the window's surface";
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  const HalvesFrame halves;
  host_.Present(halves.frame());
  const std::vector<Uint32> painted = Shown(window, surface->w, surface->h);

  const auto scribble = [&] {
    for (int y = 0; y < surface->h; ++y)
      std::memset(static_cast<Uint8*>(surface->pixels) + y * surface->pitch, 0x77, surface->w * 4);
  };
  // Nothing changed in the frame, as it says: nothing is painted again.
  Frame unchanged = halves.frame();
  unchanged.changed = std::span<const PixelRect>{};
  scribble();
  host_.Present(unchanged);
  EXPECT_NE(Shown(window, surface->w, surface->h), painted);

  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  exposed.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&exposed);
  Poll(host_);
  host_.Present(unchanged);
  EXPECT_EQ(Shown(window, surface->w, surface->h), painted);

  // A frame that does not say what changed is new throughout.
  scribble();
  host_.Present(halves.frame());
  EXPECT_EQ(Shown(window, surface->w, surface->h), painted);
}

TEST_F(SdlHostOnDummyDisplay, KeysBecomeVirtualKeyCodesWithTheirModifiers) {
  ASSERT_TRUE(host_.TakeDisplay(800, 600)) << host_.LastError();
  Poll(host_);
  PushKey(SDLK_ESCAPE, KMOD_LSHIFT | KMOD_RCTRL, 0);
  PushKey(SDLK_ESCAPE, KMOD_NONE, 1);  // held: a repeat
  PushKey(SDLK_MUTE, KMOD_NONE, 0);    // no virtual-key code: no event
  PushKey(SDLK_a, KMOD_LALT, 0);
  const std::vector<Event> events = Poll(host_);
  ASSERT_EQ(events.size(), 3u);
  const Event expected[] = {{Event::Kind::KeyDown, 27, kShiftMask | kCtrlMask},
                            {Event::Kind::KeyDown, 27, 0},
                            {Event::Kind::KeyDown, 65, kAltMask}};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].key_code, expected[i].key_code) << i;
    EXPECT_EQ(events[i].modifiers, expected[i].modifiers) << i;
  }
}

// Signals are the process's (host/system/process.h); the hostile surroundings test sends
// them to the real binaries.
TEST_F(SdlHostOnDummyDisplay, WindowCloseBecomesOneCloseRequest) {
  ASSERT_TRUE(host_.TakeDisplay(800, 600)) << host_.LastError();
  Poll(host_);

  // The close box sends the window's close and then SDL's quit: one request.
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  close.window.windowID = SDL_GetWindowID(OnlyWindow());
  SDL_PushEvent(&close);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  std::vector<Event> events = Poll(host_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Event::Kind::CloseRequest);
}

}  // namespace
}  // namespace host
