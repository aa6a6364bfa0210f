/*
 * Runs host output through libvterm and keeps beside its screen the answers to queries, a palette
 * of 16 entries that OSC 4 can change, and the colours each cell had when last drawn. Feed passes
 * bytes in; libvterm then calls the static callbacks, which find their object through the user
 * pointer and update that state. The cell queries read libvterm's screen, with or without the
 * changed palette. Differences compares the outcome with a captured PC screen.
 */
#include "testing/virtual_terminal.h"

#include <cstdio>
#include <sstream>
#include <utility>

#include "pc/cp437.h"
#include "pc/machine.h"

namespace testing {

using hosts::MakeRgb;
using hosts::Rgb;
using pc::AppendUtf8;
using pc::Cp437Glyph;
using pc::EightBit;
using pc::ScreenRows;
using pc::ShownCell;
using pc::ShownScreen;

namespace {

// The 16 text colours in 6-bit DAC components, as the start palette holds them.
constexpr uint8_t StartColours[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

}  // namespace

// The colour indexes the table directly, so it must be 0 to 15.
Rgb TextColour(int colour) {
  const uint8_t* c = StartColours[colour];
  return MakeRgb(EightBit(c[0]), EightBit(c[1]), EightBit(c[2]));
}

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : vt_(vterm_new(rows, columns)),
      drawn_(static_cast<size_t>(rows * columns)),
      rows_(rows),
      columns_(columns) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Output, this);
  screen_ = vterm_obtain_screen(vt_);
  callbacks_.settermprop = SetTermProp;
  callbacks_.bell = Bell;
  callbacks_.damage = Damage;
  callbacks_.moverect = MoveRect;
  // libvterm keeps the pointer to the callbacks, not a copy, so they are members that live as long
  // as the terminal. The same holds for the fallbacks below.
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  fallbacks_.csi = UnknownCsi;
  fallbacks_.osc = UnknownOsc;
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks_, this);
  for (uint8_t i = 0; i < 16; ++i) {
    VTermColor colour;
    vterm_color_indexed(&colour, i);
    ownPalette_[i] = ToRgb(colour);
  }
  // Filled before the reset and the Damage call below, since Damage looks colours up in palette_.
  palette_ = ownPalette_;
  vterm_screen_reset(screen_, 1);
  // Records colours for the whole screen, so that a cell no output has touched yet has drawn
  // colours too.
  Damage({0, rows, 0, columns}, this);
}

// The version counts for queries fed after this call, while keepsRgb is looked at when AnswersDue
// collects, so it also governs answers already waiting.
void VirtualTerminal::AnswerAs(std::string version, bool keepsRgb) {
  version_ = std::move(version);
  keepsRgb_ = keepsRgb;
}

VirtualTerminal::~VirtualTerminal() { vterm_free(vt_); }

void VirtualTerminal::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  // Damage that libvterm still holds back is delivered before Feed returns, so a palette change in
  // a later Feed cannot colour these cells.
  vterm_screen_flush_damage(screen_);
}

void VirtualTerminal::Resize(int rows, int columns) {
  // The damage the resize reports is kept at the new size.
  rows_ = rows;
  columns_ = columns;
  // Done before vterm_set_size, whose callbacks index drawn_ by the new columns_. The old entries
  // are dropped because a cell's place in the vector depends on the row width.
  drawn_.assign(static_cast<size_t>(rows * columns), {});
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
}

std::string VirtualTerminal::AnswersDue() {
  std::string answers;
  // The swap leaves answers_ empty, so each answer is handed out once.
  answers.swap(answers_);
  if (!keepsRgb_) {
    // libvterm reads a direct colour back as 38:2:r:g:b or 48:2:r:g:b.
    for (size_t at = 0; (at = answers.find("8:2:", at)) != std::string::npos; at += 6) {
      // The match starts at the 8, so the 3 or 4 before it stays and one search serves both
      // foreground and background. 38:2:0:0:0 becomes 38:5:16, and the loop's step of 6 then
      // passes over the text put in.
      size_t end = at + 4;
      for (int component = 0; component < 3; ++component) {
        // The search text already took the colon before red, so only green and blue have one to
        // skip.
        if (component > 0 && end < answers.size() && answers[end] == ':') ++end;
        while (end < answers.size() && answers[end] >= '0' && answers[end] <= '9') ++end;
      }
      answers.replace(at, end - at, "8:5:16");
    }
  }
  return answers;
}

