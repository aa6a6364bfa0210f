/*
 * Keeps the key words typed ahead on the running machine: what the host reads joins the back of
 * one queue and the program takes from its front, sleeping in the machine's one sleep while it is
 * empty.
 */
#include "pc/keyboard.h"

#include <deque>

#include "pc/machine.h"
#include "pc/machine_internal.h"

namespace pc {

namespace {

std::deque<uint16_t>& KeyQueue() { return Running().keyboard.queue; }

}  // namespace

void internal::ResetKeyboard() { KeyQueue().clear(); }

size_t internal::KeyRoom() {
  const std::deque<uint16_t>& queue = KeyQueue();
  size_t limit = Running().host->ReadAhead();
  // One host read may go past the limit; the unsigned difference would then wrap to a huge room.
  return queue.size() < limit ? limit - queue.size() : 0;
}

void internal::TakeHostInput(HostInput input) {
  // The break goes first because it empties the queue, and keys read after it must stay.
  if (input.breakRequested) RequestBreak(input.breakShown);
  KeyQueue().insert(KeyQueue().end(), input.keys.begin(), input.keys.end());
}

bool KeyWaiting() {
  internal::PollHost();
  return !KeyQueue().empty();
}

int KeysWaiting() { return static_cast<int>(KeyQueue().size()); }

void WaitForKeystroke() {
  ConsoleCheckpoint();
  while (KeyQueue().empty()) {
    internal::Sleep(Forever);
    internal::EndOnBreak();
  }
}

uint16_t ReadKey() {
  WaitForKeystroke();
  uint16_t keyword = KeyQueue().front();
  KeyQueue().pop_front();
  return keyword;
}

}  // namespace pc
