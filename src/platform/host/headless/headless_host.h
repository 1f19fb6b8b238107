// A host without a screen, a keyboard or a speaker, for recording and for tests. Its
// display is memory, its key presses are scripted against the frame count, and its tones
// are written down with the frame they sound in. It never waits: neither a present nor a
// tone takes real time here. A termination signal (host/system/process.h) is a close
// request at its next poll, as on the real host.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace host {

// A tone as the headless host heard it: `frame` is the frame being built when it
// sounded, counted from 1.
struct ToneRecord {
  int frame = 0;
  int hz = 0;
  int ms = 0;
  bool operator==(const ToneRecord&) const = default;
};

struct ErrorRecord {
  std::string title;
  std::string text;
};

class HeadlessHost : public Host {
 public:
  // Called on every Present with the frame number (from 1). The pixels are only valid
  // during the call.
  using FrameObserver = std::function<void(int frame_number, const Frame& frame)>;

  // Makes every later TakeDisplay fail with `reason`, as a machine without a display does.
  void RefuseDisplay(std::string reason);
  void OnFrame(FrameObserver observer) { observer_ = std::move(observer); }
  // The folder ProgramFolder gives; the executable's own until this is called.
  void SetProgramFolder(std::filesystem::path folder) { program_folder_ = std::move(folder); }

  // The event arrives at the first PollEvents after `after_frame` frames have been
  // presented (0: before the first present). Events keep the order they were scheduled in.
  void ScheduleKey(int after_frame, int16_t key_code, int16_t modifiers = 0);
  void ScheduleClose(int after_frame);

  int frames_presented() const { return frames_presented_; }
  const std::vector<ToneRecord>& tones() const { return tones_; }
  const std::vector<ErrorRecord>& errors() const { return errors_; }
  bool display_taken() const { return display_taken_; }
  int display_width() const { return width_; }
  int display_height() const { return height_; }

  // No window: the look has nowhere to go.
  void SetWindowLook(const WindowLook&) override {}
  [[nodiscard]] bool TakeDisplay(int width, int height) override;
  void Present(const Frame& frame) override;
  void GiveBackDisplay() override { display_taken_ = false; }
  void PollEvents(std::vector<Event>& events) override;
  void PlayTone(int hz, int ms) override;
  void ShowError(const std::string& title, const std::string& text) override;
  std::optional<std::filesystem::path> ProgramFolder() override;
  std::string LastError() const override { return last_error_; }

 private:
  struct ScheduledEvent {
    int after_frame;
    Event event;
  };
  void Schedule(int after_frame, Event event);

  std::optional<std::string> refusal_;
  std::optional<std::filesystem::path> program_folder_;
  FrameObserver observer_;
  std::vector<ScheduledEvent> pending_;
  std::vector<ToneRecord> tones_;
  std::vector<ErrorRecord> errors_;
  std::string last_error_;
  bool display_taken_ = false;
  int width_ = 0;
  int height_ = 0;
  int frames_presented_ = 0;
};

}  // namespace host