// libvterm calls this for each changed rectangle, whose end row and column lie outside it. Colours
// are resolved through the palette as it is now; a later OSC 4 leaves drawn_ alone.
int VirtualTerminal::Damage(VTermRect rect, void* user) {
  auto* self = static_cast<VirtualTerminal*>(user);
  for (int row = rect.start_row; row < rect.end_row; ++row) {
    for (int column = rect.start_col; column < rect.end_col; ++column) {
      VTermScreenCell cell = self->Cell(column, row);
      self->drawn_[static_cast<size_t>(row * self->columns_ + column)] = {
          self->PaletteColour(cell.fg), self->PaletteColour(cell.bg)};
    }
  }
  return 1;
}

// A scroll moves what is drawn, colours and all.
int VirtualTerminal::MoveRect(VTermRect dest, VTermRect source, void* user) {
  auto* self = static_cast<VirtualTerminal*>(user);
  // Source and destination can overlap, so the cells are read from a copy. In a scroll down by one
  // row, row 0 would otherwise overwrite row 1 before row 1 was moved to row 2.
  std::vector<std::array<Rgb, 2>> before = self->drawn_;
  for (int row = 0; row < dest.end_row - dest.start_row; ++row) {
    for (int column = 0; column < dest.end_col - dest.start_col; ++column) {
      size_t to = static_cast<size_t>((dest.start_row + row) * self->columns_ + dest.start_col +
                                      column);
      size_t from = static_cast<size_t>((source.start_row + row) * self->columns_ +
                                        source.start_col + column);
      self->drawn_[to] = before[from];
    }
  }
  // A 0 here would make libvterm report the destination as damage, and Damage would then redraw
  // the moved cells in the current palette.
  return 1;
}

int VirtualTerminal::UnknownCsi(const char* leader, const long[], int, const char*, char command,
                                void* user) {
  auto* self = static_cast<VirtualTerminal*>(user);
  if (leader == nullptr || std::string_view(leader) != ">" || command != 'q') return 0;
  // The reply joins libvterm's own in answers_, in the order the queries came. With an empty
  // version the query is taken but gets no reply.
  if (!self->version_.empty()) self->answers_ += "\x1bP>|" + self->version_ + "\x1b\\";
  return 1;
}

// OSC 4 ; index ; rgb:rr/gg/bb (as many pairs as given) and OSC 104, which resets them all.
int VirtualTerminal::UnknownOsc(const char* command, size_t length, void* user) {
  auto* self = static_cast<VirtualTerminal*>(user);
  std::string text(command, length);
  if (text == "104") {
    self->palette_ = self->ownPalette_;
    return 1;
  }
  if (!text.starts_with("4;")) return 0;
  std::istringstream in(text.substr(2));
  std::string index, spec;
  // An index without a colour after it ends the loop. For "4;1;rgb:ff/00/00;2;rgb:00/ff/00" the
  // passes set entries 1 and 2; a pair with an entry above 15 or another colour form is passed
  // over.
  while (std::getline(in, index, ';') && std::getline(in, spec, ';')) {
    unsigned red, green, blue;
    int entry = std::stoi(index);
    if (entry >= 0 && entry < 16 &&
        std::sscanf(spec.c_str(), "rgb:%2x/%2x/%2x", &red, &green, &blue) == 3) {
      self->palette_[static_cast<size_t>(entry)] =
          MakeRgb(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue));
    }
  }
  return 1;
}

Rgb VirtualTerminal::PaletteColour(VTermColor colour) const {
  // Only explicit indexes 0 to 15 follow palette_. The default flags are separate from the
  // colour's type, so they are tested too; defaults, higher indexes and RGB colours go to
  // libvterm's conversion.
  bool entry = VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16 &&
               !VTERM_COLOR_IS_DEFAULT_FG(&colour) && !VTERM_COLOR_IS_DEFAULT_BG(&colour);
  return entry ? palette_[colour.indexed.idx] : ToRgb(colour);
}

Rgb VirtualTerminal::ShownForeground(int column, int row) const {
  // Unlike Cell, this indexes without a range check, so the position must be on the screen when
  // drawn colours are kept.
  if (keepsDrawnColours_) return drawn_[static_cast<size_t>(row * columns_ + column)][0];
  return PaletteColour(Cell(column, row).fg);
}

