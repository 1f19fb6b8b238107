// A one-line progress bar on stderr, redrawn in place; silent when stderr is not a
// terminal, so logs and pipes get no carriage returns.
#pragma once

#include <cstdio>

namespace record {

class ProgressBar {
 public:
  ProgressBar(int total, std::FILE* stream);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void Show(int done);

 private:
  int total_;
  std::FILE* stream_;  // null when silent
  int shown_percent_ = -1;
};

}  // namespace record
