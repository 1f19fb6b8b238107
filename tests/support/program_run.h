// One run of the whole program, FormMain as the binaries build it, on the recording
// platform and the headless host, with a fresh temporary folder as the application's.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/headless/headless_host.h"
#include "tests/support/recording_directx.h"
#include "tests/support/temp_folder.h"

namespace program_test {

class ProgramRun {
 public:
  ProgramRun() : ProgramRun(std::filesystem::path()) {}
  // `app_folder` stands in for the temporary folder when it is not empty.
  explicit ProgramRun(const std::filesystem::path& app_folder);

  // Runs the program to its end and returns its exit status; what it printed on stderr
  // goes to stderr_text.
  int Run();
  // Runs with Escape pressed once `frames` frames have been presented.
  int RunFrames(int frames);

  // The calls of start-up: everything before the first frame's first call.
  std::vector<support::Call> StartUp() const;
  // The calls of each frame, from its ClearFrame to its Flip; a frame cut short by a
  // failure is the last one.
  std::vector<std::vector<support::Call>> Frames() const;
  // The last call the program made (objects going away are not calls).
  const support::Call& LastCall() const;
  // "Released" entries, in order: "D3D", "DDraw", ...
  std::vector<std::string> Releases() const;

  support::TempFolder folder;
  host::HeadlessHost host;
  support::RecordingDirectX factory{&host};
  std::string stderr_text;
};

// The Text() of each call.
std::vector<std::string> Texts(const std::vector<support::Call>& calls);

// "Run-time error '-25': the surface is busy\n" for a platform failure.
std::string ErrorLine(dx7::Status status);

}  // namespace program_test
