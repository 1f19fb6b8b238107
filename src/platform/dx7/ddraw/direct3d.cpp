/*
 * Lists the one software device and its depth formats, and checks a render target before a device
 * is made for it. The caller takes a device identifier from the first list, uses it to ask for the
 * formats, and passes it back to CreateDevice; any other identifier is refused. Both lists are
 * fresh objects that own their entries, so they do not depend on the Direct3D object that made
 * them.
 */
#include "platform/dx7/ddraw/direct3d.h"

#include <utility>
#include <vector>

#include "platform/dx7/constants.h"
#include "platform/dx7/ddraw/surface_request.h"
#include "platform/dx7/device/create_device.h"
#include "platform/dx7/software_surface.h"

namespace dx7::ddraw {
namespace {

// The platform's lists count from 1.
template <typename Item>
Status ItemAt(const std::vector<Item>& items, int32_t index, Item& item) {
  // The lower bound is tested first because a negative index would turn into a huge size_t. Index
  // 1 reads items[0]; 0, or one past the count, fails and leaves the item untouched.
  if (index < 1 || static_cast<size_t>(index) > items.size()) return Status::IndexOutOfRange;
  item = items[static_cast<size_t>(index) - 1];
  return Status::Ok;
}

class DeviceList final : public Direct3DEnumDevices {
 public:
  Status GetCount(int32_t& count) override {
    count = static_cast<int32_t>(guids_.size());
    return Status::Ok;
  }
  Status GetGuid(int32_t index, std::string& guid) override { return ItemAt(guids_, index, guid); }

 private:
  std::vector<std::string> guids_{kRgbDeviceGuid};
};

class PixelFormatList final : public Direct3DEnumPixelFormats {
 public:
  explicit PixelFormatList(std::vector<DDPIXELFORMAT> formats) : formats_(std::move(formats)) {}
  Status GetCount(int32_t& count) override {
    count = static_cast<int32_t>(formats_.size());
    return Status::Ok;
  }
  Status GetItem(int32_t index, DDPIXELFORMAT& format) override {
    return ItemAt(formats_, index, format);
  }

 private:
  std::vector<DDPIXELFORMAT> formats_;
};

}  // namespace

Status Direct3D::GetDevicesEnum(std::shared_ptr<Direct3DEnumDevices>& devices) {
  devices = std::make_shared<DeviceList>();
  return Status::Ok;
}

Status Direct3D::GetEnumZBufferFormats(const std::string& deviceGuid,
                                       std::shared_ptr<Direct3DEnumPixelFormats>& formats) {
  if (deviceGuid != kRgbDeviceGuid) return Status::UnknownDevice;
  // The order matters: FindDepthFormat stops at the first z-only format of 16 bits or more, which
  // is the 16-bit one.
  formats = std::make_shared<PixelFormatList>(std::vector<DDPIXELFORMAT>{
      ZBufferFormat(16, 0), ZBufferFormat(24, 0), ZBufferFormat(32, 0), ZBufferFormat(24, 8)});
  return Status::Ok;
}

Status Direct3D::CreateDevice(const std::string& deviceGuid, const SurfacePtr& renderTarget,
                              std::shared_ptr<Direct3DDevice7>& device) {
  if (deviceGuid != kRgbDeviceGuid) return Status::UnknownDevice;
  auto target = std::dynamic_pointer_cast<SoftwareSurface>(renderTarget);
  // The cast gives null both for a null surface and for one of another class, so both end here,
  // before the target is read.
  if (!target) return Status::InvalidObject;
  if ((target->description().caps.caps & DDSCAPS_3DDEVICE) == 0) return Status::InvalidCaps;
  // The depth buffer has to be attached before the device is created, not after.
  if (!target->attached_depth_buffer()) return Status::NoZBuffer;
  return CreateRgbDevice(target, device);
}

}  // namespace dx7::ddraw
