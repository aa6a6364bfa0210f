/*
 * Queues bytes in output_ and counts in sent_ how many of them the descriptor has taken, so a
 * partial write resumes where it stopped. Send and Replace both end in Flush, which writes until
 * the queue is empty or the descriptor is full. FlushWithin repeats Flush, with poll between
 * tries, until its deadline.
 */
#include "hosts/stream/tty_writer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace hosts {

using pc::Nanoseconds;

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
      cutShort_ = false;
      owed_.clear();
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // The descriptor is full: output_ and sent_ stay as they are, so Pending holds and the next
      // Flush goes on from there.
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
    // Rounded up, so that a last 0.2 ms polls for 1 ms instead of ending the wait early.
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

// How many bytes after those sent finish a UTF-8 character whose first bytes were sent.
size_t TtyWriter::RestOfCharacter() const {
  for (size_t back = 1; back <= 3 && back <= sent_; ++back) {
    auto c = static_cast<unsigned char>(output_[sent_ - back]);
    if ((c & 0xC0) == 0x80) continue;
    // With E2 of E2 82 AC sent, back is 1 and length 3, so two bytes are owed.
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    size_t rest = length > back ? length - back : 0;
    size_t continuations = 0;
    while (continuations < rest && sent_ + continuations < output_.size() &&
           (static_cast<unsigned char>(output_[sent_ + continuations]) & 0xC0) == 0x80)
      ++continuations;
    return continuations;
  }
  return 0;
}

// A terminal reading UTF-8 would take CAN into a character begun before it, so the character is
// finished first.
void TtyWriter::Replace(std::string_view bytes) {
  if (Pending() && sent_ > 0) {
    owed_ = output_.substr(sent_, RestOfCharacter());
    cutShort_ = true;
  }
  Discard();
  // If nothing was written since an earlier cut, sent_ is 0 and owed_ still holds that cut's
  // bytes.
  if (cutShort_) output_ = owed_ + '\x18';
  Send(bytes);
}

void TtyWriter::Discard() {
  output_.clear();
  sent_ = 0;
}

}  // namespace hosts
