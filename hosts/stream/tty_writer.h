// Output to a non-blocking descriptor, a terminal or a socket, that may lag behind the program:
// what it does not take at once waits, and the writer says so, so that its owner can drop a frame
// instead of queueing more. It knows nothing of what the bytes mean nor of terminal modes.
#pragma once
#include <string>
#include <string_view>

#include "pc/timing.h"

namespace hosts {

class TtyWriter {
 public:
  explicit TtyWriter(int descriptor = -1) : descriptor_(descriptor) {}

  // Writes the bytes after whatever still waits, as far as the descriptor takes them now.
  void Send(std::string_view bytes);
  // Writes what waits, as far as the descriptor takes it now.
  void Flush();
  // Waits up to the timeout for everything to be written.
  void FlushWithin(pc::Nanoseconds timeout);
  // Forgets what waits.
  void Discard();
  // Writes the bytes instead of whatever still waits, for bytes that make what waits needless (a
  // message that clears the screen, the bytes that give the terminal back). A sequence that was
  // cut short by forgetting the rest is ended first, with CAN, after the rest of a UTF-8 character
  // it had begun.
  void Replace(std::string_view bytes);
  // Some bytes wait for the descriptor to take them.
  bool Pending() const { return !output_.empty(); }
  // The descriptor has gone (a hangup, a failed write): nothing more is written.
  bool Lost() const { return lost_; }
  void Lose() { lost_ = true; }

 private:
  int descriptor_;
  std::string output_;
  size_t sent_ = 0;
  bool lost_ = false;
  size_t RestOfCharacter() const;
  // Bytes were forgotten in the middle of a sequence, and nothing has been written since; owed_
  // is what finishes the character begun there.
  bool cutShort_ = false;
  std::string owed_;
};

}  // namespace hosts
