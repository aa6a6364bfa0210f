// The BIOS keyboard buffer of key words.
#pragma once
#include <cstdint>

namespace pc {

// Key words are scan code * 256 + character, as the BIOS gives them; the hosts' input reaches the
// buffer through the machine's waits. A key word waits in the buffer (BIOS function 01h).
bool KeyWaiting();
// Waits for a key word and takes it (BIOS function 00h). Ctrl-Break while waiting ends the program.
uint16_t ReadKey();
int KeysWaiting();
// Sleeps until a key word waits, taking none. Ctrl-Break while waiting ends the program.
void WaitForKeystroke();

}  // namespace pc
