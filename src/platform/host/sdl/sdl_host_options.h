// What the people watching may ask of the SDL host from the demo's command line. The
// program itself has no settings: these change only where and how its picture is shown.
#pragma once

namespace host {

struct SdlHostOptions {
  // An ordinary window (windowed_size.h) in place of the whole screen.
  bool windowed = false;
  // SDL's display index, counted from 0.
  int display = 0;
};

}  // namespace host
