#include "platform/host/system/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "platform/host/system/owned_file.h"

namespace host {

namespace {

// What the process does with a signal it takes.
enum class Taking {
  kEnds,     // ends the program as Escape does, then at once
  kIgnored,  // a write that meets the limit or a closed pipe fails instead
  kFault,    // the code went wrong: the owned files go, then what was there before
};

struct TakenSignal {
  int number;
  const char* name;
  Taking taking;
};

// Every signal whose default action ends the process, but SIGKILL and SIGSTOP, which
// cannot be caught, and SIGTRAP, which is a debugger's. The real-time signals, whose
// numbers the C library decides at run time, end the program too (ForEachTakenSignal).
constexpr TakenSignal kTakenSignals[] = {
    {SIGHUP, "SIGHUP", Taking::kEnds},       {SIGINT, "SIGINT", Taking::kEnds},
    {SIGQUIT, "SIGQUIT", Taking::kEnds},     {SIGTERM, "SIGTERM", Taking::kEnds},
    {SIGALRM, "SIGALRM", Taking::kEnds},     {SIGUSR1, "SIGUSR1", Taking::kEnds},
    {SIGUSR2, "SIGUSR2", Taking::kEnds},     {SIGXCPU, "SIGXCPU", Taking::kEnds},
    {SIGVTALRM, "SIGVTALRM", Taking::kEnds}, {SIGPROF, "SIGPROF", Taking::kEnds},
    {SIGIO, "SIGIO", Taking::kEnds},
#ifdef SIGPWR
    {SIGPWR, "SIGPWR", Taking::kEnds},
#endif
#ifdef SIGSTKFLT
    {SIGSTKFLT, "SIGSTKFLT", Taking::kEnds},
#endif
    {SIGPIPE, "SIGPIPE", Taking::kIgnored},  {SIGXFSZ, "SIGXFSZ", Taking::kIgnored},
    {SIGSEGV, "SIGSEGV", Taking::kFault},    {SIGBUS, "SIGBUS", Taking::kFault},
    {SIGFPE, "SIGFPE", Taking::kFault},      {SIGILL, "SIGILL", Taking::kFault},
    {SIGABRT, "SIGABRT", Taking::kFault},    {SIGSYS, "SIGSYS", Taking::kFault},
};

// Room to finish a frame, its tone and the shut-down, far inside the 2 s promised.
constexpr suseconds_t kGraceMicroseconds = 1'500'000;

std::atomic<int> requested{0};
// What each signal did when the process started, by number: restored in children, and
// for a fault before it is passed on. Written before any handler is installed.
struct sigaction starting[NSIG];

bool StartedIgnored(int signal) { return starting[signal].sa_handler == SIG_IGN; }

[[noreturn]] void EndNow(int signal) {
  RemoveOwnedFilesNow();
  ::_exit(128 + signal);
}

void OnTermination(int signal, siginfo_t* info, void*) {
  // The grace timer is the kernel's SIGALRM; one that anybody else sends is the signal.
  const bool from_kernel = info != nullptr && info->si_code == SI_KERNEL;
  const int first = requested.load();
  if (signal == SIGALRM && from_kernel && first != 0) EndNow(first);
  // SIGALRM keeps its handler for the grace timer even where the caller ignored it.
  if (StartedIgnored(signal)) return;
  // Past a soft CPU limit the kernel repeats SIGXCPU every second of CPU time: one
  // reason to finish, not a second signal.
  if (signal == SIGXCPU && from_kernel && first != 0) return;
  int none = 0;
  if (!requested.compare_exchange_strong(none, signal)) EndNow(signal);
  const itimerval grace{{0, 0}, {kGraceMicroseconds / 1'000'000, kGraceMicroseconds % 1'000'000}};
  ::setitimer(ITIMER_REAL, &grace, nullptr);
}

void OnFault(int signal, siginfo_t* info, void*) {
  RemoveOwnedFilesNow();
  ::sigaction(signal, &starting[signal], nullptr);
  // A fault of the code comes again as its instruction runs again, to what was there
  // before; one that was sent (kill, abort) must be sent again.
  if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

// Calls `each(number, taking)` for every signal of the table and every real-time one.
template <typename Each>
void ForEachTakenSignal(Each each) {
  for (const TakenSignal& taken : kTakenSignals) each(taken.number, taken.taking);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal, Taking::kEnds);
}

void Take(int signal, Taking taking, const sigset_t& ending) {
  struct sigaction action{};
  sigemptyset(&action.sa_mask);
  switch (taking) {
    case Taking::kIgnored:
      action.sa_handler = SIG_IGN;
      break;
    case Taking::kFault:
      action.sa_sigaction = OnFault;
      // On the alternate stack where there is one (a sanitizer's): a stack overflow
      // leaves no room on the thread's own.
      action.sa_flags = SA_SIGINFO | SA_ONSTACK;
      break;
    case Taking::kEnds:
      action.sa_sigaction = OnTermination;
      action.sa_mask = ending;
      // The program goes on with what it was doing until it reaches its next poll.
      action.sa_flags = SA_SIGINFO | SA_RESTART;
      break;
  }
  ::sigaction(signal, &action, nullptr);
}

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is this one.
    ::open("/dev/null", O_RDWR);
  }
}

}  // namespace

void PrepareProcess() {
  OpenClosedStandardDescriptors();
  sigset_t ending;
  sigemptyset(&ending);
  ForEachTakenSignal([&](int signal, Taking taking) {
    ::sigaction(signal, nullptr, &starting[signal]);
    if (taking == Taking::kEnds) sigaddset(&ending, signal);
  });
  ForEachTakenSignal([&](int signal, Taking taking) {
    // What the caller ignored stays ignored, but for the grace timer's signal.
    if (StartedIgnored(signal) && signal != SIGALRM) return;
    Take(signal, taking, ending);
  });
}

int TerminationSignal() { return requested.load(); }

std::string SignalName(int signal) {
  for (const TakenSignal& taken : kTakenSignals)
    if (taken.number == signal) return taken.name;
  if (signal >= SIGRTMIN && signal <= SIGRTMAX)
    return signal == SIGRTMIN ? "SIGRTMIN" : "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
  return "signal " + std::to_string(signal);
}

void RestoreStartingSignals() {
  ForEachTakenSignal([](int signal, Taking) { ::sigaction(signal, &starting[signal], nullptr); });
}

}  // namespace host
