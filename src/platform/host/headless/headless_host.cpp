/*
 * Replays a script of key presses and close requests against the number of frames presented, and
 * records tones and errors for later inspection. Present advances that count, PollEvents releases
 * the events it has made due, and PlayTone stamps tones from it. Events therefore move on only
 * when the program both presents and polls.
 */
#include "platform/host/headless/headless_host.h"

#include <algorithm>

#include "platform/host/system/executable_folder.h"
#include "platform/host/system/process.h"

namespace host {

void HeadlessHost::RefuseDisplay(std::string reason) { refusal_ = std::move(reason); }

void HeadlessHost::ScheduleKey(int after_frame, int16_t key_code, int16_t modifiers) {
  Schedule(after_frame, Event{Event::Kind::KeyDown, key_code, modifiers});
}

void HeadlessHost::ScheduleClose(int after_frame) {
  Schedule(after_frame, Event{Event::Kind::CloseRequest, 0, 0});
}

void HeadlessHost::Schedule(int after_frame, Event event) {
  // Kept sorted by frame; upper_bound keeps events of one frame in the order given.
  auto at = std::upper_bound(
      pending_.begin(), pending_.end(), after_frame,
      [](int frame, const ScheduledEvent& scheduled) { return frame < scheduled.after_frame; });
  pending_.insert(at, ScheduledEvent{after_frame, event});
}

// A refusal leaves the taken flag and the size as they were, and it holds for every later call.
bool HeadlessHost::TakeDisplay(int width, int height) {
  if (refusal_) {
    last_error_ = *refusal_;
    return false;
  }
  display_taken_ = true;
  width_ = width;
  height_ = height;
  return true;
}

void HeadlessHost::Present(const Frame& frame) {
  // Counted before the observer runs, so the first frame it sees is number 1.
  ++frames_presented_;
  if (observer_) observer_(frames_presented_, frame);
}

void HeadlessHost::PollEvents(std::vector<Event>& events) {
  if (TerminationSignal() != 0) events.push_back(Event{Event::Kind::CloseRequest, 0, 0});
  // The sort order makes the due events a prefix: with 2 frames presented, events set for 0 to 2
  // go out and one set for 3 ends the search.
  auto due = std::find_if(pending_.begin(), pending_.end(), [this](const ScheduledEvent& e) {
    return e.after_frame > frames_presented_;
  });
  for (auto it = pending_.begin(); it != due; ++it) events.push_back(it->event);
  pending_.erase(pending_.begin(), due);
}

std::optional<std::filesystem::path> HeadlessHost::ProgramFolder() {
  return program_folder_ ? program_folder_ : ExecutableFolder(last_error_);
}

void HeadlessHost::PlayTone(int hz, int ms) {
  // Presented frames are complete, so a tone before the first Present belongs to frame 1.
  tones_.push_back(ToneRecord{frames_presented_ + 1, hz, ms});
}

void HeadlessHost::ShowError(const std::string& title, const std::string& text) {
  errors_.push_back(ErrorRecord{title, text});
}

}  // namespace host
