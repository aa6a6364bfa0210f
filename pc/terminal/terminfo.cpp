#include "terminfo.h"

// terminfo's header defines macros named like everyday words; it stays inside this file.
#include <curses.h>
#include <term.h>

#include <string_view>
#include <utility>

namespace pc {

namespace {

constexpr std::pair<const char*, uint16_t> KeyCapabilities[] = {
    {"kcuu1", 0x4800}, {"kcud1", 0x5000}, {"kcub1", 0x4B00}, {"kcuf1", 0x4D00}, {"khome", 0x4700},
    {"kend", 0x4F00},  {"kpp", 0x4900},   {"knp", 0x5100},   {"kich1", 0x5200}, {"kdch1", 0x5300},
    {"kf1", 0x3B00},   {"kf2", 0x3C00},   {"kf3", 0x3D00},   {"kf4", 0x3E00},   {"kf5", 0x3F00},
    {"kf6", 0x4000},   {"kf7", 0x4100},   {"kf8", 0x4200},   {"kf9", 0x4300},   {"kf10", 0x4400},
    {"kf11", 0x8500},  {"kf12", 0x8600}};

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
  for (auto [capability, keyword] : KeyCapabilities) {
    const char* bytes = tigetstr(Name(capability));
    // Only escape sequences: a terminal whose key is a plain control character gets it decoded as
    // that character.
    if (bytes == nullptr || bytes == reinterpret_cast<char*>(-1) || bytes[0] != '\x1b') continue;
    facts.keys.push_back({bytes, keyword});
  }
  del_curterm(cur_term);
  return facts;
}

}  // namespace pc
