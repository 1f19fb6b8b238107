#include "platform/host/system/process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/host/system/owned_file.h"

namespace host {

namespace {

constexpr int kTerminationSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Room to finish a frame, its tone and the shut-down, far inside the 2 s promised.
constexpr suseconds_t kGraceMicroseconds = 1'500'000;

std::atomic<int> requested{0};

[[noreturn]] void EndNow(int signal) {
  RemoveOwnedFilesNow();
  ::_exit(128 + signal);
}

void OnTermination(int signal) {
  int none = 0;
  if (!requested.compare_exchange_strong(none, signal)) EndNow(signal);
  const itimerval grace{{0, 0}, {kGraceMicroseconds / 1'000'000, kGraceMicroseconds % 1'000'000}};
  ::setitimer(ITIMER_REAL, &grace, nullptr);
}

void OnGraceOver(int) { EndNow(requested.load()); }

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action{};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int other : kTerminationSignals) sigaddset(&action.sa_mask, other);
  sigaddset(&action.sa_mask, SIGALRM);
  // The program goes on with what it was doing until it reaches its next poll.
  action.sa_flags = SA_RESTART;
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
  ::signal(SIGXFSZ, SIG_IGN);
  for (int signal : kTerminationSignals) Handle(signal, OnTermination);
  Handle(SIGALRM, OnGraceOver);
}

int TerminationSignal() { return requested.load(); }

}  // namespace host
