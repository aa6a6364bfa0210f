// The BIOS keyboard buffer of key words.
#pragma once
#include <cstdint>

namespace pc {

// Key words are scan code * 256 + character, as the BIOS gives them. False when the buffer is
// full: the key is not taken, and the host keeps it until there is room.
bool PushKey(uint16_t keyword);
// A key word waits in the buffer (BIOS function 01h).
bool KeyWaiting();
// Waits for a key word and takes it (BIOS function 00h). Ctrl-Break while waiting ends the program.
uint16_t ReadKey();
int KeysWaiting();
// The room left in the buffer, in key words: a host holds back input that does not fit.
int KeysFree();
// Sleeps until a key word waits, taking none. Ctrl-Break while waiting ends the program.
void WaitForKeystroke();

}  // namespace pc
