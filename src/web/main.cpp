// The demo in a web page: the program's window on the browser's host (the page's canvas,
// its keys and Web Audio) with the software DirectX. It starts at the user's click and can
// be run again when it has ended. The page passes one argument, for its tests only:
// --read-only-folder (web_host.h).
#include <cstring>

#include "app/run_program.h"
#include "platform/dx7/ddraw/software_factory.h"
#include "platform/host/web/web_host.h"

namespace {

// One run, from the click to Unload or the run-time error; true when it ended without an
// error. Every object of the program and its platform is made afresh for it, as when the
// program is started again.
bool RunOnce(host::WebHost& host) {
  dx7::SoftwareFactory factory(host);
  return RunProgram(host, factory) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  host::WebHost::Options options;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--read-only-folder") == 0) options.read_only_folder = true;
  host::WebHost host(options);
  // The page stays open after a run: the loop waits for the next click there.
  for (;;) {
    host.WaitForStart();
    host.Finish(!RunOnce(host));
  }
}
