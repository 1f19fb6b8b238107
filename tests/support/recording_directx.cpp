/*
 * Stands in for DirectX by logging what the program calls and answering from settings, without
 * drawing anything. NewDirectX7() gives the root object; from it the program obtains DirectDraw,
 * surfaces, Direct3D and the device, all holding one shared State with the log, the answers and
 * the failures asked for. A call is turned into text and record copies, passes through
 * State::Record, which settles its status, and fills its output if that status is a success.
 * Matrix, colour and vertex helpers do the real arithmetic, so later calls carry real values.
 * Objects going away add "Released" entries to the same log.
 */
#include "tests/support/recording_directx.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "platform/dx7/constants.h"
#include "platform/dx7/math/matrix_math.h"
#include "platform/host/system/native_path.h"

namespace support {

using dx7::Status;

namespace {

// A failure asked for by operation. `seen` counts the matching calls since it was registered, and
// the call that brings it to `occurrence` fails: with occurrence 2 the first Flip passes, the
// second fails and the third passes again.
struct Failure {
  std::string operation;  // bare or qualified
  Status status;
  int occurrence;
  int seen = 0;
};

// A bare key such as "Flip" fits that operation on whichever object; "Primary.Flip" fits it on the
// object logged as Primary.
bool Matches(std::string_view key, const Call& call) {
  return key == call.operation || key == call.object + "." + call.operation;
}

// The separator is empty before the first argument and ", " from then on, so Join(800, 600, 16)
// gives "800, 600, 16". Floats should go through FloatText first, because a stream's default six
// digits would lose some of their value.
template <class... Args>
std::string Join(const Args&... args) {
  std::ostringstream out;
  const char* separator = "";
  ((out << separator << args, separator = ", "), ...);
  return out.str();
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// A state by its name where the platform has one, so that an expected call reads as the
// program's source does; by its number otherwise.
std::string StateText(std::string_view name, int32_t state) {
  return name.empty() ? std::to_string(state) : std::string(name);
}

}  // namespace

// Owned jointly by the factory and every object made from it, so an object that outlives the
// factory can still log its release. The host is a plain pointer and must outlive the calls that
// use it.
struct RecordingDirectX::State {
  Answers answers;
  std::function<void(const Call&)> on_call;
  std::vector<Call> log;
  std::vector<Failure> failures;
  // Pairs of a call's number, counted from 1 over all objects, and the status it is to get.
  std::vector<std::pair<int, Status>> failing_calls;
  int call_count = 0;
  int surface_count = 0;
  host::Host* host = nullptr;
  // What a successful Flip presents. It is kept here so that the pixels handed to the host outlive
  // the surface that flipped.
  std::vector<uint16_t> black_frame = std::vector<uint16_t>(800 * 600, 0);

  // Logs the call with its answer, or with the failure asked for at this call.
  Status Record(Call call) {
    // Counted before the comparison, so the first call is number 1. Releases do not pass through
    // here and leave the numbering alone.
    ++call_count;
    for (const auto& [nth, status] : failing_calls)
      if (nth == call_count) call.result = status;
    // Runs after the numbered failures, so a failure by operation wins when both hit the same
    // call. The loop does not stop at a hit: each entry has to count its own matches, and the last
    // one to hit decides the status.
    for (Failure& failure : failures)
      if (Matches(failure.operation, call) && ++failure.seen == failure.occurrence)
        call.result = failure.status;
    // Logged before the observer runs, so the observer finds the call in the log with its final
    // status.
    log.push_back(std::move(call));
    if (on_call) on_call(log.back());
    // `call` has been moved from, so the status is read back from the log. The observer must
    // therefore not make platform calls or release recorded objects: another entry would then be
    // last.
    return log.back().result;
  }
};

namespace {

using StatePtr = std::shared_ptr<RecordingDirectX::State>;

// What every recording object shares: its name in the log, and "Released" at the end.
class Recorded {
 public:
  Recorded(StatePtr state, std::string name) : state_(std::move(state)), name_(std::move(name)) {}
  // Writes to the log directly instead of through Record: a release has no status to fail with,
  // takes no call number and does not reach the observer. The entries stand in the order of
  // destruction, which is what a test of the release order reads.
  virtual ~Recorded() {
    Call released;
    released.object = name_;
    released.operation = "Released";
    state_->log.push_back(std::move(released));
  }
  const std::string& name() const { return name_; }

