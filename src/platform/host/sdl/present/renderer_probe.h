// Finds out what SDL's renderer for the display is, and which GL driver it draws with,
// without paying for it in this process: a GL driver, once loaded, holds on to its
// memory (llvmpipe: some 80 MB, well over what the whole demo needs otherwise). A child
// process, forked before this process starts SDL's video, opens the display itself,
// makes a renderer for a hidden window, reports and exits. On Windows the probe asks in
// this process instead (renderer_probe_windows.cpp).
//
// The child says nothing on stderr (a GL driver that does not load complains there) and
// dies with this process. A probe that has not answered by its deadline, or by a
// termination signal, is killed and counts as no answer; one that dies of a signal
// of its own (a video driver that crashes as it starts) says which.
#pragma once

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <chrono>
#include <optional>
#include <string>

#include "platform/host/sdl/present/present_path.h"

namespace host {

class RendererProbe {
 public:
  // Forks the child; SDL's video must not have started in this process yet, and the
  // video driver hint must be set as this process will use it.
  RendererProbe();
  // Kills and reaps a child that is still there.
  ~RendererProbe();
  RendererProbe(const RendererProbe&) = delete;
  RendererProbe& operator=(const RendererProbe&) = delete;

  // Waits for the child's report until `timeout` from now at most.
  RendererReport Report(std::chrono::milliseconds timeout);
  // Without waiting: the report where the child has answered, no answer where it has not
  // within `timeout` of its start, and nullopt while it still may.
  std::optional<RendererReport> ReportSoFar(std::chrono::milliseconds timeout);

 private:
#ifndef _WIN32
  // Reads what the child has sent until it ends, or until `deadline`, after which the
  // answer is none; nullopt where `wait` is false and nothing more is there yet.
  std::optional<RendererReport> Read(std::chrono::steady_clock::time_point deadline, bool wait);
  // Its wait status, once it has ended, killed first where `kill_first`.
  int Reap(bool kill_first);

  pid_t child_ = -1;
  int from_child_ = -1;
  std::chrono::steady_clock::time_point started_;
  std::string text_;  // what it has sent so far
#endif
};

}  // namespace host
