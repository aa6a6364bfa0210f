// A terminal emulator (libvterm) that reads what the host sends, for checking what it shows.
#pragma once
#include <vterm.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/stream/colour.h"
#include "pc/screen_capture.h"

namespace testing {

class VirtualTerminal {
 public:
  VirtualTerminal(int rows = 25, int columns = 80);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  void Feed(std::string_view bytes);
  // The window resized, as a terminal emulator's is.
  void Resize(int rows, int columns);
  // What the terminal answered to queries since the last call.
  std::string AnswersDue();
  // Answers as another terminal would, where libvterm says nothing of itself or more than it:
  // its name and version for XTVERSION (none when empty), and, where it keeps no 24-bit colours,
  // a pen's direct colour read back as the nearest of 256, as xterm with its direct colour off.
  void AnswerAs(std::string version, bool keepsRgb);
  // Shows a changed palette entry (OSC 4, OSC 104) only in cells drawn after the change, as xterm
  // itself does, rather than at once in every cell that shows it.
  void KeepDrawnColours() { keepsDrawnColours_ = true; }

  char32_t Glyph(int column, int row) const;
  hosts::Rgb Foreground(int column, int row) const;
  hosts::Rgb Background(int column, int row) const;
  // The palette index of a cell's colour, or -1 when it was given as RGB.
  int ForegroundIndex(int column, int row) const;
  int BackgroundIndex(int column, int row) const;
  // The colours a person sees in a cell: its palette entry's colour as the terminal's palette
  // shows it, now or, where drawn colours are kept, when the cell was last drawn.
  hosts::Rgb ShownForeground(int column, int row) const;
  hosts::Rgb ShownBackground(int column, int row) const;
  // A palette entry's colour now.
  hosts::Rgb PaletteEntry(int index) const { return palette_[static_cast<size_t>(index)]; }
  // The cell's colours are the terminal's own defaults, as SGR 0 leaves them.
  bool DefaultColours(int column, int row) const;
  int CursorColumn() const;
  int CursorRow() const;
  bool CursorVisible() const { return cursorVisible_; }
  int CursorShape() const { return cursorShape_; }
  bool AlternateScreenUsed() const { return alternateScreenUsed_; }
  int Bells() const { return bells_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  // The text of a row, as UTF-8.
  std::string RowText(int row) const;

 private:
  static int SetTermProp(VTermProp prop, VTermValue* value, void* user);
  static void Output(const char* bytes, size_t length, void* user);
  static int Bell(void* user);
  static int Damage(VTermRect rect, void* user);
  static int MoveRect(VTermRect dest, VTermRect source, void* user);
  static int UnknownCsi(const char* leader, const long arguments[], int count,
                        const char* intermediates, char command, void* user);
  static int UnknownOsc(const char* command, size_t length, void* user);
  hosts::Rgb PaletteColour(VTermColor colour) const;
  VTermScreenCell Cell(int column, int row) const;
  hosts::Rgb ToRgb(VTermColor colour) const;

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  VTermParserCallbacks fallbacks_{};
  std::string answers_;
  std::string version_;
  bool keepsRgb_ = true;
  bool keepsDrawnColours_ = false;
  // The 16 palette entries as OSC 4 set them, and libvterm's own for a reset.
  std::array<hosts::Rgb, 16> palette_{};
  std::array<hosts::Rgb, 16> ownPalette_{};
  // Each cell's colours as drawn, foreground and background.
  std::vector<std::array<hosts::Rgb, 2>> drawn_;
  int rows_, columns_;
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool alternateScreenUsed_ = false;
  int bells_ = 0;
};

// Where the terminal's screen differs from the emulated one, whose row viewTop its top row
// shows: glyphs, and the RGB colours that show (not a blank's foreground nor a full block's
// background); empty when it shows the same.
std::string Differences(const VirtualTerminal& vt, const pc::ShownScreen& screen, int viewTop = 0);

// The PC's 16 text colours as a display shows them from the start palette.
hosts::Rgb TextColour(int colour);

}  // namespace testing