 protected:
  // `answer` is what the call gives unless a failure was asked for.
  Status Log(std::string operation, std::string arguments = {}, std::vector<Record> records = {},
             Status answer = Status::Ok) {
    return state_->Record(Call{.object = name_,
                               .operation = std::move(operation),
                               .arguments = std::move(arguments),
                               .records = std::move(records),
                               .result = answer});
  }
  // The platform's lists index from 1 to their count and refuse any other index.
  template <class T>
  Status Count(const std::vector<T>& list, int32_t& count) {
    // On failure `count` keeps the value the caller gave it, as outputs do throughout these
    // objects.
    const Status status = Log("GetCount");
    if (dx7::Succeeded(status)) count = static_cast<int32_t>(list.size());
    return status;
  }
  // With two entries, indices 1 and 2 are answered from list[0] and list[1], while 0 and 3 are
  // logged with IndexOutOfRange and leave `item` alone.
  template <class T>
  Status Item(std::string operation, const std::vector<T>& list, int32_t index, T& item) {
    const bool listed = index >= 1 && index <= static_cast<int32_t>(list.size());
    const Status status =
        Log(std::move(operation), Join(index), {}, listed ? Status::Ok : Status::IndexOutOfRange);
    if (dx7::Succeeded(status)) item = list[index - 1];
    return status;
  }
  Answers& answers() { return state_->answers; }

  StatePtr state_;

 private:
  std::string name_;
};

class Surface final : public dx7::DirectDrawSurface7, public Recorded {
 public:
  Surface(StatePtr state, std::string name, int32_t width, int32_t height)
      : Recorded(std::move(state), std::move(name)), width_(width), height_(height) {}

  // Each success makes a new BackBuffer of this surface's size. This surface keeps no reference to
  // it, so its release is logged when the program lets go of it, and asking twice gives two
  // releases.
  Status GetAttachedSurface(const dx7::DDSCAPS2& caps, dx7::SurfacePtr& attached) override {
    const Status status = Log("GetAttachedSurface", CapsText(caps), {caps});
    if (dx7::Succeeded(status))
      attached = std::make_shared<Surface>(state_, "BackBuffer", width_, height_);
    return status;
  }
  Status AddAttachedSurface(const dx7::SurfacePtr& surface) override {
    // The attachment is logged but not held: the attached surface's lifetime stays with whoever
    // holds it.
    return Log("AddAttachedSurface", NameOf(surface));
  }
  Status GetSurfaceDesc(dx7::DDSURFACEDESC2& desc) override {
    const Status status = Log("GetSurfaceDesc");
    if (dx7::Succeeded(status)) {
      // The whole record is replaced, so nothing the caller left in it survives; beyond the flags
      // and the size, fields have their defaults.
      desc = dx7::DDSURFACEDESC2{};
      desc.flags = dx7::DDSD_CAPS | dx7::DDSD_HEIGHT | dx7::DDSD_WIDTH;
      desc.width = width_;
      desc.height = height_;
    }
    return status;
  }
  Status SetColorKey(int32_t flags, const dx7::DDCOLORKEY& key) override {
    return Log("SetColorKey", Join(flags, key.low, key.high), {key});
  }
  Status Blt(const dx7::RECT& destRect, const dx7::SurfacePtr& source, const dx7::RECT& sourceRect,
             int32_t flags) override {
    // The records keep the order of the arguments: Get<RECT>(0) is the destination and
    // Get<RECT>(1) the source.
    return Log("Blt",
               Join(RectText(destRect), NameOf(source), RectText(sourceRect), "0x" + Hex(flags)),
               {destRect, sourceRect});
  }
  // Presenting is how the headless host learns that a frame has passed, which its scheduled keys
  // depend on. A failed Flip presents nothing, and without a host the call is just logged. The
  // final 800 is the pitch in pixels, not bytes.
  Status Flip(const dx7::SurfacePtr& target, int32_t flags) override {
    const Status status = Log("Flip", Join(NameOf(target), flags));
    if (dx7::Succeeded(status) && state_->host)
      state_->host->Present(host::Frame{state_->black_frame.data(), 800, 600, 800});
    return status;
  }

