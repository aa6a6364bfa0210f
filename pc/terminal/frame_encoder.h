// Turns the screen the terminal shows into the next one with as few bytes as it can.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "colour.h"

namespace pc {

inline constexpr int TerminalColumns = 80;
inline constexpr int TerminalRows = 25;

struct TerminalCell {
  uint8_t character = ' ';  // CP437
  Rgb foreground = 0;
  Rgb background = 0;
};

// What the terminal is to show: the cells of the top left 80x25 and the cursor.
struct TerminalFrame {
  std::array<TerminalCell, TerminalColumns * TerminalRows> cells{};
  bool cursorVisible = false;
  int cursorColumn = 0;
  int cursorRow = 0;
  int cursorStyle = 0;  // the DECSCUSR number
};

class FrameEncoder {
 public:
  explicit FrameEncoder(ColourDepth depth) : depth_(depth) {}

  // Appends what turns the frame last sent into this one: nothing at all when nothing changed,
  // otherwise the changes inside synchronized-update marks.
  void Encode(const TerminalFrame& frame, std::string& out);
  // The terminal's screen and cursor are no longer known: the next frame clears the screen and
  // is sent whole.
  void Invalidate() {
    valid_ = false;
    cursorVisible_ = cursorStyle_ = Unknown;
  }

 private:
  // A cell as it was sent; NoColour where the colour does not show (a blank's foreground).
  struct SentCell {
    uint8_t character;
    uint32_t foreground;
    uint32_t background;
    bool operator==(const SentCell&) const = default;
  };
  static constexpr uint32_t NoColour = 0xFFFFFFFF;
  static constexpr int Unknown = -1;

  SentCell ToSent(const TerminalCell& cell) const;
  bool MatchesPen(const SentCell& cell) const;
  void MoveTo(int column, int row, std::string& out);
  void SetPen(const SentCell& cell, std::string& out);

  ColourDepth depth_;
  bool valid_ = false;
  std::array<SentCell, TerminalColumns * TerminalRows> sent_{};
  uint32_t penForeground_ = NoColour;
  uint32_t penBackground_ = NoColour;
  int column_ = Unknown;
  int row_ = Unknown;
  int cursorVisible_ = 0;  // the terminal's own cursor is hidden before the first frame
  int cursorStyle_ = Unknown;
};

}  // namespace pc
