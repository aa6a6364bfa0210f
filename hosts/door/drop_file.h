// The drop file a board writes for a door: who the caller is, on which node, and for how long.
// Boards write one of three kinds: DOOR32.SYS, DOOR.SYS (its 52 lines, or the shorter forms of
// older boards) and DORINFOx.DEF (x the node).
#pragma once
#include <string>
#include <string_view>

namespace hosts {

enum class DropFileKind { Door32Sys, DoorSys, DorinfoDef };

struct DropFile {
  DropFileKind kind = DropFileKind::Door32Sys;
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
inline constexpr long TelnetCommType = 2;
// The programs put the node into 8.3 file names: it has at most 7 digits.
inline constexpr long MaxDoorNode = 9'999'999;

// The kind's name as boards call it.
std::string_view DropFileKindName(DropFileKind kind);
// The kind the file's name says, else the one its text has the shape of; DOOR32.SYS, whose
// reader says what is wrong, for a file of no known shape.
DropFileKind DropFileKindOf(std::string_view fileName, std::string_view text);

// Reads the text of a drop file of the kind; false with a sentence saying which line is wrong and
// how, when it is not one. Lines may end in CR LF or LF; lines after those the door reads are the
// board's own. fileName gives a DORINFOx.DEF its node.
bool ReadDropFile(DropFileKind kind, std::string_view fileName, std::string_view text,
                  DropFile& file, std::string& problem);
// The same for a DOOR32.SYS file.
bool ReadDropFile(std::string_view text, DropFile& file, std::string& problem);
// The same for the file at path, of the kind its name or shape says; the problem names the file.
// Only a plain file is read: whatever else is at the path (a FIFO, a device) is refused without
// waiting on it.
bool LoadDropFile(const std::string& path, DropFile& file, std::string& problem);

}  // namespace hosts
