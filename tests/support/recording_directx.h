// A recording DirectX 7 platform for tests: every call the program makes on any of its
// objects lands, in order, in one log, and the answers are programmable (the device list,
// the depth formats, the size of a picture, a failure at a chosen call). The pure math of
// the root object is the real one, so the matrices the program builds are the ones it
// would build on the software platform. Objects log "Released" when their last holder
// lets go.
//
// Surfaces are named by how they came to be: "Primary" and "ZBuffer" by their caps,
// "BackBuffer" from GetAttachedSurface, a surface from a file by the file's name
// ("back.jpg"), any other "Surface<n>".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dx7/constants.h"
#include "platform/dx7/objects.h"
#include "platform/host/host.h"
#include "tests/support/call_log.h"

namespace support {

struct Answers {
  std::vector<std::string> devices{dx7::kRgbDeviceGuid};
  std::vector<dx7::DDPIXELFORMAT> depth_formats{dx7::DDPIXELFORMAT{
      .size = 32, .flags = dx7::DDPF_ZBUFFER, .zBufferBitDepth = 16, .zBitMask = 0xffff}};
  // The size GetSurfaceDesc reports for a surface made from a file without a size. The
  // file itself must exist at its native path, as for the real loader.
  int32_t picture_width = 128;
  int32_t picture_height = 128;
};

class RecordingDirectX : public dx7::Factory {
 public:
  // With a host, every successful Flip presents a black 800 x 600 frame on it, so that a
  // host that counts frames (the headless one) sees the program's frames.
  explicit RecordingDirectX(host::Host* host = nullptr);

  std::shared_ptr<dx7::DirectX7> NewDirectX7() override;

  Answers& answers();
  // `observer` sees each call right after it is logged, before it returns to the program.
  void OnCall(std::function<void(const Call&)> observer);

  // Makes the `nth` call overall (from 1) return `status`.
  void FailCall(int nth, dx7::Status status);
  // Makes the `occurrence`th call of `operation` return `status`. `operation` is a bare
  // name ("Flip") or object and name ("ZFormats.GetCount").
  void FailOperation(std::string operation, dx7::Status status, int occurrence = 1);

  const std::vector<Call>& log() const;
  // The Text() of every entry whose operation or "object.operation" is in `operations`;
  // all entries when `operations` is empty.
  std::vector<std::string> Texts(std::initializer_list<std::string_view> operations = {}) const;
  // The entries of one operation (bare or qualified name), in order.
  std::vector<Call> Calls(std::string_view operation) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace support