  // Gives text for whatever surface the program passes: a null one reads "nothing", and one of
  // another implementation, which the cast turns into null, reads "foreign".
  static std::string NameOf(const dx7::SurfacePtr& surface) {
    if (!surface) return "nothing";
    const auto* recorded = dynamic_cast<const Surface*>(surface.get());
    return recorded ? recorded->name() : "foreign";
  }

 private:
  static std::string RectText(const dx7::RECT& r) {
    return "[" + Join(r.left, r.top, r.right, r.bottom) + "]";
  }
  // Digits without the prefix, which the caller adds; a negative value shows its 32-bit pattern,
  // so -1 gives "ffffffff".
  static std::string Hex(int32_t value) {
    std::ostringstream out;
    out << std::hex << static_cast<uint32_t>(value);
    return out.str();
  }

  int32_t width_;
  int32_t height_;
};

// Reads the answers at the time of each call, not when it is created, so a test can still change
// the device list after the program has obtained this object.
class DeviceEnum final : public dx7::Direct3DEnumDevices, public Recorded {
 public:
  explicit DeviceEnum(StatePtr state) : Recorded(std::move(state), "DeviceEnum") {}

  Status GetCount(int32_t& count) override { return Count(answers().devices, count); }
  Status GetGuid(int32_t index, std::string& guid) override {
    return Item("GetGuid", answers().devices, index, guid);
  }
};

class ZFormats final : public dx7::Direct3DEnumPixelFormats, public Recorded {
 public:
  explicit ZFormats(StatePtr state) : Recorded(std::move(state), "ZFormats") {}

  Status GetCount(int32_t& count) override { return Count(answers().depth_formats, count); }
  Status GetItem(int32_t index, dx7::DDPIXELFORMAT& format) override {
    return Item("GetItem", answers().depth_formats, index, format);
  }
};

class Device final : public dx7::Direct3DDevice7, public Recorded {
 public:
  explicit Device(StatePtr state) : Recorded(std::move(state), "Device") {}

  // `count` and the rectangles are logged separately, so a count that disagrees with the list
  // shows in the text. One full-screen rectangle reads "1, {[0, 0, 800, 600]}, ...". The
  // rectangles are copied because the span need not outlive the call.
  Status Clear(int32_t count, std::span<const dx7::D3DRECT> rects, int32_t flags, int32_t color,
               float z, int32_t stencil) override {
    std::vector<dx7::D3DRECT> copy(rects.begin(), rects.end());
    std::ostringstream list;
    list << '{';
    for (const dx7::D3DRECT& r : copy) list << '[' << Join(r.x1, r.y1, r.x2, r.y2) << ']';
    list << '}';
    return Log("Clear", Join(count, list.str(), flags, color, FloatText(z), stencil),
               {std::move(copy)});
  }
  Status BeginScene() override { return Log("BeginScene"); }
  Status EndScene() override { return Log("EndScene"); }
  Status SetTransform(int32_t state, const dx7::D3DMATRIX& matrix) override {
    // The matrix is kept as a record; the text only says which transform.
    return Log("SetTransform", Join(state, "matrix"), {matrix});
  }
  Status SetRenderState(int32_t state, int32_t value) override {
    return Log("SetRenderState", Join(StateText(dx7::RenderStateName(state), state), value));
  }
  Status SetTextureStageState(int32_t stage, int32_t state, int32_t value) override {
    return Log("SetTextureStageState",
               Join(stage, StateText(dx7::TextureStageStateName(state), state), value));
  }
  Status SetTexture(int32_t stage, const dx7::SurfacePtr& texture) override {
    return Log("SetTexture", Join(stage, Surface::NameOf(texture)));
  }
  // The vertices are copied now because the program may change its array before a test looks.
  // `count` is in vertices, not primitives, and the pointer must cover that many. With another
  // format, a null pointer or a count of zero or less, the run keeps just the address and no
  // vertices. The address serves to tell which array was drawn, not to be read through later.
  Status DrawPrimitive(int32_t primitiveType, int32_t vertexFormat, const void* vertices,
                       int32_t count, int32_t flags) override {
    VertexRun run;
    run.address = vertices;
    if (vertexFormat == dx7::D3DFVF_LVERTEX && vertices && count > 0) {
      const auto* first = static_cast<const dx7::D3DLVERTEX*>(vertices);
      run.vertices.assign(first, first + count);
    }
    return Log("DrawPrimitive", Join(primitiveType, vertexFormat, "vertices", count, flags),
               {std::move(run)});
  }
};

class Direct3D final : public dx7::Direct3D7, public Recorded {
 public:
  explicit Direct3D(StatePtr state) : Recorded(std::move(state), "D3D") {}

