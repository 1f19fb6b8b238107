/*
 * Redraws one line with a carriage return and no newline, so the destructor ends the line if a bar
 * was drawn; a null stream_ silences both.
 */
#include "tools/record/progress_bar.h"

#include <unistd.h>

#include <string>

namespace record {

ProgressBar::ProgressBar(int total, std::FILE* stream)
    : total_(total), stream_(::isatty(::fileno(stream)) ? stream : nullptr) {}

ProgressBar::~ProgressBar() {
  if (stream_ != nullptr && shown_percent_ >= 0) std::fputc('\n', stream_);
}

void ProgressBar::Show(int done) {
  if (stream_ == nullptr || total_ <= 0) return;
  // Multiplied in 64 bits, then truncated: 1 of 300 gives 0, 150 gives 50.
  const int percent = static_cast<int>(int64_t{done} * 100 / total_);
  // Redraw only when the figure changes: a terminal is slow next to a frame.
  if (percent == shown_percent_) return;
  shown_percent_ = percent;
  constexpr int kWidth = 40;
  const int filled = percent * kWidth / 100;
  const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
  std::fprintf(stream_, "\r[%s] %3d%%  frame %d of %d", bar.c_str(), percent, done, total_);
  std::fflush(stream_);
}

}  // namespace record
