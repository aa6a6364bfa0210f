// What the door learns of the caller's terminal as the caller connects: the character set it
// shows (CP437, as BBS terminals do, or UTF-8, as today's terminals do) and how it takes bright
// colours, from the sysop's options, the terminal's type and its answer to a probe.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "hosts/stream/frame_dialects.h"

namespace hosts {

enum class TerminalFamily {
  Unnamed,  // no type given: a BBS terminal, most likely
  Bbs,      // SyncTERM and its kin, which take iCE colour and show CP437
  Xterm,    // xterm and the terminals that follow it (aixterm's colours)
  Other,    // a type of neither kind (ANSI, VT100, ...)
};
TerminalFamily FamilyOfTerminal(std::string_view type);
// Bright colours as the family shows them, iCE colour where the sysop says the callers have it.
BrightColours BrightColoursFor(TerminalFamily family, bool ice);

// What the door writes to find out whether the caller's terminal is UTF-8: one character of two
// bytes in UTF-8 at the start of the second row, then the question where the cursor is (CSI 6n),
// then that row erased, so that the probe leaves nothing on the screen. A UTF-8 terminal moves
// one column for it; any other at least two.
inline constexpr std::string_view Utf8Probe = "\x1b[2;1H\xc3\xa9\x1b[6n\x1b[2;1H\x1b[K";
// Takes the answer to the probe (CSI 2 ; column R) out of what the caller sent, if it is there;
// true then, with the terminal's character set: UTF-8 when the cursor moved one column.
bool TakeProbeAnswer(std::string& input, bool& utf8);

// The caller's character set by the sysop's choice (--charset), or by the terminal's family where
// that decides it; empty when only the probe can tell.
bool ReadCharsetOption(std::string_view text, std::optional<bool>& utf8, std::string& problem);
std::optional<bool> Utf8ByFamily(TerminalFamily family);

}  // namespace hosts