  Status GetDevicesEnum(std::shared_ptr<dx7::Direct3DEnumDevices>& devices) override {
    const Status status = Log("GetDevicesEnum");
    if (dx7::Succeeded(status)) devices = std::make_shared<DeviceEnum>(state_);
    return status;
  }
  Status GetEnumZBufferFormats(const std::string& deviceGuid,
                               std::shared_ptr<dx7::Direct3DEnumPixelFormats>& formats) override {
    // The GUID goes into the log but does not affect the answer: every device is given the same
    // depth formats.
    const Status status = Log("GetEnumZBufferFormats", Quoted(deviceGuid));
    if (dx7::Succeeded(status)) formats = std::make_shared<ZFormats>(state_);
    return status;
  }
  // The render target is logged by name and not kept, so the device does not prolong its life or
  // delay its release entry.
  Status CreateDevice(const std::string& deviceGuid, const dx7::SurfacePtr& renderTarget,
                      std::shared_ptr<dx7::Direct3DDevice7>& device) override {
    const Status status =
        Log("CreateDevice", Join(Quoted(deviceGuid), Surface::NameOf(renderTarget)));
    if (dx7::Succeeded(status)) device = std::make_shared<Device>(state_);
    return status;
  }
};

class DirectDraw final : public dx7::DirectDraw7, public Recorded {
 public:
  explicit DirectDraw(StatePtr state) : Recorded(std::move(state), "DDraw") {}

  Status SetCooperativeLevel(dx7::WindowHandle window, int32_t flags) override {
    return Log("SetCooperativeLevel", Join(window, flags));
  }
  Status SetDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t refreshRate,
                        int32_t flags) override {
    return Log("SetDisplayMode", Join(width, height, bitsPerPixel, refreshRate, flags));
  }
  Status CreateSurface(const dx7::DDSURFACEDESC2& desc, dx7::SurfacePtr& surface) override {
    const Status status = Log("CreateSurface", DescText(desc), {desc});
    if (dx7::Succeeded(status)) {
      // The number advances for each surface created here, including those renamed below: after a
      // Primary and a ZBuffer, the next plain surface is "Surface3". A failed creation uses up no
      // number.
      std::string name = "Surface" + std::to_string(++state_->surface_count);
      if (desc.caps.caps & dx7::DDSCAPS_PRIMARYSURFACE) name = "Primary";
      if (desc.caps.caps & dx7::DDSCAPS_ZBUFFER) name = "ZBuffer";
      const bool primary = desc.caps.caps & dx7::DDSCAPS_PRIMARYSURFACE;
      // A primary surface takes the size of the screen, whatever the description says; others take
      // theirs from the description.
      surface = std::make_shared<Surface>(state_, name, primary ? 800 : desc.width,
                                          primary ? 600 : desc.height);
    }
    return status;
  }
  // The file must exist under the host's program folder, but its contents are not read. A missing
  // one is logged with FileNotFound, so a test needs to supply a file of the right name, not a
  // valid picture.
  Status CreateSurfaceFromFile(const std::string& path, const dx7::DDSURFACEDESC2& desc,
                               dx7::SurfacePtr& surface) override {
    const std::filesystem::path folder =
        state_->host != nullptr ? state_->host->ProgramFolder().value_or("") : "";
    const bool found = std::filesystem::is_regular_file(host::NativePath(folder, path));
    const Status status = Log("CreateSurfaceFromFile", Join(Quoted(path), DescText(desc)), {desc},
                              found ? Status::Ok : Status::FileNotFound);
    if (dx7::Succeeded(status)) {
      // The description's size counts when both flags are set; with width or height alone, the
      // picture size from the answers is used for both. The log name is what follows the last
      // backslash: "pics\back.jpg" becomes "back.jpg". A path without one is kept whole, since
      // npos + 1 wraps to 0.
      const bool sized = (desc.flags & dx7::DDSD_WIDTH) && (desc.flags & dx7::DDSD_HEIGHT);
      surface = std::make_shared<Surface>(state_, path.substr(path.find_last_of('\\') + 1),
                                          sized ? desc.width : answers().picture_width,
                                          sized ? desc.height : answers().picture_height);
    }
    return status;
  }
  Status GetDirect3D(std::shared_ptr<dx7::Direct3D7>& direct3D) override {
    const Status status = Log("GetDirect3D");
    if (dx7::Succeeded(status)) direct3D = std::make_shared<Direct3D>(state_);
    return status;
  }
};

// The objects made down this chain hold the shared state but not their maker, so the release
// entries follow the program's own handling of its references and not a nesting imposed here.
class DirectX final : public dx7::DirectX7, public Recorded {
 public:
  explicit DirectX(StatePtr state) : Recorded(std::move(state), "Dx") {}

