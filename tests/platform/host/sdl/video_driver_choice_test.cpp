/*
 * Checks, with two tables, how the list of SDL video drivers is settled in two stages.
 * ChooseVideoDrivers turns the display environment into a comma-separated list, a probe flag and
 * the words to report if nothing starts; DriversAfterProbe takes such a list with a renderer
 * report and gives the list to use, a note and a failure. Both tests hand in plain values and set
 * no environment variable, so a row stands for a whole session. The messages are compared word for
 * word.
 */
#include "platform/host/sdl/video_driver_choice.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// Rows are filled by position, so reordering the members of either nested struct changes what a
// row means. The environment goes SDL_VIDEODRIVER, DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR, then
// the console driver; {nullptr, ":96"} names an X display alone and leaves the rest at their
// defaults.
struct ChoiceCase {
  const char* what;
  DisplayEnvironment environment;
  // An empty driver list has two meanings, told apart by the probe flag: true leaves the choice to
  // SDL, false means that no named display can be tried.
  VideoDriverChoice expected;
};

TEST(ChooseVideoDrivers, ProbesOnlyTheDisplaysTheEnvironmentNames) {
  const ChoiceCase cases[] = {
      {"nothing named: only a console can show the picture",
       {nullptr, nullptr, nullptr, nullptr, "kmsdrm"},
       {"kmsdrm", true, "neither DISPLAY nor WAYLAND_DISPLAY is set"}},
      {"empty names count as unset",
       {"", "", "", "", "kmsdrm"},
       {"kmsdrm", true, "neither DISPLAY nor WAYLAND_DISPLAY is set"}},
      {"nothing named on a system without a console driver: SDL chooses",
       {nullptr, nullptr, nullptr, nullptr, ""},
       {"", true, "SDL finds no display, and neither DISPLAY nor WAYLAND_DISPLAY is set"}},
      {"an X display", {nullptr, ":96"}, {"x11", true, "cannot open the X display \":96\""}},
      {"a Wayland display in the runtime folder",
       {nullptr, nullptr, "wayland-0", "/run/user/1000"},
       {"wayland", true, "cannot connect to the Wayland display \"wayland-0\""}},
      {"a Wayland socket by its path needs no runtime folder",
       {nullptr, nullptr, "/tmp/wayland-1"},
       {"wayland", true, "cannot connect to the Wayland display \"/tmp/wayland-1\""}},
      {"both: Wayland first",
       {nullptr, ":0", "wayland-0", "/run/user/1000"},
       {"wayland,x11", true,
        "cannot connect to the Wayland display \"wayland-0\", and cannot open the X display "
        "\":0\""}},
      // Wayland's library would complain on stderr and connect nowhere.
      {"a Wayland socket name with no runtime folder",
       {nullptr, nullptr, "wayland-9"},
       {"", false, "the Wayland display \"wayland-9\" needs XDG_RUNTIME_DIR, which is not set"}},
      {"a runtime folder that is not a path",
       {nullptr, ":0", "wayland-9", "run"},
       {"x11", true,
        "the Wayland display \"wayland-9\" needs XDG_RUNTIME_DIR, which is not set, and cannot "
        "open the X display \":0\""}},
      {"the user's own driver stands",
       {"dummy", ":0", "wayland-0", "/run/user/1000"},
       {"", true, "the video driver SDL_VIDEODRIVER names (\"dummy\") does not start"}},
  };
  for (const ChoiceCase& c : cases) {
    const VideoDriverChoice choice = ChooseVideoDrivers(c.environment);
    EXPECT_EQ(choice.drivers, c.expected.drivers) << c.what;
    EXPECT_EQ(choice.probe, c.expected.probe) << c.what;
    EXPECT_EQ(choice.failure, c.expected.failure) << c.what;
  }
}

TEST(DriversAfterProbe, NeverStartsADriverThatCrashedAndTakesXWaylandOverASoftwareWayland) {
  // These two reports differ in the renderer's name alone, so the name is what marks the first as
  // software drawing.
  const RendererReport wayland_llvmpipe{
      true, "opengl", false, "llvmpipe (LLVM 15.0.6, 256 bits)", "wayland", ""};
  const RendererReport wayland_gpu{true,      "opengl", false, "Mesa Intel(R) UHD Graphics 620",
                                   "wayland", ""};
  // All else stays at its default, as in the row that passes {}; the crash text alone makes the
  // difference, and it is quoted in the note or the failure.
  RendererReport crashed;
  crashed.crash = "dies of SIGSEGV";
  const struct {
    const char* what;
    // Having x11 in the list is how a row says that an X display was named: the same llvmpipe
    // report gives x11 for "wayland,x11" but stays with wayland for "wayland".
    const char* drivers;
    RendererReport report;
    DriverVerdict expected;
  } cases[] = {
      {"a GPU under Wayland: Wayland", "wayland,x11", wayland_gpu, {"wayland,x11", "", ""}},
      {"software under Wayland, with XWayland: XWayland",
       "wayland,x11",
       wayland_llvmpipe,
       {"x11",
        "through XWayland: SDL gives a Wayland window no surface of its own, and SDL's "
        "renderer on this display draws in software",
        ""}},
      {"software under Wayland, no X display named: Wayland all the same, saying why",
       "wayland",
       wayland_llvmpipe,
       {"wayland", "not through XWayland, which the session does not offer (DISPLAY is not set)",
        ""}},
      {"no answer at all (a probe timed out): as named",
       "wayland,x11",
       {},
       {"wayland,x11", "", ""}},
      {"Wayland crashed, X named: X",
       "wayland,x11",
       crashed,
       {"x11", "SDL's wayland video driver dies of SIGSEGV as it starts, so x11 is used", ""}},
      {"Wayland crashed, nothing else: an error that names the cause",
       "wayland",
       crashed,
       {"", "", "SDL's wayland video driver dies of SIGSEGV as it starts"}},
  };
  for (const auto& c : cases) {
    const DriverVerdict verdict = DriversAfterProbe(c.drivers, c.report);
    EXPECT_EQ(verdict.drivers, c.expected.drivers) << c.what;
    EXPECT_EQ(verdict.note, c.expected.note) << c.what;
    EXPECT_EQ(verdict.failure, c.expected.failure) << c.what;
  }
}

}  // namespace
}  // namespace host
