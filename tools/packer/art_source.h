// Reading an art source: a CP437 .ans file as ANSI editors save it, turned into the cells it
// writes on an 80x25 text screen.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

namespace tools::packer {

// A source the packer cannot turn into a packed screen; the message says where and why.
struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline constexpr int Columns = 80;
inline constexpr int Rows = 25;

struct ArtCell {
  uint8_t character = ' ';
  uint8_t attribute = 0;
  bool written = false;
};

// Row-major, 80 cells a row.
using ArtGrid = std::array<ArtCell, Columns * Rows>;

// Text settings of the build, by name.
using Settings = std::map<std::string, std::string>;

// Replaces every placeholder of the source by its setting. A placeholder is "{NAME}", optionally
// padded with dashes ("{NAME------}"); the whole token is the field, and the value is centred in
// it with blanks, so the art keeps its layout. A value wider than its field, a placeholder
// without a setting and a setting that no placeholder uses are refused.
std::string SubstituteSettings(const std::string& source, const Settings& settings);

// Interprets the source: printable bytes, CR, LF, SGR colours (0 reset, 1 bold as the bright
// foreground, 5 blink, 22, 25, 30-37, 39, 40-47, 49) and cursor moves (A, B, C, D, H, f).
// Writing column 80 wraps to the next row only when another character follows, so a full row
// may still end in CR LF. Ctrl-Z ends the art; a SAUCE record after it is ignored.
ArtGrid ParseArt(const std::string& source);

}  // namespace tools::packer
