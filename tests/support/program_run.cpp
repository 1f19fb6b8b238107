/*
 * Runs the program once against the recording platform and the headless host, then cuts the
 * factory's log into start-up, frames and releases. A Device.Clear is what marks the beginning of
 * a frame, so the cuts hold as long as the program clears once per frame, ahead of its other
 * drawing calls. The queries read the log as it stands, so they belong after Run() or RunFrames().
 */
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/run_program.h"

namespace program_test {

ProgramRun::ProgramRun(const std::filesystem::path& app_folder) {
  host.SetProgramFolder(app_folder.empty() ? folder.path() : app_folder);
}

int ProgramRun::Run() {
  testing::internal::CaptureStderr();
  const int status = RunProgram(host, factory);
  stderr_text = testing::internal::GetCapturedStderr();
  return status;
}

int ProgramRun::RunFrames(int frames) {
  host.ScheduleKey(frames, host::virtual_key::kEscape);
  return Run();
}

namespace {

bool IsCall(const support::Call& entry) { return entry.operation != "Released"; }

}  // namespace

// With no Device.Clear in the log, the whole log counts as start-up.
std::vector<support::Call> ProgramRun::StartUp() const {
  const auto& log = factory.log();
  const auto first_frame = std::find_if(log.begin(), log.end(), [](const support::Call& call) {
    return call.object == "Device" && call.operation == "Clear";
  });
  std::vector<support::Call> calls;
  std::copy_if(log.begin(), first_frame, std::back_inserter(calls), IsCall);
  return calls;
}

// Calls ahead of the first Clear are dropped, since there is no frame yet for frames.back() to
// return. Calls after the last Flip stay in the last frame.
std::vector<std::vector<support::Call>> ProgramRun::Frames() const {
  const auto& log = factory.log();
  std::vector<std::vector<support::Call>> frames;
  bool started = false;
  for (const support::Call& call : log) {
    if (!IsCall(call)) continue;
    if (call.object == "Device" && call.operation == "Clear") {
      started = true;
      frames.emplace_back();
    }
    if (started) frames.back().push_back(call);
  }
  return frames;
}

// The reference points into the log, so it lasts until the log grows again.
const support::Call& ProgramRun::LastCall() const {
  const auto& log = factory.log();
  const auto last = std::find_if(log.rbegin(), log.rend(), IsCall);
  if (last == log.rend()) throw std::logic_error("the program made no call");
  return *last;
}

std::vector<std::string> ProgramRun::Releases() const {
  std::vector<std::string> objects;
  for (const support::Call& entry : factory.log())
    if (!IsCall(entry)) objects.push_back(entry.object);
  return objects;
}

std::vector<std::string> Texts(const std::vector<support::Call>& calls) {
  std::vector<std::string> texts;
  for (const support::Call& call : calls) texts.push_back(call.Text());
  return texts;
}

std::string ErrorLine(dx7::Status status) {
  return "Run-time error '" + std::to_string(static_cast<int32_t>(status)) +
         "': " + std::string(dx7::StatusDescription(status)) + "\n";
}

}  // namespace program_test
