// The animated writing of the question screen: typed text, panel wipes and the opening greeting.
// Everything goes through the console at the current attribute and takes its time with Pause;
// nothing here reads the keyboard, so keys typed meanwhile wait for the answer editor.
#pragma once
#include <string_view>

namespace applygen {

// Writes the first count characters of text at the cursor, 100 ms after each.
void TypeText(std::string_view text, int count);
// Types the whole text from column 10 of the row.
void TypePrompt(int row, std::string_view text);

inline constexpr int FullClear = 1;
// FullClear blanks the prompt panel and the answer panel; any other form the prompt panel alone.
void ClearPanels(int form);

// Expects the cursor at (10, 5).
void TypeGreeting();
// The greeting and the role's generator line; leaves the cursor at (10, 11), where the first
// question is typed.
void PlayOpening(std::string_view generatorLine, bool closingPause);

}  // namespace applygen
