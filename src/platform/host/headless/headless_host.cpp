#include "platform/host/headless/headless_host.h"

#include <algorithm>

#include "platform/host/system/executable_folder.h"
#include "platform/host/system/process.h"

namespace host {

void HeadlessHost::RefuseDisplay(std::string reason) { refusal_ = std::move(reason); }

void HeadlessHost::ScheduleKey(int afterFrame, int16_t keyCode, int16_t modifiers) {
  Schedule(afterFrame, Event{Event::Kind::KeyDown, keyCode, modifiers});
}

void HeadlessHost::ScheduleClose(int afterFrame) {
  Schedule(afterFrame, Event{Event::Kind::CloseRequest, 0, 0});
}

void HeadlessHost::Schedule(int afterFrame, Event event) {
  // Kept sorted by frame; upper_bound keeps events of one frame in the order given.
  auto at = std::upper_bound(
      pending_.begin(), pending_.end(), afterFrame,
      [](int frame, const ScheduledEvent& scheduled) { return frame < scheduled.afterFrame; });
  pending_.insert(at, ScheduledEvent{afterFrame, event});
}

bool HeadlessHost::TakeDisplay(int width, int height) {
  if (refusal_) {
    lastError_ = *refusal_;
    return false;
  }
  displayTaken_ = true;
  width_ = width;
  height_ = height;
  return true;
}

void HeadlessHost::Present(const Frame& frame) {
  ++framesPresented_;
  if (observer_) observer_(framesPresented_, frame);
}

void HeadlessHost::PollEvents(std::vector<Event>& events) {
  if (TerminationSignal() != 0) events.push_back(Event{Event::Kind::CloseRequest, 0, 0});
  auto due = std::find_if(pending_.begin(), pending_.end(), [this](const ScheduledEvent& e) {
    return e.afterFrame > framesPresented_;
  });
  for (auto it = pending_.begin(); it != due; ++it) events.push_back(it->event);
  pending_.erase(pending_.begin(), due);
}

std::optional<std::filesystem::path> HeadlessHost::ProgramFolder() {
  return programFolder_ ? programFolder_ : ExecutableFolder(lastError_);
}

void HeadlessHost::PlayTone(int hz, int ms) {
  tones_.push_back(ToneRecord{framesPresented_ + 1, hz, ms});
}

void HeadlessHost::ShowError(const std::string& title, const std::string& text) {
  errors_.push_back(ErrorRecord{title, text});
}

}  // namespace host
