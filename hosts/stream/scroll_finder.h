// Which rows of the terminal's screen to scroll so that it becomes the wanted one for the fewest
// bytes: a pure function of the two screens, as the frame encoder puts them into bytes.
#pragma once
#include <array>
#include <cstdint>
#include <optional>

namespace pc {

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
using EncodedScreen = std::array<EncodedCell, TerminalColumns * TerminalRows>;

// The rows top..bottom moved up by count rows, the last count of them coming in unknown.
struct Scroll {
  int top;
  int bottom;
  int count;
};

// The scroll needs scrolling margins: it is a band of rows, or the terminal has more rows than
// the frame, so that a line feed on the frame's last row would not scroll the whole screen.
bool NeedsMargins(const Scroll& scroll, int terminalRows);

// The scroll after which the fewest cells of shown still differ from wanted, counting what the
// scroll itself costs; none when no scroll gains. A band is weighed only where bandsAllowed.
std::optional<Scroll> FindScroll(const EncodedScreen& wanted, const EncodedScreen& shown,
                                 bool bandsAllowed, int terminalRows);

}  // namespace pc
