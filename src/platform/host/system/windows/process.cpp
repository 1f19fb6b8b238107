#include "platform/host/system/process.h"

#include <windows.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <string>

#include "platform/host/system/owned_file.h"

namespace host {

namespace {

// Room to finish a frame, its tone and the shut-down, far inside the 2 s promised.
constexpr DWORD kGraceMilliseconds = 1500;

std::atomic<int> requested{0};

[[noreturn]] void EndNow(int signal) {
  RemoveOwnedFilesNow();
  // At once, as a signal would: nothing else of the process runs any more.
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(128 + signal));
  for (;;) ::Sleep(INFINITE);
}

// The console's events stand for the signals elsewhere: Ctrl+C for SIGINT, Ctrl+Break
// for SIGBREAK, and the console's closing, the user's logging off and the system's
// shutting down for SIGTERM.
int SignalOf(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      return SIGINT;
    case CTRL_BREAK_EVENT:
      return SIGBREAK;
    default:
      return SIGTERM;
  }
}

// Windows runs the handler on a thread of its own while the program goes on, so the
// grace is waited out right here. The program's own end, when it comes first, ends this
// thread with the rest.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  const int signal = SignalOf(event);
  int none = 0;
  if (!requested.compare_exchange_strong(none, signal)) EndNow(signal);
  ::Sleep(kGraceMilliseconds);
  EndNow(signal);
}

// A program of the windows subsystem starts without a console: where its parent has
// one and has not handed it other standard handles, its messages go there.
void WriteToTheParentsConsole() {
  if (::GetStdHandle(STD_ERROR_HANDLE) != nullptr) return;
  if (!::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  std::FILE* ignored = nullptr;
  ::freopen_s(&ignored, "CONOUT$", "w", stdout);
  ::freopen_s(&ignored, "CONOUT$", "w", stderr);
}

}  // namespace

void PrepareProcess() {
  WriteToTheParentsConsole();
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

int TerminationSignal() { return requested.load(); }

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGBREAK:  // Ctrl+Break in the console
      return "SIGBREAK";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "signal " + std::to_string(signal);
  }
}

}  // namespace host
