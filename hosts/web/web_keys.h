// The browser's keys as BIOS key words: each KeyboardEvent.code names a key of the one key table.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace hosts {

// Modifier bits the page sends with a key.
enum WebModifier : int { WebShift = 1, WebCtrl = 2, WebAlt = 4, WebNumLock = 8 };
// What the page sends: a key pressed, pasted or inserted text, or a break (Ctrl-C or Ctrl-Break,
// or the page is left), which the page sends ahead of everything it still holds, and drops that.
enum WebInput : int { WebKey = 1, WebText = 2, WebBreak = 3 };

// The key words of a key pressed: code is KeyboardEvent.code, text the character it types (UTF-8,
// empty when none). A key that types text without Ctrl or Alt gives the words of that text, so
// that the user's own layout types what it shows. None when the BIOS gives no word for it.
std::vector<uint16_t> KeyWordsOfBrowserKey(const char* code, const char* text, int modifiers);
// The key words of typed or pasted text (UTF-8), as a DOS keyboard driver types it: a character
// code page 437 has as its code, with the US key's scan code where a US key types it; typographic
// quotes, dashes, the ellipsis and the wider spaces as their plain look-alikes; any other character
// as one "?", whatever marks, joiners or flag halves make it up. Line feeds are Enter, tabs Tab;
// other control characters type nothing.
std::vector<uint16_t> KeyWordsOfBrowserText(std::string_view text);

}  // namespace hosts
