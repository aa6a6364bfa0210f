#include "keyboard.h"

#include "machine_internal.h"
#include "program.h"

namespace pc {

namespace {

// Far more than the BIOS's 15 keys; a host holds back what does not fit.
constexpr int KeyBufferSize = 4096;
uint16_t KeyBuffer[KeyBufferSize];
int KeyHead = 0;
int KeyCount = 0;

}  // namespace

void internal::ResetKeyboard() { KeyHead = KeyCount = 0; }

bool PushKey(uint16_t keyword) {
  if (KeyCount == KeyBufferSize) return false;
  KeyBuffer[(KeyHead + KeyCount) % KeyBufferSize] = keyword;
  ++KeyCount;
  return true;
}

bool KeyWaiting() {
  internal::TakeInput();
  return KeyCount > 0;
}

int KeysWaiting() { return KeyCount; }

int KeysFree() { return KeyBufferSize - KeyCount; }

void WaitForKeystroke() {
  ConsoleCheckpoint();
  while (KeyCount == 0) {
    internal::Sleep(Forever);
    internal::EndOnBreak();
  }
}

uint16_t ReadKey() {
  WaitForKeystroke();
  uint16_t keyword = KeyBuffer[KeyHead];
  KeyHead = (KeyHead + 1) % KeyBufferSize;
  --KeyCount;
  return keyword;
}

}  // namespace pc
