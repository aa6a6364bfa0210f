/*
 * Turns an ANSI art source into a grid of screen cells. SubstituteSettings first fills the
 * placeholders without changing the text's length, so the layout still holds; ParseArt then walks
 * the bytes once, moving a Cursor, changing a Pen and writing cells with the pen's attribute. What
 * either cannot take is thrown as a PackError, and ParseArt's errors name the row and column
 * reached.
 */
#include "tools/packer/art_source.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace tools::packer {

namespace {

bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

constexpr char EndOfText = 26;  // Ctrl-Z; a SAUCE record may follow
constexpr uint8_t Escape = 27;
constexpr uint8_t CarriageReturn = 13;
constexpr uint8_t LineFeed = 10;

struct Cursor {
  int row = 0;
  int column = 0;
  bool wrapPending = false;  // column 80 was written: the next character starts the next row
};

// Counts from 1, as the cursor sequences in the art do.
std::string Where(const Cursor& cursor) {
  return "row " + std::to_string(cursor.row + 1) + ", column " + std::to_string(cursor.column + 1);
}

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to the PC's.
constexpr uint8_t PcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool bold = false;
  bool blink = false;
  // The PC's attribute byte: blink in bit 7, background in bits 4 to 6, bold in bit 3. After
  // 1;5;31;44 the red is 4 and the blue 1, giving 4 + 8 + 0x10 + 0x80 = 0x9C.
  uint8_t Attribute() const {
    return static_cast<uint8_t>(foreground | (bold ? 8 : 0) | (background << 4) |
                                (blink ? 0x80 : 0));
  }
};

// Parameters apply in turn, so in 1;0;32 the reset undoes the bold before green is set.
void ApplySgr(Pen& pen, const std::vector<int>& parameters, const std::string& where) {
  for (int p : parameters) {
    if (p == 0) {
      pen = Pen{};
    } else if (p == 1) {
      pen.bold = true;
    } else if (p == 5) {
      pen.blink = true;
    } else if (p == 22) {
      pen.bold = false;
    } else if (p == 25) {
      pen.blink = false;
    } else if (p >= 30 && p <= 37) {
      pen.foreground = PcColour[p - 30];
    } else if (p == 39) {
      pen.foreground = 7;
    } else if (p >= 40 && p <= 47) {
      pen.background = PcColour[p - 40];
    } else if (p == 49) {
      pen.background = 0;
    } else {
      throw PackError(where + ": unsupported colour code " + std::to_string(p));
    }
  }
}

// A control sequence: ESC [, numbers separated by semicolons, one final byte.
struct EscapeSequence {
  std::vector<int> parameters;  // empty when the sequence has none; an omitted number is 0
  char final;
};

// Reads the sequence whose ESC was just taken; where names its place for the messages.
EscapeSequence ReadEscape(const std::string& source, size_t& at, const std::string& where) {
  if (at >= source.size() || source[at] != '[') throw PackError(where + ": escape without '['");
  ++at;
  EscapeSequence sequence;
  // -1 means no digit since the last separator. It keeps ESC [ m free of parameters, while ;5
  // gives 0 and 5.
  int value = -1;
  while (at < source.size() &&
         (std::isdigit(static_cast<uint8_t>(source[at])) || source[at] == ';')) {
    char c = source[at++];
    if (c == ';') {
      sequence.parameters.push_back(std::max(value, 0));
      value = -1;
    } else {
      // The cap keeps a long run of digits from overflowing int; the loop still consumes them all.
      value = std::min(std::max(value, 0) * 10 + (c - '0'), 9999);
    }
  }
  if (value >= 0 || !sequence.parameters.empty()) sequence.parameters.push_back(std::max(value, 0));
  if (at >= source.size()) throw PackError(where + ": unfinished escape");
  sequence.final = source[at++];
  return sequence;
}

// A cursor move keeps to the screen; its count or position defaults to 1.
void MoveCursor(Cursor& cursor, const EscapeSequence& sequence, const std::string& where) {
  auto parameter = [&](size_t i) {
    return i < sequence.parameters.size() && sequence.parameters[i] > 0 ? sequence.parameters[i]
                                                                        : 1;
  };
  switch (sequence.final) {
    case 'A':
      cursor.row = std::max(cursor.row - parameter(0), 0);
      break;
    case 'B':
      cursor.row = std::min(cursor.row + parameter(0), Rows - 1);
      break;
    case 'C':
      cursor.column = std::min(cursor.column + parameter(0), Columns - 1);
      break;
    case 'D':
      cursor.column = std::max(cursor.column - parameter(0), 0);
      break;
    case 'H':
    case 'f':
      // Positions count from 1, so 99;5 becomes row 24, column 4 here, and a bare H goes to the
      // top left.
      cursor.row = std::min(parameter(0), Rows) - 1;
      cursor.column = std::min(parameter(1), Columns) - 1;
      break;
    default:
      throw PackError(where + ": unsupported escape sequence ending in '" +
                      std::string(1, sequence.final) + "'");
  }
}

