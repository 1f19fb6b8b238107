#include "platform/dx7/ddraw/software_factory.h"

namespace dx7 {

SoftwareFactory::SoftwareFactory(host::Host& host) : host_(host) {}

std::shared_ptr<DirectX7> SoftwareFactory::NewDirectX7() { return nullptr; }

}  // namespace dx7
