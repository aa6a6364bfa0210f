#include "hosts/door/caller_terminal.h"

#include <cctype>

namespace hosts {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

bool StartsWithAny(std::string_view name, std::initializer_list<std::string_view> prefixes) {
  for (std::string_view prefix : prefixes)
    if (name.starts_with(prefix)) return true;
  return false;
}

}  // namespace

TerminalFamily FamilyOfTerminal(std::string_view type) {
  std::string name = Lower(type);
  if (name.empty() || name == "unknown") return TerminalFamily::Unnamed;
  if (StartsWithAny(name, {"syncterm", "netrunner"})) return TerminalFamily::Bbs;
  // terminfo's names of the terminals that take xterm's sequences, aixterm's colours among them.
  if (StartsWithAny(name, {"xterm", "screen", "tmux", "rxvt", "putty", "linux", "alacritty",
                           "kitty", "foot", "vte", "gnome", "konsole", "wezterm", "iterm",
                           "mintty", "st-", "contour", "ghostty"}) ||
      name == "st")
    return TerminalFamily::Xterm;
  return TerminalFamily::Other;
}

// A terminal that gives no type is taken to be a BBS terminal and asked for iCE colour, which a
// terminal without it ignores, showing the bright backgrounds blinking as it would anyway.
BrightColours BrightColoursFor(TerminalFamily family, bool ice) {
  if (ice) return BrightColours::Ice;
  switch (family) {
    case TerminalFamily::Unnamed:
    case TerminalFamily::Bbs:
      return BrightColours::Ice;
    case TerminalFamily::Xterm:
      return BrightColours::Aixterm;
    case TerminalFamily::Other:
      break;
  }
  return BrightColours::BoldAndBlink;
}

bool TakeProbeAnswer(std::string& input, bool& utf8) {
  // The probe's row is 2, which no key's sequence of this shape starts with (Shift-F3 and the
  // like are CSI 1 ; modifier R).
  constexpr std::string_view Start = "\x1b[2;";
  for (size_t at = input.find(Start); at != std::string::npos; at = input.find(Start, at + 1)) {
    size_t digits = at + Start.size();
    size_t end = digits;
    while (end < input.size() && std::isdigit(static_cast<unsigned char>(input[end]))) ++end;
    if (end == digits || end - digits > 4 || end >= input.size() || input[end] != 'R') continue;
    int column = std::stoi(input.substr(digits, end - digits));
    input.erase(at, end + 1 - at);
    utf8 = column == 2;
    return true;
  }
  return false;
}

bool ReadCharsetOption(std::string_view text, std::optional<bool>& utf8, std::string& problem) {
  std::string name = Lower(text);
  if (name == "cp437") {
    utf8 = false;
  } else if (name == "utf8" || name == "utf-8") {
    utf8 = true;
  } else {
    problem = "--charset takes cp437 or utf8";
    return false;
  }
  return true;
}

// SyncTERM and its kin show CP437 whatever the host's locale; of the others only the probe can
// tell, since a terminal's type says nothing of its character set (a terminal behind luit in
// CP437 keeps its type).
std::optional<bool> Utf8ByFamily(TerminalFamily family) {
  if (family == TerminalFamily::Bbs) return false;
  return std::nullopt;
}

}  // namespace hosts
