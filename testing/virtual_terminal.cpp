#include "virtual_terminal.h"

#include "../pc/cp437.h"
#include "../pc/machine.h"

namespace pc::test {

namespace {

// The 16 text colours in 6-bit DAC components, as the start palette holds them.
constexpr uint8_t StartColours[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

}  // namespace

Rgb TextColour(int colour) {
  const uint8_t* c = StartColours[colour];
  return MakeRgb(EightBit(c[0]), EightBit(c[1]), EightBit(c[2]));
}

VirtualTerminal::VirtualTerminal(int rows, int columns)
    : vt_(vterm_new(rows, columns)), rows_(rows), columns_(columns) {
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Output, this);
  screen_ = vterm_obtain_screen(vt_);
  callbacks_.settermprop = SetTermProp;
  callbacks_.bell = Bell;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() { vterm_free(vt_); }

void VirtualTerminal::Feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VirtualTerminal::Resize(int rows, int columns) {
  vterm_set_size(vt_, rows, columns);
  vterm_screen_flush_damage(screen_);
  rows_ = rows;
  columns_ = columns;
}

std::string VirtualTerminal::AnswersDue() {
  std::string answers;
  answers.swap(answers_);
  return answers;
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
  vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
  return cell;
}

Rgb VirtualTerminal::ToRgb(VTermColor colour) const {
  vterm_screen_convert_color_to_rgb(screen_, &colour);
  return MakeRgb(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
}

char32_t VirtualTerminal::Glyph(int column, int row) const {
  // An erased cell holds no character and shows as a blank.
  char32_t c = Cell(column, row).chars[0];
  return c == 0 ? U' ' : c;
}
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
      const ShownCell& want = screen.cells[(row + viewTop) * screen.columns + column];
      char32_t glyph = want.character == 0 ? U' ' : Cp437Glyph(want.character);
      bool same = vt.Glyph(column, row) == glyph;
      bool blank = want.character == 0 || want.character == ' ' || want.character == 255;
      if (!blank && vt.Foreground(column, row) != screen.Colour(want.foreground)) same = false;
      if (want.character != 0xDB && vt.Background(column, row) != screen.Colour(want.background))
        same = false;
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

}  // namespace pc::test
