// The browser host: the page's canvas shows the program's frames at the display's
// refresh, its keys reach the program as virtual-key codes, leaving full screen and the
// page's End button count as Escape, tones play through Web Audio, and a run-time error
// is shown on the page. The page's scripts (web_host.js, and index.html while it loads)
// keep its state in `document.body.dataset.state`: `ready` while it waits for the start,
// then `running`, and `ended` or `failed` once it is over (`failed` too when the page
// could not load the program).
//
// Every wait (a frame, a tone, the click) hands the browser back its thread and resumes
// the program where it was (Asyncify), so the program's own blocking loop stays as it is.
#pragma once

#include <emscripten/html5.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host {

class WebHost : public Host {
 public:
  struct Options {
    // The program's folder is made read-only, so that its first scratch picture cannot
    // be written: the page's failure path, for its tests.
    bool read_only_folder = false;
  };

  explicit WebHost(Options options);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  // Shows the start screen (or, after a run, the run's end with an offer to run again)
  // and returns once the user has clicked, tapped or pressed a key there; by then the
  // page has asked for full screen and started its sound.
  void WaitForStart();
  // Shows that the run has ended, or failed with the error ShowError put on the page.
  void Finish(bool failed);

  // The page is the window, and its HTML gives it its title.
  void SetWindowLook(const WindowLook&) override {}
  [[nodiscard]] bool TakeDisplay(int width, int height) override;
  void Present(const Frame& frame) override;
  void GiveBackDisplay() override;
  void PollEvents(std::vector<Event>& events) override;
  void PlayTone(int hz, int ms) override;
  void ShowError(const std::string& title, const std::string& text) override;
  std::optional<std::filesystem::path> ProgramFolder() override;
  std::string LastError() const override { return last_error_; }

 private:
  static EM_BOOL OnKeyDown(int type, const EmscriptenKeyboardEvent* event, void* self);
  static EM_BOOL OnFullscreenChange(int type, const EmscriptenFullscreenChangeEvent* event,
                                    void* self);

  Options options_;
  // From the start click until the display is given back: key events and leaving full
  // screen are the program's only then.
  bool started_ = false;
  bool fullscreen_ = false;
  std::vector<Event> pending_;
  int width_ = 0;
  int height_ = 0;
  // The frame as the canvas takes it: 8-bit R, G, B, A in memory order.
  std::vector<uint32_t> rgba_;
  // A display just taken holds none of the program's frames yet.
  bool whole_canvas_owed_ = true;
  std::optional<std::filesystem::path> program_folder_;
  std::string last_error_;
};

}  // namespace host
