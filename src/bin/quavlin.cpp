// The demo itself: the program's window on the real host (a full-screen SDL window,
// its keyboard and its sound) with the software DirectX. It reads no command line.
#include <memory>

#include "app/form_main.h"
#include "platform/dx7/ddraw/software_factory.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/host/system/process.h"
#include "platform/kernel/kernel32.h"
#include "platform/runtime/application.h"

int main() {
  host::PrepareProcess();
  host::SdlHost host("Quavlin");
  kernel::Kernel32 kernel(host);
  dx7::SoftwareFactory factory(host);
  // The scratch pictures go into the folder the host names: the executable's own.
  runtime::Application app(host);
  return app.Run(
      [&](runtime::Application& a) { return std::make_unique<FormMain>(a, factory, kernel); });
}
