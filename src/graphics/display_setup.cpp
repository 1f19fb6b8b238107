#include "app/form_main.h"
#include "platform/dx7/constants.h"

using namespace dx7;

void FormMain::SetUpDisplayAndDevice() {
  Dx = factory_.NewDirectX7();
  Check(Dx->DirectDrawCreate("", DDraw));
  Check(DDraw->SetCooperativeLevel(hWnd(), DDSCL_FULLSCREEN | DDSCL_ALLOWREBOOT | DDSCL_EXCLUSIVE));
  Check(DDraw->SetDisplayMode(800, 600, 16, 0, 0));

  PrimaryDesc.flags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  PrimaryDesc.backBufferCount = 1;
  PrimaryDesc.caps.caps =
      DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_3DDEVICE;
  BackBufferCaps.caps = DDSCAPS_BACKBUFFER | DDSCAPS_3DDEVICE;
  Check(DDraw->CreateSurface(PrimaryDesc, Primary));
  Check(Primary->GetAttachedSurface(BackBufferCaps, BackBuffer));

  Check(DDraw->GetDirect3D(D3D));
  Check(D3D->GetDevicesEnum(DeviceEnum));
  const std::string deviceGuid = ChooseDevice();
  const DDPIXELFORMAT depthFormat = FindDepthFormat(deviceGuid);

  ZBufferDesc.flags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH | DDSD_PIXELFORMAT;
  ZBufferDesc.height = 600;
  ZBufferDesc.width = 800;
  ZBufferDesc.pixelFormat = depthFormat;
  // Only the software rasteriser draws from system memory; anything else gets video memory.
  ZBufferDesc.caps.caps =
      DDSCAPS_ZBUFFER | (deviceGuid == kRgbDeviceGuid ? DDSCAPS_SYSTEMMEMORY : DDSCAPS_VIDEOMEMORY);
  Check(DDraw->CreateSurface(ZBufferDesc, ZBuffer));
  Check(BackBuffer->AddAttachedSurface(ZBuffer));

  Check(D3D->CreateDevice(deviceGuid, BackBuffer, Device));
}

// The last device listed; an empty list asks for index 0, which the list refuses.
std::string FormMain::ChooseDevice() {
  int32_t count = 0;
  Check(DeviceEnum->GetCount(count));
  std::string guid;
  Check(DeviceEnum->GetGuid(count, guid));
  return guid;
}

// The first z-only format of at least 16 bits. When none passes, the last one fetched is
// used as it stands, and an empty list leaves the format all zero.
DDPIXELFORMAT FormMain::FindDepthFormat(const std::string& deviceGuid) {
  std::shared_ptr<Direct3DEnumPixelFormats> formats;
  Check(D3D->GetEnumZBufferFormats(deviceGuid, formats));
  int32_t count = 0;
  Check(formats->GetCount(count));
  DDPIXELFORMAT format;
  for (int32_t index = 1; index <= count; ++index) {
    Check(formats->GetItem(index, format));
    if (format.flags == DDPF_ZBUFFER && format.zBufferBitDepth >= 16) break;
  }
  return format;
}
