// The browser's keys as BIOS key words: each KeyboardEvent.code names a key of the one key table.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace pc {

// Modifier bits the page sends with a key.
enum WebModifier : int { WebShift = 1, WebCtrl = 2, WebAlt = 4, WebNumLock = 8 };
// What the page sends: a key pressed, pasted or inserted text, or a break (Ctrl-C or Ctrl-Break,
// or the page is left), which the page sends ahead of everything it still holds, and drops that.
enum WebInput : int { WebKey = 1, WebText = 2, WebBreak = 3 };

// The key word of a key pressed: code is KeyboardEvent.code, text the character it types (UTF-8,
// empty when none). A key that types text without Ctrl or Alt gives the word of that text, so that
// the user's own layout types what it shows. 0 when the BIOS gives no word for it.
uint16_t KeyWordOfBrowserKey(const char* code, const char* text, int modifiers);
// The key word of one pasted character (UTF-8); 0 when no key types it.
uint16_t KeyWordOfBrowserText(const char* text);
// The key words of pasted text (UTF-8), a character at a time; characters no key types give none.
std::vector<uint16_t> KeyWordsOfBrowserText(std::string_view text);

}  // namespace pc
