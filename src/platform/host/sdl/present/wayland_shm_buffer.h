// One picture of a Wayland window in memory shared with the compositor: a wl_buffer of
// XRGB8888 pixels (a format every compositor takes) over an anonymous file. From the
// commit that attaches it until the compositor sends its release, the compositor may
// read it at any time, and it must not be written.
#pragma once

#include <wayland-client.h>

#include <cstddef>
#include <memory>
#include <string>

namespace host {

class WaylandShmBuffer {
 public:
  // nullptr, with `why_not` saying why, where the memory or the buffer cannot be had.
  static std::unique_ptr<WaylandShmBuffer> Make(wl_shm* shm, int width, int height,
                                                std::string& why_not);
  ~WaylandShmBuffer();
  WaylandShmBuffer(const WaylandShmBuffer&) = delete;
  WaylandShmBuffer& operator=(const WaylandShmBuffer&) = delete;

  void* pixels() const { return pixels_; }
  std::ptrdiff_t pitch() const { return pitch_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Whether the compositor holds it: attached, and not released since.
  bool busy() const { return busy_; }

  // Attaches it to `surface` for the next commit; busy from then on.
  void AttachTo(wl_surface* surface);

 private:
  WaylandShmBuffer(int width, int height) : width_(width), height_(height), pitch_(width * 4) {}

  static void Released(void* data, wl_buffer* buffer);

  int width_;
  int height_;
  std::ptrdiff_t pitch_;
  std::size_t size_ = 0;
  void* pixels_ = nullptr;
  wl_buffer* buffer_ = nullptr;
  bool busy_ = false;
};

}  // namespace host
