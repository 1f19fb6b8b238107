// The program as every binary starts it: the run time makes FormMain, its start-up
// form, and raises its Load, with the kernel's tone call on `host` and the DirectX that
// `directX` makes. Returns the program's exit status (runtime::Application::Run).
#pragma once

namespace dx7 {
class Factory;
}
namespace host {
class Host;
}

int RunProgram(host::Host& host, dx7::Factory& directX);