// Only a colour change keeps a pending wrap; a cursor move cancels it.
void ApplyEscape(const EscapeSequence& sequence, Cursor& cursor, Pen& pen) {
  std::string where = Where(cursor);
  if (sequence.final != 'm') {
    cursor.wrapPending = false;
    MoveCursor(cursor, sequence, where);
  } else {
    // A colour sequence with no parameters is a reset.
    ApplySgr(pen, sequence.parameters.empty() ? std::vector<int>{0} : sequence.parameters, where);
  }
}

void WriteCharacter(ArtGrid& grid, Cursor& cursor, uint8_t attribute, uint8_t character) {
  // The wrap left by column 80 is carried out here, before the row check, so a character in the
  // last cell of row 25 passes and one more after it is refused.
  if (cursor.wrapPending) {
    cursor.column = 0;
    ++cursor.row;
    cursor.wrapPending = false;
  }
  if (cursor.row >= Rows) throw PackError(Where(cursor) + ": the art goes below row 25");
  grid[cursor.row * Columns + cursor.column] = {character, attribute, true};
  if (cursor.column == Columns - 1) {
    cursor.wrapPending = true;
  } else {
    ++cursor.column;
  }
}

}  // namespace

std::string SubstituteSettings(const std::string& source, const Settings& settings) {
  std::string result;
  std::set<std::string> used;
  size_t at = 0;
  while (at < source.size()) {
    size_t end = at + 1;
    while (end < source.size() && IsNameChar(source[end])) ++end;
    size_t nameEnd = end;
    while (end < source.size() && source[end] == '-') ++end;
    // A name has to begin with a capital letter and the token has to close; other braces go to the
    // result as plain art.
    bool placeholder = source[at] == '{' && nameEnd > at + 1 && end < source.size() &&
                       source[end] == '}' && source[at + 1] >= 'A' && source[at + 1] <= 'Z';
    if (!placeholder) {
      result += source[at++];
      continue;
    }
    std::string name = source.substr(at + 1, nameEnd - at - 1);
    size_t width = end + 1 - at;
    auto setting = settings.find(name);
    if (setting == settings.end())
      throw PackError("placeholder {" + name + "} has no setting (SET " + name + "=...)");
    const std::string& value = setting->second;
    if (value.size() > width)
      throw PackError("setting " + name + " is " + std::to_string(value.size()) +
                      " characters long, but its field holds " + std::to_string(width));
    if (std::any_of(value.begin(), value.end(), [](char c) { return c < 32 || c > 126; }))
      throw PackError("setting " + name + " may hold only printable ASCII characters");
    // An odd blank goes to the right: "ABC" in {NAME--}, 8 wide, gets 2 blanks before it and 3
    // after.
    size_t left = (width - value.size()) / 2;
    result += std::string(left, ' ') + value + std::string(width - value.size() - left, ' ');
    used.insert(name);
    at = end + 1;
  }
  for (const auto& [name, value] : settings)
    if (!used.count(name))
      throw PackError("setting " + name + " has no placeholder {" + name + "}");
  return result;
}

ArtGrid ParseArt(const std::string& source) {
  ArtGrid grid{};
  Pen pen;
  Cursor cursor;
  size_t at = 0;
  while (at < source.size() && source[at] != EndOfText) {
    // Unsigned, so that CP437 characters from 128 up are not taken for control characters.
    uint8_t b = static_cast<uint8_t>(source[at++]);
    if (b == Escape) {
      ApplyEscape(ReadEscape(source, at, Where(cursor)), cursor, pen);
    } else if (b == CarriageReturn) {
      // Cancelling the wrap makes CR LF after a full row go down one row, not two; a bare CR lets
      // the row be overwritten.
      cursor.column = 0;
      cursor.wrapPending = false;
    } else if (b == LineFeed) {
      // The column stays, so LF without CR goes straight down. A row past the last is refused only
      // when a character is written there, so a line end after row 25 is accepted.
      ++cursor.row;
      cursor.wrapPending = false;
    } else if (b < 32) {
      throw PackError(Where(cursor) + ": control character " + std::to_string(b) + " in the art");
    } else {
      WriteCharacter(grid, cursor, pen.Attribute(), b);
    }
  }
  return grid;
}

}  // namespace tools::packer
