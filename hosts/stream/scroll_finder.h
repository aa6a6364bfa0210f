// Which rows of the terminal's screen to scroll so that it becomes the wanted one for the fewest
// bytes: a pure function of the two screens, as the frame encoder puts them into bytes.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace hosts {

inline constexpr int TerminalColumns = 80;
inline constexpr int TerminalRows = 25;

// A cell as the encoder sends it; NoColour where the colour does not show (a blank's foreground).
struct EncodedCell {
  static constexpr uint32_t NoColour = 0xFFFFFFFF;
  uint8_t character;
  uint32_t foreground;
  uint32_t background;
  bool operator==(const EncodedCell&) const = default;
};
// The frame's rows as the terminal's top rows show them; a view of fewer rows leaves the last
// ones unused.
using EncodedScreen = std::array<EncodedCell, TerminalColumns * TerminalRows>;

// The rows top..bottom moved up (or down) by count rows, the count rows at the bottom (or top)
// coming in unknown.
struct Scroll {
  int top;
  int bottom;
  int count;
  bool down = false;
};

// The scroll needs scrolling margins: it is a band of the frame's rows, or the terminal has more
// rows than the frame, so that a line feed on the frame's last row (or a reverse index on its
// first) would move rows below the frame too.
bool NeedsMargins(const Scroll& scroll, int terminalRows, int rows = TerminalRows);

// The scroll after which the fewest cells of shown still differ from wanted, counting what the
// scroll itself costs, over the first rows of the two screens; none when no scroll gains. A band,
// and a move down (by reverse index), are weighed only where the terminal is modern: bands need
// margins, and BBS terminals lack both.
std::optional<Scroll> FindScroll(const EncodedScreen& wanted, const EncodedScreen& shown,
                                 bool modern, int terminalRows, int rows = TerminalRows);

}  // namespace hosts