  Status DirectDrawCreate(const std::string& guid,
                          std::shared_ptr<dx7::DirectDraw7>& directDraw) override {
    const Status status = Log("DirectDrawCreate", Quoted(guid));
    if (dx7::Succeeded(status)) directDraw = std::make_shared<DirectDraw>(state_);
    return status;
  }
  Status CreateColorRGB(float red, float green, float blue, int32_t& color) override {
    const Status status =
        Log("CreateColorRGB", Join(FloatText(red), FloatText(green), FloatText(blue)));
    // Computed after logging and skipped on failure, so a program that ignores a failed status
    // goes on with its old colour.
    if (dx7::Succeeded(status)) color = dx7::math::CreateColorRGB(red, green, blue);
    return status;
  }
  Status CreateD3DLVertex(float x, float y, float z, int32_t color, int32_t specular, float tu,
                          float tv, dx7::D3DLVERTEX& vertex) override {
    const Status status =
        Log("CreateD3DLVertex", Join(FloatText(x), FloatText(y), FloatText(z), color, specular,
                                     FloatText(tu), FloatText(tv)));
    if (dx7::Succeeded(status))
      vertex = dx7::math::CreateD3DLVertex(x, y, z, color, specular, tu, tv);
    return status;
  }
  Status IdentityMatrix(dx7::D3DMATRIX& matrix) override {
    return Filled(Log("IdentityMatrix"), [&] { dx7::math::IdentityMatrix(matrix); });
  }
  // The three vectors are recorded in argument order: Get<D3DVECTOR>(0) is the eye, 1 the target
  // and 2 the up direction.
  Status ViewMatrix(dx7::D3DMATRIX& view, const dx7::D3DVECTOR& from, const dx7::D3DVECTOR& to,
                    const dx7::D3DVECTOR& up, float roll) override {
    const Status status =
        Log("ViewMatrix", Join(VectorText(from), VectorText(to), VectorText(up), FloatText(roll)),
            {from, to, up});
    return Filled(status, [&] { dx7::math::ViewMatrix(view, from, to, up, roll); });
  }
  Status ProjectionMatrix(dx7::D3DMATRIX& projection, float nearPlane, float farPlane,
                          float fieldOfView) override {
    const Status status = Log("ProjectionMatrix", Join(FloatText(nearPlane), FloatText(farPlane),
                                                       FloatText(fieldOfView)));
    return Filled(
        status, [&] { dx7::math::ProjectionMatrix(projection, nearPlane, farPlane, fieldOfView); });
  }
  Status RotateXMatrix(dx7::D3DMATRIX& matrix, float radians) override {
    return Filled(Log("RotateXMatrix", FloatText(radians)),
                  [&] { dx7::math::RotateXMatrix(matrix, radians); });
  }
  Status RotateYMatrix(dx7::D3DMATRIX& matrix, float radians) override {
    return Filled(Log("RotateYMatrix", FloatText(radians)),
                  [&] { dx7::math::RotateYMatrix(matrix, radians); });
  }
  Status RotateZMatrix(dx7::D3DMATRIX& matrix, float radians) override {
    return Filled(Log("RotateZMatrix", FloatText(radians)),
                  [&] { dx7::math::RotateZMatrix(matrix, radians); });
  }
  Status MatrixMultiply(dx7::D3DMATRIX& dest, const dx7::D3DMATRIX& a,
                        const dx7::D3DMATRIX& b) override {
    // Which operand is the destination itself is part of what the program asked for:
    // "dest, a, dest" is dest = a x dest.
    const Status status =
        Log("MatrixMultiply", Join("dest", &a == &dest ? "dest" : "a", &b == &dest ? "dest" : "b"),
            {a, b});
    // Log has already copied both operands, so the records hold the inputs even when the product
    // overwrites one of them. Multiplying first would put the result in the record of an operand
    // that is also `dest`.
    return Filled(status, [&] { dx7::math::MatrixMultiply(dest, a, b); });
  }

