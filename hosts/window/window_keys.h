// SDL's keys as the BIOS key words of a US keyboard: scan code * 256 + character.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "pc/us_keyboard.h"

namespace hosts {

// The key word of a press that types no text of its own: the editing, cursor and function keys
// (the keypad's too, without Num Lock), and the keys that type text held with Ctrl or Alt. 0 for a
// key whose text input gives its word, or that the BIOS gives no word for.
uint16_t KeyWordOfPress(SDL_Keycode key, uint16_t modifiers);
// Ctrl-C and Ctrl-Break end the program instead of giving a key.
bool IsBreakPress(SDL_Keycode key, uint16_t modifiers);

}  // namespace hosts
