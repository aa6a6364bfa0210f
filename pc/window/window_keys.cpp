/*
 * Finds the BIOS key word for an SDL key press from its keycode and modifiers, without any text.
 * KeyWordOfPress first turns keypad keys into cursor keys when Num Lock is off, then looks in the
 * fixed table, then computes the words of F1 to F10 and of letters, brackets and digits held with
 * Ctrl or Alt. It returns at the first match, so earlier steps take precedence. A result of 0
 * leaves the press to text input.
 */
#include "window_keys.h"

#include <string_view>

#include "us_keyboard.h"

namespace pc {

namespace {

// One key's words for each modifier state, chosen by Pick; the low byte is 0 where the press gives
// no character, as in Shift+Tab, 0x0F00.
struct PressWords {
  SDL_Keycode key;
  uint16_t plain, shift, ctrl, alt;
};
constexpr PressWords Presses[] = {
    {SDLK_RETURN, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDLK_KP_ENTER, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {SDLK_ESCAPE, 0x011B, 0x011B, 0x011B, 0x0100},
    {SDLK_BACKSPACE, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {SDLK_TAB, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {SDLK_UP, 0x4800, 0x4800, 0x8D00, 0x9800},
    {SDLK_DOWN, 0x5000, 0x5000, 0x9100, 0xA000},
    {SDLK_LEFT, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {SDLK_RIGHT, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {SDLK_HOME, 0x4700, 0x4700, 0x7700, 0x9700},
    {SDLK_END, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {SDLK_PAGEUP, 0x4900, 0x4900, 0x8400, 0x9900},
    {SDLK_PAGEDOWN, 0x5100, 0x5100, 0x7600, 0xA100},
    {SDLK_INSERT, 0x5200, 0x5200, 0x9200, 0xA200},
    {SDLK_DELETE, 0x5300, 0x5300, 0x9300, 0xA300},
    {SDLK_F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {SDLK_F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
};

// Without Num Lock the keypad's digits and point are the cursor and editing keys.
struct KeypadKey {
  SDL_Keycode keypad, key;
};
constexpr KeypadKey KeypadKeys[] = {
    {SDLK_KP_8, SDLK_UP},          {SDLK_KP_2, SDLK_DOWN},     {SDLK_KP_4, SDLK_LEFT},
    {SDLK_KP_6, SDLK_RIGHT},       {SDLK_KP_7, SDLK_HOME},     {SDLK_KP_1, SDLK_END},
    {SDLK_KP_9, SDLK_PAGEUP},      {SDLK_KP_3, SDLK_PAGEDOWN}, {SDLK_KP_0, SDLK_INSERT},
    {SDLK_KP_PERIOD, SDLK_DELETE},
};

// Alt with the digit row gives scan codes 0x78-0x83 and no character.
constexpr std::string_view AltDigitRow = "1234567890-=";

// Each mask covers the left and the right key. Alt is tested first, then Ctrl, then Shift, so
// Ctrl+Shift+F11 gives the Ctrl word 0x8900.
uint16_t Pick(const PressWords& words, uint16_t modifiers) {
  if (modifiers & KMOD_ALT) return words.alt;
  if (modifiers & KMOD_CTRL) return words.ctrl;
  if (modifiers & KMOD_SHIFT) return words.shift;
  return words.plain;
}

}  // namespace

uint16_t KeyWordOfPress(SDL_Keycode key, uint16_t modifiers) {
  if (!(modifiers & KMOD_NUM)) {
    for (const KeypadKey& keypad : KeypadKeys) {
      // The new keycode is looked up in Presses below, so keypad 8 without Num Lock gives 0x4800
      // like the up arrow.
      if (keypad.keypad == key) key = keypad.key;
    }
  }
  for (const PressWords& words : Presses) {
    if (words.key == key) return Pick(words, modifiers);
  }
  // SDL numbers F1 to F10 in sequence, so the distance from F1 picks the word: Shift+F10 has n = 9
  // and gives 0x5D00. F11 and F12 do not continue these rows and are in Presses.
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    auto n = static_cast<uint16_t>(key - SDLK_F1);
    PressWords words{key, static_cast<uint16_t>((0x3B + n) << 8),
                     static_cast<uint16_t>((0x54 + n) << 8), static_cast<uint16_t>((0x5E + n) << 8),
                     static_cast<uint16_t>((0x68 + n) << 8)};
    return Pick(words, modifiers);
  }
  // SDL's letter keycodes are the lowercase characters whether or not Shift is held.
  bool letter = key >= SDLK_a && key <= SDLK_z;
  if (letter && (modifiers & KMOD_ALT)) return static_cast<uint16_t>(UsScanCode(key) << 8);
  // Ctrl with a letter or one of [ \ ] gives the control code of the character's low five bits:
  // Ctrl+A 1, Ctrl+[ 27 (Esc's code with the bracket's scan code).
  bool bracket = key == SDLK_LEFTBRACKET || key == SDLK_BACKSLASH || key == SDLK_RIGHTBRACKET;
  if ((letter || bracket) && (modifiers & KMOD_CTRL)) {
    return static_cast<uint16_t>(UsScanCode(key) << 8 | (key & 0x1F));
  }
  // Keys without a character have keycodes far above 0x80, and the cast would cut them down to an
  // unrelated character: Caps Lock, 0x40000039, would pass for '9'.
  size_t digit = key < 0x80 ? AltDigitRow.find(static_cast<char>(key)) : AltDigitRow.npos;
  if (digit != AltDigitRow.npos && (modifiers & KMOD_ALT)) {
    // The position in the row is the offset from 0x78: '1' gives 0x7800, '0' 0x8100 and '='
    // 0x8300.
    return static_cast<uint16_t>((0x78 + digit) << 8);
  }
  return 0;
}

// KeyWordOfPress gives Ctrl+C a word of its own, so the break needs this separate question.
bool IsBreakPress(SDL_Keycode key, uint16_t modifiers) {
  return (modifiers & KMOD_CTRL) && (key == SDLK_c || key == SDLK_PAUSE);
}

}  // namespace pc
