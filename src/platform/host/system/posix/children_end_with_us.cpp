#include "platform/host/system/children_end_with_us.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <mutex>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace host {

namespace {

// Per thread: the child of a fork is a copy of the thread that forked, flag included.
thread_local int binding = 0;
// The forking process, as the child's parent to compare with: set in the fork's prepare
// handler, read in the child.
pid_t parent = 0;

void BeforeFork() { parent = ::getpid(); }

// In the child, which may only make system calls here (the parent may have threads).
void InChild() {
  if (binding == 0) return;
#ifdef __linux__
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent that ended before the line above would have left no signal to send.
  if (::getppid() != parent) ::_exit(1);
#endif
}

}  // namespace

ChildrenEndWithUs::ChildrenEndWithUs() {
  static std::once_flag registered;
  std::call_once(registered, [] { ::pthread_atfork(BeforeFork, nullptr, InChild); });
  ++binding;
}

ChildrenEndWithUs::~ChildrenEndWithUs() { --binding; }

}  // namespace host
