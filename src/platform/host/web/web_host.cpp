#include "platform/host/web/web_host.h"

#include <bit>
#include <cstring>
#include <span>
#include <system_error>

#include "platform/host/tone.h"
#include "platform/host/virtual_keys.h"
#include "platform/host/web/web_keys.h"
#include "platform/pixels/rgb565.h"

// The page's side, in web_host.js. Those that wait return to the browser until the wait
// is over.
extern "C" {
void quavlin_web_wait_for_start();
void quavlin_web_finish(int failed);
int quavlin_web_take_display(int width, int height);
void quavlin_web_present(const uint32_t* rgba, int width, int height, int changed_x, int changed_y,
                         int changed_width, int changed_height);
void quavlin_web_give_back_display();
int quavlin_web_take_end_request();
void quavlin_web_play_tone(const int16_t* samples, int count, int sample_rate, int ms);
void quavlin_web_show_error(const char* title, const char* text);
}

namespace host {

namespace {

// The program's folder in Emscripten's file system, which lives in memory: the scratch
// pictures come and go there.
constexpr const char* kProgramFolder = "/quavlin";

// A 5-6-5 pixel as the canvas takes it, widened as the recorder widens its PNGs so that
// the canvas holds exactly its pixels: R, G, B and an opaque A in memory order.
constexpr uint32_t CanvasPixel(uint16_t pixel) {
  const pixels::Rgb8 c = pixels::Unpack565(pixel);
  return c.r | static_cast<uint32_t>(c.g) << 8 | static_cast<uint32_t>(c.b) << 16 | 0xFF000000u;
}

// Each widened channel is an OR of what its pixel's high byte gives and what its low
// byte gives (red the high byte's alone, blue the low byte's, green both: bit
// replication copies high bits down), so two tables of 256 entries, 2 KB that stay in
// the cache, give every pixel: proven here for all of them. One of 65536 entries misses
// the cache at most pixels of a frame.
struct CanvasTables {
  uint32_t high[256], low[256];
};
constexpr CanvasTables MakeCanvasTables() {
  CanvasTables tables{};
  for (uint32_t byte = 0; byte < 256; ++byte) {
    tables.high[byte] = CanvasPixel(static_cast<uint16_t>(byte << 8));
    tables.low[byte] = CanvasPixel(static_cast<uint16_t>(byte));
  }
  return tables;
}
constexpr CanvasTables kCanvasTables = MakeCanvasTables();
constexpr bool TablesGiveEveryPixel() {
  for (uint32_t pixel = 0; pixel < 65536; ++pixel)
    if ((kCanvasTables.high[pixel >> 8] | kCanvasTables.low[pixel & 255]) !=
        CanvasPixel(static_cast<uint16_t>(pixel)))
      return false;
  return true;
}
static_assert(TablesGiveEveryPixel());
static_assert(std::endian::native == std::endian::little, "R must be the first byte");

// A row of pixels as the canvas takes them. With WebAssembly's vectors, eight at a time:
// each channel widened in place (pixels/rgb565.h), R and G paired and B and an opaque A
// paired in 16-bit lanes, and the pairs interleaved into four bytes a pixel.
void ToCanvas(const uint16_t* row, int width, uint32_t* out) {
  int x = 0;
#if defined(__wasm_simd128__)
  typedef uint16_t EightPixels __attribute__((vector_size(16)));
  for (; x + 8 <= width; x += 8) {
    EightPixels eight;
    std::memcpy(&eight, row + x, sizeof eight);
    const EightPixels red_green = pixels::Red8InPlace(eight) | pixels::Green8InPlace(eight) << 8;
    const EightPixels blue_alpha = pixels::Blue8InPlace(eight) | 0xFF00;
    const EightPixels low =
        __builtin_shufflevector(red_green, blue_alpha, 0, 8, 1, 9, 2, 10, 3, 11);
    const EightPixels high =
        __builtin_shufflevector(red_green, blue_alpha, 4, 12, 5, 13, 6, 14, 7, 15);
    std::memcpy(out + x, &low, sizeof low);
    std::memcpy(out + x + 4, &high, sizeof high);
  }
#endif
  for (; x < width; ++x) out[x] = kCanvasTables.high[row[x] >> 8] | kCanvasTables.low[row[x] & 255];
}

}  // namespace

WebHost::WebHost(Options options) : options_(options) {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, OnKeyDown);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE,
                                           OnFullscreenChange);
}

