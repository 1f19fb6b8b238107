/*
 * Builds the kernel and the application on one host and runs FormMain, which keeps references to
 * the kernel and directX.
 */
#include "app/run_program.h"

#include <memory>

#include "app/form_main.h"
#include "platform/kernel/kernel32.h"
#include "platform/runtime/application.h"

int RunProgram(host::Host& host, dx7::Factory& directX) {
  kernel::Kernel32 kernel(host);
  runtime::Application app(host);
  return app.Run([&](runtime::Application& application) {
    return std::make_unique<FormMain>(application, directX, kernel);
  });
}
