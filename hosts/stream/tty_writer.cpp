/*
 * Queues output in one buffer, with sent_ marking how far the descriptor has taken it. The buffer
 * is cleared once all is written or the descriptor is lost.
 */
#include "tty_writer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace pc {

void TtyWriter::Send(std::string_view bytes) {
  if (lost_) return;
  output_ += bytes;
  Flush();
}

void TtyWriter::Flush() {
  while (sent_ < output_.size() && !lost_) {
    ssize_t n = write(descriptor_, output_.data() + sent_, output_.size() - sent_);
    if (n > 0) {
      sent_ += static_cast<size_t>(n);
      // A CAN put in by Replace is the first byte out, so any progress means the cut sequence is
      // ended.
      cutShort_ = false;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return;
    } else {
      lost_ = true;
    }
  }
  Discard();
}

void TtyWriter::FlushWithin(Nanoseconds timeout) {
  auto until = std::chrono::steady_clock::now() + std::chrono::nanoseconds(timeout);
  Flush();
  while (Pending() && !lost_) {
    // Rounded up: 0.4 ms left polls for 1 ms instead of counting as run out.
    auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    pollfd p{descriptor_, POLLOUT, 0};
    if (poll(&p, 1, static_cast<int>(std::min<int64_t>(left.count(), 1'000'000))) > 0 &&
        (p.revents & (POLLHUP | POLLERR)))
      lost_ = true;
    Flush();
  }
}

void TtyWriter::Replace(std::string_view bytes) {
  // Stays set while the CAN itself is unsent, so repeated calls keep it.
  cutShort_ = cutShort_ || (Pending() && sent_ > 0);
  Discard();
  if (cutShort_) output_ = '\x18';
  Send(bytes);
}

void TtyWriter::Discard() {
  output_.clear();
  sent_ = 0;
}

}  // namespace pc
