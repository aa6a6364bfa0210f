#include "hosts/window/window_keys.h"

#include <utility>

#include "pc/key_table.h"

namespace hosts {

using pc::Key;
using pc::KeyWord;
using pc::Modifiers;
using pc::UsKeyWord;

namespace {

// clang-format off
// The keys that type no text of their own.
constexpr std::pair<SDL_Keycode, Key> PressKeys[] = {
    {SDLK_RETURN, Key::Enter},       {SDLK_KP_ENTER, Key::Enter},     {SDLK_ESCAPE, Key::Esc},
    {SDLK_BACKSPACE, Key::Backspace}, {SDLK_TAB, Key::Tab},           {SDLK_UP, Key::Up},
    {SDLK_DOWN, Key::Down},          {SDLK_LEFT, Key::Left},          {SDLK_RIGHT, Key::Right},
    {SDLK_HOME, Key::Home},          {SDLK_END, Key::End},            {SDLK_PAGEUP, Key::PageUp},
    {SDLK_PAGEDOWN, Key::PageDown},  {SDLK_INSERT, Key::Insert},      {SDLK_DELETE, Key::Delete},
    {SDLK_F1, Key::F1},              {SDLK_F2, Key::F2},              {SDLK_F3, Key::F3},
    {SDLK_F4, Key::F4},              {SDLK_F5, Key::F5},              {SDLK_F6, Key::F6},
    {SDLK_F7, Key::F7},              {SDLK_F8, Key::F8},              {SDLK_F9, Key::F9},
    {SDLK_F10, Key::F10},            {SDLK_F11, Key::F11},            {SDLK_F12, Key::F12}};

// Without Num Lock the keypad's digits and point are the cursor and editing keys.
constexpr std::pair<SDL_Keycode, Key> KeypadKeys[] = {
    {SDLK_KP_8, Key::Up},            {SDLK_KP_2, Key::Down},          {SDLK_KP_4, Key::Left},
    {SDLK_KP_6, Key::Right},         {SDLK_KP_7, Key::Home},          {SDLK_KP_1, Key::End},
    {SDLK_KP_9, Key::PageUp},        {SDLK_KP_3, Key::PageDown},      {SDLK_KP_0, Key::Insert},
    {SDLK_KP_PERIOD, Key::Delete}};
// clang-format on

}  // namespace

uint16_t KeyWordOfPress(SDL_Keycode key, uint16_t modifiers) {
  Modifiers held{.shift = (modifiers & KMOD_SHIFT) != 0,
                 .ctrl = (modifiers & KMOD_CTRL) != 0,
                 .alt = (modifiers & KMOD_ALT) != 0};
  if (!(modifiers & KMOD_NUM)) {
    for (auto [keypad, named] : KeypadKeys) {
      if (keypad == key) return KeyWord(named, held);
    }
  }
  for (auto [press, named] : PressKeys) {
    if (press == key) return KeyWord(named, held);
  }
  // A key that types text gives its word with the text, unless Ctrl or Alt is held. SDL names such
  // a key by the character it types without Shift.
  if ((held.ctrl || held.alt) && key < 0x80) return UsKeyWord(static_cast<char32_t>(key), held);
  return 0;
}

bool IsBreakPress(SDL_Keycode key, uint16_t modifiers) {
  return (modifiers & KMOD_CTRL) && (key == SDLK_c || key == SDLK_PAUSE);
}

}  // namespace hosts
