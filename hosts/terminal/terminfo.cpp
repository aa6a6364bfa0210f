#include "hosts/terminal/terminfo.h"

// terminfo's header defines macros named like everyday words; it stays inside this file.
#include <curses.h>
#include <term.h>

#include <string_view>
#include <utility>

#include "pc/key_table.h"

namespace hosts {

using pc::Key;
using pc::KeyWord;

namespace {

constexpr std::pair<const char*, Key> KeyCapabilities[] = {
    {"kcuu1", Key::Up},     {"kcud1", Key::Down},   {"kcub1", Key::Left}, {"kcuf1", Key::Right},
    {"khome", Key::Home},   {"kend", Key::End},     {"kpp", Key::PageUp}, {"knp", Key::PageDown},
    {"kich1", Key::Insert}, {"kdch1", Key::Delete}, {"kf1", Key::F1},     {"kf2", Key::F2},
    {"kf3", Key::F3},       {"kf4", Key::F4},       {"kf5", Key::F5},     {"kf6", Key::F6},
    {"kf7", Key::F7},       {"kf8", Key::F8},       {"kf9", Key::F9},     {"kf10", Key::F10},
    {"kf11", Key::F11},     {"kf12", Key::F12}};

char* Name(const char* name) { return const_cast<char*>(name); }

}  // namespace

TerminfoFacts ReadTerminfo() {
  TerminfoFacts facts;
  int status = 0;
  if (setupterm(nullptr, -1, &status) != OK) return facts;
  facts.rgb = tigetflag(Name("RGB")) > 0 || tigetflag(Name("Tc")) > 0;
  int colours = tigetnum(Name("colors"));
  facts.colours = colours > 0 ? colours : 0;
  facts.bce = tigetflag(Name("bce")) > 0;
  for (auto [capability, key] : KeyCapabilities) {
    const char* bytes = tigetstr(Name(capability));
    // Only escape sequences: a terminal whose key is a plain control character gets it decoded as
    // that character.
    if (bytes == nullptr || bytes == reinterpret_cast<char*>(-1) || bytes[0] != '\x1b') continue;
    facts.keys.push_back({bytes, KeyWord(key)});
  }
  del_curterm(cur_term);
  return facts;
}

}  // namespace hosts