Rgb VirtualTerminal::ShownBackground(int column, int row) const {
  if (keepsDrawnColours_) return drawn_[static_cast<size_t>(row * columns_ + column)][1];
  return PaletteColour(Cell(column, row).bg);
}

int VirtualTerminal::SetTermProp(VTermProp prop, VTermValue* value, void* user) {
  auto* self = static_cast<VirtualTerminal*>(user);
  switch (prop) {
    case VTERM_PROP_CURSORVISIBLE:
      self->cursorVisible_ = value->boolean != 0;
      break;
    case VTERM_PROP_CURSORSHAPE:
      self->cursorShape_ = value->number;
      break;
    case VTERM_PROP_ALTSCREEN:
      // Stays set after the program returns to the main screen, so a test can ask at the end.
      if (value->boolean) self->alternateScreenUsed_ = true;
      break;
    default:
      break;
  }
  return 1;
}

int VirtualTerminal::Bell(void* user) {
  ++static_cast<VirtualTerminal*>(user)->bells_;
  return 1;
}

void VirtualTerminal::Output(const char* bytes, size_t length, void* user) {
  static_cast<VirtualTerminal*>(user)->answers_.append(bytes, length);
}

VTermScreenCell VirtualTerminal::Cell(int column, int row) const {
  // A cell off the screen reads as an empty one.
  VTermScreenCell cell{};
  // VTermPos takes the row first, the reverse of the order used by the methods here.
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  return cell;
}

Rgb VirtualTerminal::ToRgb(VTermColor colour) const {
  // The conversion overwrites the colour in place, which is why it is taken by value.
  vterm_screen_convert_color_to_rgb(screen_, &colour);
  return MakeRgb(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

char32_t VirtualTerminal::Glyph(int column, int row) const {
  // An erased cell holds no character and shows as a blank.
  char32_t c = Cell(column, row).chars[0];
  return c == 0 ? U' ' : c;
}
// Foreground and Background use libvterm's own palette, so OSC 4 changes do not show in them as
// they do in ShownForeground and ShownBackground.
Rgb VirtualTerminal::Foreground(int column, int row) const { return ToRgb(Cell(column, row).fg); }
Rgb VirtualTerminal::Background(int column, int row) const { return ToRgb(Cell(column, row).bg); }

int VirtualTerminal::ForegroundIndex(int column, int row) const {
  VTermColor c = Cell(column, row).fg;
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1;
}

int VirtualTerminal::BackgroundIndex(int column, int row) const {
  VTermColor c = Cell(column, row).bg;
  return VTERM_COLOR_IS_INDEXED(&c) ? c.indexed.idx : -1;
}

bool VirtualTerminal::DefaultColours(int column, int row) const {
  VTermScreenCell cell = Cell(column, row);
  return VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) && VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
}

int VirtualTerminal::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col;
}

int VirtualTerminal::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row;
}

std::string VirtualTerminal::RowText(int row) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    AppendUtf8(text, Glyph(column, row));
  }
  return text;
}

std::string Differences(const VirtualTerminal& vt, const ShownScreen& screen, int viewTop) {
  std::string out;
  int differ = 0;
  for (int row = 0; row < vt.Rows() && row + viewTop < ScreenRows; ++row) {
    for (int column = 0; column < screen.columns && column < vt.Columns(); ++column) {
      // With viewTop 5 and 80 columns, column 3 of the terminal's top row is compared with cell 5
      // * 80 + 3 = 403.
      const ShownCell& want = screen.cells[(row + viewTop) * screen.columns + column];
      char32_t glyph = want.character == 0 ? U' ' : Cp437Glyph(want.character);
      bool same = vt.Glyph(column, row) == glyph;
      // Codes 0, 32 and 255 show no ink, so a different foreground there could not be seen.
      bool blank = want.character == 0 || want.character == ' ' || want.character == 255;
      if (!blank && vt.Foreground(column, row) != screen.Colour(want.foreground)) same = false;
      if (want.character != 0xDB && vt.Background(column, row) != screen.Colour(want.background))
        same = false;
      // The count goes up only for differing cells, and only the first five are described; the
      // total follows at the end.
      if (!same && differ++ < 5) {
        out += "column " + std::to_string(column) + " row " + std::to_string(row) + ": got U+" +
               std::to_string(vt.Glyph(column, row)) + ", want " + std::to_string(want.character) +
               "\n";
      }
    }
  }
  if (differ > 0) out += std::to_string(differ) + " cells differ\n";
  return out;
}

}  // namespace testing
