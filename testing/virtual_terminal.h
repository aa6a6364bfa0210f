// A terminal emulator (libvterm) that reads what the host sends, for checking what it shows.
#pragma once
#include <vterm.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "../hosts/stream/colour.h"
#include "../pc/screen_capture.h"

namespace pc::test {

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

  char32_t Glyph(int column, int row) const;
  Rgb Foreground(int column, int row) const;
  Rgb Background(int column, int row) const;
  // The palette index of a cell's colour, or -1 when it was given as RGB.
  int ForegroundIndex(int column, int row) const;
  int BackgroundIndex(int column, int row) const;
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
  VTermScreenCell Cell(int column, int row) const;
  Rgb ToRgb(VTermColor colour) const;

  VTerm* vt_;
  VTermScreen* screen_;
  VTermScreenCallbacks callbacks_{};
  std::string answers_;
  bool cursorVisible_ = true;
  int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool alternateScreenUsed_ = false;
  int bells_ = 0;
  int rows_;
  int columns_;
};

// Where the terminal's screen differs from the emulated one, whose row viewTop its top row
// shows: glyphs, and the RGB colours that show (not a blank's foreground nor a full block's
// background); empty when it shows the same.
std::string Differences(const VirtualTerminal& vt, const ShownScreen& screen, int viewTop = 0);

// The PC's 16 text colours as a display shows them from the start palette.
Rgb TextColour(int colour);

}  // namespace pc::test
