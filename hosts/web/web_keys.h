// The browser's keys as BIOS key words: each KeyboardEvent.code names a key of the one key table.
#pragma once
#include <cstdint>

namespace pc {

// Modifier bits the page sends with a key.
enum WebModifier : int { WebShift = 1, WebCtrl = 2, WebAlt = 4, WebNumLock = 8 };
// What the page sends: a key pressed, a character of pasted text, or a break (the page is left).
enum WebInput : int { WebKey = 1, WebText = 2, WebBreak = 3 };

// The key word of a key pressed: code is KeyboardEvent.code, text the character it types (UTF-8,
// empty when none). A key that types text without Ctrl or Alt gives the word of that text, so that
// the user's own layout types what it shows. 0 when the BIOS gives no word for it.
uint16_t KeyWordOfBrowserKey(const char* code, const char* text, int modifiers);
// The key word of one pasted character (UTF-8); 0 when no key types it.
uint16_t KeyWordOfBrowserText(const char* text);
// Ctrl-C and Ctrl-Break end the program instead of giving a key.
bool IsBreakKey(const char* code, int modifiers);

}  // namespace pc
