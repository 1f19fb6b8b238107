#include "platform/host/sdl/present/wayland_shm_presenter.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <span>

#include "platform/host/sdl/present/sdl_pixel_layout.h"

namespace host {

namespace {

// How long a frame waits for the compositor to give a buffer back: about a refresh. A
// compositor that holds both longer has stalled; the frame is left out, and its changes
// go into the next one.
constexpr std::chrono::milliseconds kReleaseWait{20};

// A buffer left behind by more changes than this (the compositor held it for several
// frames) is brought up to date with the one rectangle around them all.
constexpr size_t kMostStaleParts = 32;

// The buffers' pixel format in SDL's words (WL_SHM_FORMAT_XRGB8888).
constexpr Uint32 kSdlFormat = SDL_PIXELFORMAT_XRGB8888;

// The compositor's wl_shm global, where it has one: the first version has all we use.
void Announced(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  if (std::strcmp(interface, wl_shm_interface.name) != 0) return;
  auto** shm = static_cast<wl_shm**>(data);
  if (*shm == nullptr)
    *shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void Withdrawn(void*, wl_registry*, uint32_t) {}

// Binds wl_shm on `queue`: its pools and buffers, and so their releases, inherit it.
wl_shm* BindShm(wl_display* display, wl_event_queue* queue) {
  auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  if (wrapped == nullptr) return nullptr;
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
  wl_registry* registry = wl_display_get_registry(wrapped);
  wl_proxy_wrapper_destroy(wrapped);
  wl_shm* shm = nullptr;
  static const wl_registry_listener kListener{&Announced, &Withdrawn};
  wl_registry_add_listener(registry, &kListener, &shm);
  const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
  wl_registry_destroy(registry);
  if (!answered && shm != nullptr) {
    wl_shm_destroy(shm);
    shm = nullptr;
  }
  return shm;
}

}  // namespace

std::unique_ptr<WaylandShmPresenter> WaylandShmPresenter::Start(SDL_Window* window,
                                                                wl_display* display,
                                                                wl_surface* surface,
                                                                std::string& why_not) {
  std::unique_ptr<WaylandShmPresenter> presenter(new WaylandShmPresenter(window, display, surface));
  presenter->queue_ = wl_display_create_queue(presenter->display_);
  if (presenter->queue_ != nullptr)
    presenter->shm_ = BindShm(presenter->display_, presenter->queue_);
  if (presenter->shm_ == nullptr) {
    why_not = "the compositor offers no shared memory (wl_shm)";
    return nullptr;
  }
  if (!presenter->Sized(why_not)) return nullptr;
  return presenter;
}

WaylandShmPresenter::WaylandShmPresenter(SDL_Window* window, wl_display* display,
                                         wl_surface* surface)
    : window_(window), display_(display), surface_(surface) {}

WaylandShmPresenter::~WaylandShmPresenter() {
  // Every proxy on our queue goes before the queue itself.
  for (Slot& slot : slots_) slot.buffer.reset();
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
}

bool WaylandShmPresenter::Sized(std::string& why_not) {
  int width = 0, height = 0;
  SDL_GetWindowSizeInPixels(window_, &width, &height);
  if (width <= 0 || height <= 0) {
    why_not = "the window has no size";
    return false;
  }
  const WaylandShmBuffer* current = slots_[0].buffer.get();
  if (current != nullptr && current->width() == width && current->height() == height) return true;
  for (Slot& slot : slots_) {
    slot = Slot{WaylandShmBuffer::Make(shm_, width, height, why_not), true, {}, false};
    if (slot.buffer == nullptr) return false;
  }
  return true;
}

bool WaylandShmPresenter::DispatchReleases() {
  return wl_display_dispatch_queue_pending(display_, queue_) >= 0;
}

WaylandShmPresenter::Slot* WaylandShmPresenter::FreeSlot() {
  const auto deadline = std::chrono::steady_clock::now() + kReleaseWait;
  while (DispatchReleases()) {
    for (Slot& slot : slots_)
      if (!slot.buffer->busy()) return &slot;
    // Reads what the compositor has sent, SDL's events too (they stay queued for SDL),
    // until a release comes or the wait is over.
    while (wl_display_prepare_read_queue(display_, queue_) != 0)
      if (!DispatchReleases()) return nullptr;
    wl_display_flush(display_);
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{wl_display_get_fd(display_), POLLIN, 0};
    const int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (polled <= 0) {
      wl_display_cancel_read(display_);
      if (polled < 0 && errno == EINTR) continue;
      return nullptr;
    }
    if (wl_display_read_events(display_) != 0) return nullptr;
  }
  return nullptr;
}

void WaylandShmPresenter::Gather(Slot& slot, const Frame& frame) {
  if (!frame.changed) slot.all_stale = true;
  if (slot.all_stale) return;
  slot.stale.insert(slot.stale.end(), frame.changed->begin(), frame.changed->end());
  if (slot.stale.size() <= kMostStaleParts) return;
  PixelRect around;
  for (const PixelRect& part : slot.stale) around = Enclosing(around, part);
  slot.stale.assign(1, around);
}

void WaylandShmPresenter::Prepare(const Frame& frame) {
  prepared_ = nullptr;
  damage_.clear();
  if (std::string why_not; !Sized(why_not)) return;
  for (Slot& slot : slots_) Gather(slot, frame);
  Slot* slot = FreeSlot();
  if (slot == nullptr || (!slot->blank && !slot->all_stale && slot->stale.empty())) return;
  WaylandShmBuffer& buffer = *slot->buffer;
  const ScaleTarget target{buffer.pixels(), buffer.pitch(), buffer.width(), buffer.height(),
                           *LayoutOfSdlFormat(kSdlFormat)};
  const PixelRect place = Letterbox(target.width, target.height, frame.width, frame.height);
  if (slot->blank) FrameScaler::FillOutside(target, place);
  Frame behind = frame;
  if (slot->blank || slot->all_stale)
    behind.changed.reset();
  else
    behind.changed = slot->stale;
  const std::span<const PixelRect> written = scaler_.Scale(behind, target, place);
  if (slot->blank)
    damage_.push_back({0, 0, target.width, target.height});
  else
    damage_.assign(written.begin(), written.end());
  slot->blank = false;
  slot->stale.clear();
  slot->all_stale = false;
  prepared_ = slot;
}

void WaylandShmPresenter::Show() {
  if (prepared_ == nullptr) return;
  prepared_->buffer->AttachTo(surface_);
  // Buffer damage came with the surface's fourth version; before it, damage was in the
  // surface's units, which a scale or viewport of SDL's may make differ: all of it.
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >= 4)
    for (const PixelRect& part : damage_)
      wl_surface_damage_buffer(surface_, part.x, part.y, part.width, part.height);
  else
    wl_surface_damage(surface_, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(surface_);
  wl_display_flush(display_);
  prepared_ = nullptr;
}

void WaylandShmPresenter::WindowChanged() {
  for (Slot& slot : slots_) slot.blank = true;
}

std::string WaylandShmPresenter::Description() const {
  return std::string("Wayland shared-memory buffers (") + SDL_GetPixelFormatName(kSdlFormat) +
         "), no vsync";
}

}  // namespace host
