/*
 * Gives each caller a new root object, all of them sharing the factory's host.
 */
#include "platform/dx7/ddraw/software_factory.h"

#include "platform/dx7/ddraw/root.h"

namespace dx7 {

SoftwareFactory::SoftwareFactory(host::Host& host) : host_(host) {}

std::shared_ptr<DirectX7> SoftwareFactory::NewDirectX7() {
  return std::make_shared<ddraw::Root>(host_);
}

}  // namespace dx7
