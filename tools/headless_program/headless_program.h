// The program as quavlin-record runs it, on the headless host and the software DirectX,
// for the frame benchmark and the frame checksums: nothing waits for a display and
// nothing is written but the program's own scratch pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/host/headless/headless_host.h"

namespace headless_program {

// Runs the program in `folder` until `frames` frames are presented, calling `on_frame` at
// each present; returns the program's exit status. `tones`, where given, receives the
// tones the program sounded.
int RunProgram(const std::filesystem::path& folder, int frames,
               host::HeadlessHost::FrameObserver on_frame,
               std::vector<host::ToneRecord>* tones = nullptr);

// A 64-bit digest of a frame's visible pixels, row by row; any changed pixel changes it.
uint64_t FrameDigest(const host::Frame& frame);

}  // namespace headless_program