 private:
  // Runs `fill` on success and passes the status through. The call is logged while the first
  // argument is evaluated, so the entry exists before the matrix changes; `fill` runs before this
  // returns, which lets the callers capture by reference.
  template <class Fill>
  static Status Filled(Status status, Fill fill) {
    if (dx7::Succeeded(status)) fill();
    return status;
  }
};

// An empty list selects everything, releases included. Otherwise one matching key is enough, bare
// or qualified, so "Device.Released" picks out a release.
bool Selected(const Call& call, std::initializer_list<std::string_view> operations) {
  return operations.size() == 0 ||
         std::any_of(operations.begin(), operations.end(),
                     [&](std::string_view key) { return Matches(key, call); });
}

}  // namespace

RecordingDirectX::RecordingDirectX(host::Host* host) : state_(std::make_shared<State>()) {
  state_->host = host;
}

// The reference is to the shared answers, so a change also reaches objects the program already
// holds.
Answers& RecordingDirectX::answers() { return state_->answers; }

// Replaces the earlier observer; there is one at a time.
void RecordingDirectX::OnCall(std::function<void(const Call&)> observer) {
  state_->on_call = std::move(observer);
}

// Each object made here writes to the same log and shares the call numbering and the pending
// failures.
std::shared_ptr<dx7::DirectX7> RecordingDirectX::NewDirectX7() {
  return std::make_shared<DirectX>(state_);
}

// `nth` counts from the first call ever recorded, not from now, so a number already passed has no
// effect. Of two entries for the same number, the later one wins.
void RecordingDirectX::FailCall(int nth, Status status) {
  state_->failing_calls.emplace_back(nth, status);
}

// Unlike FailCall, this counts from the moment of registration: matching calls already in the log
// are not included. `occurrence` starts at 1.
void RecordingDirectX::FailOperation(std::string operation, Status status, int occurrence) {
  state_->failures.push_back(Failure{std::move(operation), status, occurrence});
}

// This is the live log, not a snapshot: it grows with further calls, which may move its entries,
// so copy whatever must last.
const std::vector<Call>& RecordingDirectX::log() const { return state_->log; }

// The texts come in log order, whatever the order of the keys.
std::vector<std::string> RecordingDirectX::Texts(
    std::initializer_list<std::string_view> operations) const {
  std::vector<std::string> texts;
  for (const Call& call : state_->log)
    if (Selected(call, operations)) texts.push_back(call.Text());
  return texts;
}

// Returns copies, records included, which stay valid as the log grows. One key is required here,
// and "Released" works as one too.
std::vector<Call> RecordingDirectX::Calls(std::string_view operation) const {
  std::vector<Call> calls;
  for (const Call& call : state_->log)
    if (Matches(operation, call)) calls.push_back(call);
  return calls;
}

}  // namespace support
