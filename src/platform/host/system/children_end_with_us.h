// Children that must not outlive this process. A library may fork a helper of its own
// that we never see (SDL shows its message box from a child process, and waits for
// it): if this process ends first, by a signal say, the child stays, and its window with
// it. While a ChildrenEndWithUs exists, every process that this thread forks is killed
// when the thread ends, and so when the process ends, however that happens. Linux only;
// on other POSIX systems it changes nothing, and on Windows SDL's box is a window of
// the process itself.
#pragma once

namespace host {

class ChildrenEndWithUs {
 public:
  ChildrenEndWithUs();
  ~ChildrenEndWithUs();
  ChildrenEndWithUs(const ChildrenEndWithUs&) = delete;
  ChildrenEndWithUs& operator=(const ChildrenEndWithUs&) = delete;
};

}  // namespace host
