// SDL's keys as the BIOS key words of a US keyboard: scan code * 256 + character.
#pragma once
#include <SDL.h>

#include <cstdint>

namespace pc {

// The key word of a press that types no text of its own: the editing, cursor and function keys,
// and letters and digits held with Ctrl or Alt. 0 for a key whose text input gives its word, or
// that the BIOS gives no word for.
uint16_t KeyWordOfPress(SDL_Keycode key, uint16_t modifiers);
// The key word of a typed character: its code page 437 code with the scan code of the US key that
// types it (0 for characters no US key has). 0 when code page 437 lacks the character.
uint16_t KeyWordOfText(char32_t character);
// Ctrl-C and Ctrl-Break end the program instead of giving a key.
bool IsBreakPress(SDL_Keycode key, uint16_t modifiers);

}  // namespace pc
