// quavlin-record: the demo rendered off screen, frame by frame.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/host/system/process.h"
#include "platform/runtime/error.h"
#include "tools/record/options.h"
#include "tools/record/peak_memory.h"
#include "tools/record/recorder.h"

namespace {

constexpr int kUsageError = 2;
constexpr int kOutputError = 1;

int Run(const std::vector<std::string>& args, std::chrono::steady_clock::time_point started) {
  const auto parsed = record::ParseOptions(args);
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::fprintf(stderr, "quavlin-record: %s; %s\n", problem->c_str(), record::kUsage);
    return kUsageError;
  }
  const record::Options& options = std::get<record::Options>(parsed);
  if (options.help) {
    std::printf("%s\n", record::kUsage);
    return 0;
  }

  std::error_code error;
  std::filesystem::create_directories(options.out, error);
  if (error) {
    std::fprintf(stderr, "quavlin-record: cannot create %s: %s\n", options.out.string().c_str(),
                 error.message().c_str());
    return kOutputError;
  }

  const record::RecordResult result = record::Record(options);
  if (options.timing) {
    // On stdout, apart from the progress bar and the errors on stderr.
    if (result.first_frame)
      std::printf("start-up to first frame: %.2f ms\n",
                  std::chrono::duration<double, std::milli>(*result.first_frame - started).count());
    if (const auto peak = record::PeakMemoryBytes())
      std::printf("peak memory: %.1f MB\n", static_cast<double>(*peak) / (1 << 20));
  }
  if (!result.failure.empty()) std::fprintf(stderr, "quavlin-record: %s\n", result.failure.c_str());
  if (const int signal = host::TerminationSignal(); signal != 0) {
    // The output stands for what was recorded before the signal: say how much that is.
    std::fprintf(stderr, "quavlin-record: stopped by %s after %d of %d frames\n",
                 host::SignalName(signal).c_str(), result.frames_recorded, options.frames);
    return 128 + signal;
  }
  if (result.program_status == 0 && !result.failure.empty()) return kOutputError;
  return result.program_status;
}

}  // namespace

int main(int argc, char** argv) {
  host::PrepareProcess();
  const auto started = std::chrono::steady_clock::now();
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc), started);
  } catch (...) {
    // The recorder's own failures (no thread to write with, no memory) end it as the
    // program's do: one line, status 1; the files it owned are gone with their owners.
    std::fprintf(stderr, "%s\n",
                 runtime::ReportText(runtime::ErrorOf(std::current_exception())).c_str());
    return 1;
  }
}
