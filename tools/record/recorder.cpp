#include "tools/record/recorder.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <utility>

#include "app/run_program.h"
#include "platform/dx7/ddraw/software_factory.h"
#include "platform/host/headless/headless_host.h"
#include "tools/record/frame_writer.h"
#include "tools/record/progress_bar.h"
#include "tools/record/tone_log.h"
#include "tools/record/tone_timeline.h"
#include "tools/record/wav_writer.h"
#include "tools/record/write_failure.h"

namespace record {

namespace {

std::filesystem::path FramePath(const std::filesystem::path& out, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%05d.png", frame);
  return out / name;
}

}  // namespace

RecordResult Record(const Options& options) {
  RecordResult result;
  host::HeadlessHost host;
  // The user's key, as the program would get it, ends the run after the last frame.
  host.ScheduleKey(options.frames, host::virtual_key::kEscape);

  ProgressBar progress(options.frames, stderr);
  FrameWriter frames(FrameWriterThreads());
  bool closing = false;
  host.OnFrame([&](int number, const host::Frame& frame) {
    if (number == 1) result.first_frame = std::chrono::steady_clock::now();
    progress.Show(number);
    if (options.Writes(number)) frames.Submit(FramePath(options.out, number), frame);
    if (frames.failed() && !closing) {
      // The window's close ends the program after this frame, the ordinary way.
      host.ScheduleClose(number);
      closing = true;
    }
  });

  dx7::SoftwareFactory factory(host);
  // The program writes its scratch files beside its executable, as the real binary does.
  result.program_status = RunProgram(host, factory);

  std::optional<WriteFailure> failure = frames.Finish();
  const auto keep_first = [&failure](std::filesystem::path path, std::string reason) {
    if (!reason.empty() && !failure) failure = WriteFailure{std::move(path), std::move(reason)};
  };
  result.frames_recorded = host.frames_presented();

  // What was heard is written even when the program ended with an error.
  const std::filesystem::path log = options.out / "tones.csv";
  keep_first(log, WriteToneLog(log, host.tones()));
  const std::filesystem::path wav = options.out / "tones.wav";
  const SoundTrack track(host.tones(), host.frames_presented(), kSampleRate);
  keep_first(
      wav, WriteWav(wav, track.length(), kSampleRate,
                    [&track](int64_t first, std::span<int16_t> out) { track.Render(first, out); }));
  if (failure) result.failure = Describe(*failure);
  return result;
}

}  // namespace record