WebHost::~WebHost() {
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
  emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                           nullptr);
  GiveBackDisplay();
}

void WebHost::WaitForStart() {
  pending_.clear();
  quavlin_web_wait_for_start();
  started_ = true;
}

void WebHost::Finish(bool failed) { quavlin_web_finish(failed ? 1 : 0); }

bool WebHost::TakeDisplay(int width, int height) {
  if (quavlin_web_take_display(width, height) == 0) {
    last_error_ = "the page has no canvas to draw on";
    return false;
  }
  width_ = width;
  height_ = height;
  rgba_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  whole_canvas_owed_ = true;
  last_error_.clear();
  return true;
}

void WebHost::Present(const Frame& frame) {
  if (frame.pixels == nullptr || frame.width != width_ || frame.height != height_) return;
  // The canvas keeps the frame presented before, so only what changed since is widened,
  // and only the box around it is put into the canvas: once, as every frame is.
  const PixelRect whole{0, 0, width_, height_};
  std::span<const PixelRect> parts(&whole, 1);
  if (frame.changed && !whole_canvas_owed_) parts = *frame.changed;
  whole_canvas_owed_ = false;
  PixelRect box;
  for (const PixelRect& part : parts) {
    for (int y = part.y; y < part.y + part.height; ++y) {
      ToCanvas(frame.pixels + y * frame.pitch + part.x, part.width,
               rgba_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) +
                   static_cast<size_t>(part.x));
    }
    box = Enclosing(box, part);
  }
  quavlin_web_present(rgba_.data(), width_, height_, box.x, box.y, box.width, box.height);
}

void WebHost::GiveBackDisplay() {
  // Before leaving full screen: that is the program's Escape only while it runs.
  started_ = false;
  width_ = height_ = 0;
  quavlin_web_give_back_display();
}

void WebHost::PollEvents(std::vector<Event>& events) {
  // The page's End button, the way out where there is no Escape to press.
  if (quavlin_web_take_end_request() != 0)
    pending_.push_back(Event{Event::Kind::KeyDown, virtual_key::kEscape, 0});
  events.insert(events.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

EM_BOOL WebHost::OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* self) {
  auto& host = *static_cast<WebHost*>(self);
  if (!host.started_) return EM_FALSE;
  // Repeats pass too: a held key sends its code again, as the platform's did.
  const int16_t code = VirtualKeyCode(event->key, event->code);
  if (code != 0) {
    host.pending_.push_back(Event{Event::Kind::KeyDown, code,
                                  ModifierMask(event->shiftKey, event->ctrlKey, event->altKey)});
  }
  // The browser keeps its own keys (reloading, leaving full screen and the like).
  return EM_FALSE;
}

EM_BOOL WebHost::OnFullscreenChange(int, const EmscriptenFullscreenChangeEvent* event, void* self) {
  auto& host = *static_cast<WebHost*>(self);
  const bool left = host.fullscreen_ && !event->isFullscreen;
  host.fullscreen_ = event->isFullscreen;
  // The browser takes Escape for itself in full screen and leaves it instead: that is
  // the user's Escape.
  if (left && host.started_)
    host.pending_.push_back(Event{Event::Kind::KeyDown, virtual_key::kEscape, 0});
  return EM_FALSE;
}

void WebHost::PlayTone(int hz, int ms) {
  if (ms <= 0) return;
  const std::vector<int16_t> samples = SynthesizeTone(hz, ms, kToneSampleRate);
  quavlin_web_play_tone(samples.data(), static_cast<int>(samples.size()), kToneSampleRate, ms);
}

void WebHost::ShowError(const std::string& title, const std::string& text) {
  quavlin_web_show_error(title.c_str(), text.c_str());
}

std::optional<std::filesystem::path> WebHost::ProgramFolder() {
  if (program_folder_) return program_folder_;
  std::error_code error;
  std::filesystem::create_directories(kProgramFolder, error);
  if (!error && options_.read_only_folder) {
    std::filesystem::permissions(
        kProgramFolder,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
            std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
            std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        error);
  }
  if (error) {
    last_error_ = std::string("cannot make the folder ") + kProgramFolder + ": " + error.message();
    return std::nullopt;
  }
  program_folder_ = kProgramFolder;
  return program_folder_;
}

}  // namespace host
