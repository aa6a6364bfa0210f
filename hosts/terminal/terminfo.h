// What the terminfo entry of $TERM says about the terminal.
#pragma once
#include <vector>

#include "hosts/stream/key_decoder.h"

namespace hosts {

struct TerminfoFacts {
  bool rgb = false;  // the RGB or Tc flag
  int colours = 0;   // 0 when unknown
  bool bce = false;  // erases in the current background colour
  std::vector<TerminalKeyString> keys;
};

// Empty facts when there is no entry for $TERM.
TerminfoFacts ReadTerminfo();

}  // namespace hosts
