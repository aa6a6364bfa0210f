// The DOOR32.SYS drop file a board writes for a door: who the caller is, on which node, and for
// how long.
#pragma once
#include <string>
#include <string_view>

namespace pc {

struct DropFile {
  long commType = 0;  // 0 local, 1 serial, 2 telnet
  long commHandle = 0;
  long baud = 0;
  std::string software;  // the board's software and version
  long userRecord = 0;
  std::string realName;
  std::string alias;
  long securityLevel = 0;
  long minutesLeft = 0;
  long emulation = 0;  // 0 ASCII, 1 ANSI, 2 AVATAR, 3 RIP, 4 MAXGRAPHICS
  long node = 0;
};
inline constexpr long AsciiEmulation = 0;
// The programs put the node into 8.3 file names: it has at most 7 digits.
inline constexpr long MaxDoorNode = 9'999'999;

// Reads the text of a drop file; false with a sentence saying which line is wrong and how, when
// it is not one. Lines may end in CR LF or LF; lines after the eleventh are the board's own.
bool ReadDropFile(std::string_view text, DropFile& file, std::string& problem);
// The same for the file at path; the problem names the file.
bool LoadDropFile(const std::string& path, DropFile& file, std::string& problem);

}  // namespace pc
