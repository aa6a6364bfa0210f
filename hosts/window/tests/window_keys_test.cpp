#include "hosts/window/window_keys.h"

#include <gtest/gtest.h>

namespace hosts {

using pc::KeyWordOfText;

namespace {

TEST(WindowKeys, PressesGiveTheBiosKeyWords) {
  struct Case {
    SDL_Keycode key;
    uint16_t modifiers;
    uint16_t word;
  };
  const Case cases[] = {
      {SDLK_RETURN, 0, 0x1C0D},
      {SDLK_KP_ENTER, 0, 0x1C0D},
      {SDLK_ESCAPE, 0, 0x011B},
      {SDLK_BACKSPACE, 0, 0x0E08},
      {SDLK_TAB, 0, 0x0F09},
      {SDLK_TAB, KMOD_LSHIFT, 0x0F00},
      {SDLK_UP, 0, 0x4800},
      {SDLK_DOWN, 0, 0x5000},
      {SDLK_LEFT, 0, 0x4B00},
      {SDLK_RIGHT, 0, 0x4D00},
      {SDLK_HOME, 0, 0x4700},
      {SDLK_END, 0, 0x4F00},
      {SDLK_PAGEUP, 0, 0x4900},
      {SDLK_PAGEDOWN, 0, 0x5100},
      {SDLK_INSERT, 0, 0x5200},
      {SDLK_DELETE, 0, 0x5300},
      {SDLK_LEFT, KMOD_LCTRL, 0x7300},
      {SDLK_RIGHT, KMOD_RCTRL, 0x7400},
      {SDLK_F1, 0, 0x3B00},
      {SDLK_F10, 0, 0x4400},
      {SDLK_F11, 0, 0x8500},
      {SDLK_F12, 0, 0x8600},
      {SDLK_F1, KMOD_LSHIFT, 0x5400},
      {SDLK_F10, KMOD_RSHIFT, 0x5D00},
      {SDLK_F1, KMOD_LCTRL, 0x5E00},
      {SDLK_F10, KMOD_LCTRL, 0x6700},
      {SDLK_F1, KMOD_LALT, 0x6800},
      {SDLK_F10, KMOD_LALT, 0x7100},
      {SDLK_a, KMOD_LCTRL, 0x1E01},
      {SDLK_z, KMOD_RCTRL, 0x2C1A},
      {SDLK_a, KMOD_LALT, 0x1E00},
      {SDLK_q, KMOD_LALT, 0x1000},
      {SDLK_1, KMOD_LALT, 0x7800},
      {SDLK_0, KMOD_LALT, 0x8100},
      {SDLK_RETURN, KMOD_LCTRL, 0x1C0A},
      {SDLK_a, KMOD_LALT | KMOD_LCTRL, 0x1E00},
      // Ctrl+[ is Esc's character with the bracket's scan code; its neighbours likewise.
      {SDLK_LEFTBRACKET, KMOD_LCTRL, 0x1A1B},
      {SDLK_BACKSLASH, KMOD_RCTRL, 0x2B1C},
      {SDLK_RIGHTBRACKET, KMOD_LCTRL, 0x1B1D},
      // The keypad without Num Lock is the cursor and editing keys, with their Ctrl words.
      {SDLK_KP_8, 0, 0x4800},
      {SDLK_KP_2, 0, 0x5000},
      {SDLK_KP_4, 0, 0x4B00},
      {SDLK_KP_6, 0, 0x4D00},
      {SDLK_KP_7, 0, 0x4700},
      {SDLK_KP_1, 0, 0x4F00},
      {SDLK_KP_9, 0, 0x4900},
      {SDLK_KP_3, 0, 0x5100},
      {SDLK_KP_0, 0, 0x5200},
      {SDLK_KP_PERIOD, 0, 0x5300},
      {SDLK_KP_4, KMOD_LCTRL, 0x7300},
      // Keys that type text, held with Ctrl or Alt, give the words the terminal gives for them.
      {SDLK_LEFTBRACKET, KMOD_LALT, 0x1A00},
      {SDLK_SLASH, KMOD_RALT, 0x3500},
      {SDLK_SPACE, KMOD_LALT, 0x3920},
      {SDLK_2, KMOD_LCTRL, 0x0300},
      {SDLK_6, KMOD_LCTRL, 0x071E},
      {SDLK_MINUS, KMOD_LCTRL, 0x0C1F},
      {SDLK_SEMICOLON, KMOD_LCTRL, 0},
      // Keys whose text input gives the word, or that the BIOS has no word for.
      {SDLK_a, 0, 0},
      {SDLK_a, KMOD_LSHIFT, 0},
      {SDLK_SPACE, 0, 0},
      {SDLK_1, 0, 0},
      {SDLK_LSHIFT, KMOD_LSHIFT, 0},
      {SDLK_CAPSLOCK, 0, 0},
      {SDLK_LEFTBRACKET, 0, 0},
      // With Num Lock the keypad types its digits as text.
      {SDLK_KP_8, KMOD_NUM, 0},
      {SDLK_KP_PERIOD, KMOD_NUM, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyWordOfPress(c.key, c.modifiers), c.word)
        << SDL_GetKeyName(c.key) << " with modifiers " << std::hex << c.modifiers;
  }
}

TEST(WindowKeys, TypedCharactersCarryTheirUsScanCodes) {
  struct Case {
    char32_t character;
    uint16_t word;
  };
  const Case cases[] = {
      {U'a', 0x1E61},
      {U'A', 0x1E41},
      {U'q', 0x1071},
      {U'm', 0x326D},
      {U'1', 0x0231},
      {U'!', 0x0221},
      {U'0', 0x0B30},
      {U' ', 0x3920},
      {U'\\', 0x2B5C},
      {U'|', 0x2B7C},
      {U'/', 0x352F},
      {U'~', 0x297E},
      {U'"', 0x2822},
      // Code page 437 characters no US key types: the code with scan code 0.
      {U'é', 0x0082},
      {U'ß', 0x00E1},
      {U'£', 0x009C},
      // Neither code page 437 text nor typed text.
      {U'€', 0},
      {U'\r', 0},
      {U'\x7f', 0},
      {U'☺', 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyWordOfText(c.character), c.word) << "U+" << std::hex << int(c.character);
  }
}

TEST(WindowKeys, CtrlCAndCtrlBreakAreBreaks) {
  EXPECT_TRUE(IsBreakPress(SDLK_c, KMOD_LCTRL));
  EXPECT_TRUE(IsBreakPress(SDLK_PAUSE, KMOD_RCTRL));
  EXPECT_FALSE(IsBreakPress(SDLK_c, 0));
  EXPECT_FALSE(IsBreakPress(SDLK_c, KMOD_LALT));
  EXPECT_FALSE(IsBreakPress(SDLK_PAUSE, 0));
}

}  // namespace
}  // namespace hosts
