// The software DirectX 7: what "New DirectX7" gives the program when it runs on one of
// our hosts. Every object it makes draws into memory and shows frames through the host.
#pragma once

#include <memory>

#include "platform/dx7/objects.h"
#include "platform/host/host.h"

namespace dx7 {

class SoftwareFactory final : public Factory {
 public:
  // The host must outlive every object the factory makes.
  explicit SoftwareFactory(host::Host& host);
  std::shared_ptr<DirectX7> NewDirectX7() override;

 private:
  host::Host& host_;
};

}  // namespace dx7
