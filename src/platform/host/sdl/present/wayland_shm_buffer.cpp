/*
 * Backs one window picture with an anonymous memory file, mapped here for drawing and passed to
 * the compositor as a pool holding a single buffer. AttachTo raises the busy flag and Released
 * lowers it, which happens only when the owner dispatches the event queue the buffer inherited
 * from `shm`.
 */
#include "platform/host/sdl/present/wayland_shm_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

// Reads errno, so it must run before close(), which may overwrite it.
std::string Because(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<WaylandShmBuffer> WaylandShmBuffer::Make(wl_shm* shm, int width, int height,
                                                         std::string& why_not) {
  std::unique_ptr<WaylandShmBuffer> made(new WaylandShmBuffer(width, height));
  // At 640x480 the pitch is 2560 bytes and the size 1,228,800.
  made->size_ = static_cast<std::size_t>(made->pitch_) * static_cast<std::size_t>(height);
  // No name in any folder: nothing is left behind, whatever ends the program.
  const int file = memfd_create("quavlin-frame", MFD_CLOEXEC);
  if (file < 0) {
    why_not = Because("no shared memory");
    return nullptr;
  }
  // A new memory file is empty, and touching mapped pages past its end would raise SIGBUS.
  if (ftruncate(file, static_cast<off_t>(made->size_)) != 0) {
    why_not = Because("the shared memory cannot be sized");
    close(file);
    return nullptr;
  }
  void* pixels = mmap(nullptr, made->size_, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
  if (pixels == MAP_FAILED) {
    why_not = Because("the shared memory cannot be mapped");
    close(file);
    return nullptr;
  }
  made->pixels_ = pixels;
  // The library sends a copy of the descriptor, and the buffer keeps the pool's memory.
  wl_shm_pool* pool = wl_shm_create_pool(shm, file, static_cast<int32_t>(made->size_));
  close(file);
  made->buffer_ = wl_shm_pool_create_buffer(
      pool, 0, width, height, static_cast<int32_t>(made->pitch_), WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  static const wl_buffer_listener kListener{&WaylandShmBuffer::Released};
  // The listener keeps this raw address, so the object must stay where it is until its wl_buffer
  // is destroyed.
  wl_buffer_add_listener(made->buffer_, &kListener, made.get());
  return made;
}

WaylandShmBuffer::~WaylandShmBuffer() {
  // Either may be null when Make gives up halfway.
  if (buffer_ != nullptr) wl_buffer_destroy(buffer_);
  if (pixels_ != nullptr) munmap(pixels_, size_);
}

void WaylandShmBuffer::AttachTo(wl_surface* surface) {
  wl_surface_attach(surface, buffer_, 0, 0);
  busy_ = true;
}

void WaylandShmBuffer::Released(void* data, wl_buffer*) {
  static_cast<WaylandShmBuffer*>(data)->busy_ = false;
}

}  // namespace host
