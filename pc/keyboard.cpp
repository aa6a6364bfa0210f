#include "pc/keyboard.h"

#include <deque>

#include "pc/machine_internal.h"
#include "pc/program.h"

namespace pc {

namespace {

// The key words typed ahead of the program, far more than the BIOS's 15, as the host reads them:
// it reads while fewer than its read-ahead wait here.
std::deque<uint16_t> KeyQueue;

}  // namespace

void internal::ResetKeyboard() { KeyQueue.clear(); }

size_t internal::KeyRoom() {
  size_t limit = TheHost->ReadAhead();
  return KeyQueue.size() < limit ? limit - KeyQueue.size() : 0;
}

void internal::TakeHostInput(HostInput input) {
  if (input.breakRequested) RequestBreak(input.breakShown);
  KeyQueue.insert(KeyQueue.end(), input.keys.begin(), input.keys.end());
}

bool KeyWaiting() {
  internal::PollHost();
  return !KeyQueue.empty();
}

int KeysWaiting() { return static_cast<int>(KeyQueue.size()); }

void WaitForKeystroke() {
  ConsoleCheckpoint();
  while (KeyQueue.empty()) {
    internal::Sleep(Forever);
    internal::EndOnBreak();
  }
}

uint16_t ReadKey() {
  WaitForKeystroke();
  uint16_t keyword = KeyQueue.front();
  KeyQueue.pop_front();
  return keyword;
}

}  // namespace pc
