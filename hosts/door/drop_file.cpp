#include "hosts/door/drop_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <vector>

#include "cli/printable.h"

namespace hosts {

using cli::Printable;

namespace {

// DOOR32.SYS's lines in order: a number within its bounds, or a text.
struct DropLine {
  std::string_view what;
  // One of number and text is null in each row; the bounds count only for a number.
  long DropFile::*number;
  std::string DropFile::*text;
  long least;
  long most;
};
constexpr DropLine Door32Lines[] = {
    {"comm type", &DropFile::commType, nullptr, 0, 2},
    {"comm handle", &DropFile::commHandle, nullptr, 0, LONG_MAX},
    {"baud rate", &DropFile::baud, nullptr, 0, LONG_MAX},
    {"BBS software", nullptr, &DropFile::software, 0, 0},
    {"user record number", &DropFile::userRecord, nullptr, 0, LONG_MAX},
    {"real name", nullptr, &DropFile::realName, 0, 0},
    {"handle", nullptr, &DropFile::alias, 0, 0},
    {"security level", &DropFile::securityLevel, nullptr, 0, LONG_MAX},
    {"time left in minutes", &DropFile::minutesLeft, nullptr, 0, LONG_MAX},
    {"emulation", &DropFile::emulation, nullptr, 0, 4},
    {"node number", &DropFile::node, nullptr, 0, MaxDoorNode},
};
constexpr size_t Door32LineCount = std::size(Door32Lines);
// DOOR.SYS: the shortest form boards write ends with the graphics mode, line 20; the alias is on
// line 36 of the full form of 52.
constexpr size_t DoorSysShortest = 20;
constexpr size_t DoorSysAliasLine = 36;
// DORINFOx.DEF: the time left is on line 12, after which some boards write one more.
constexpr size_t DorinfoShortest = 12;
// Far more than any drop file: a larger file is some other file.
constexpr size_t LargestDropFile = 64 * 1024;

// The lines are views into text and must not outlive it. Empty lines in the middle are kept, since
// position gives meaning, but a final line end adds no line: "a\r\n\r\nb\r\n" gives "a", "" and
// "b".
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A drop file's lines, read one by one; the first wrong one says what is wrong with it.
class DropLines {
 public:
  DropLines(std::string_view text, std::string& problem)
      : lines_(SplitLines(text)), problem_(problem) {}

  size_t Count() const { return lines_.size(); }
  bool Enough(DropFileKind kind, size_t needed, std::string_view last) {
    if (lines_.size() >= needed) return true;
    problem_ = "it has " + std::to_string(lines_.size()) +
               (lines_.size() == 1 ? " line" : " lines") + ", and a " +
               std::string(DropFileKindName(kind)) + " file has " +
               (kind == DropFileKind::Door32Sys ? "" : "at least ") + std::to_string(needed) +
               " (the last is the " + std::string(last) + ")";
    return false;
  }
  // Line n, counted from 1, without its blanks around.
  std::string_view Text(size_t n) const { return Trimmed(lines_[n - 1]); }
  // A whole number from least to most. A time so long that no number holds it is as good as
  // unlimited: bounded is false for such a line, which then reads as most.
  bool Number(size_t n, std::string_view what, long least, long most, long& number,
              bool bounded = true) {
    std::string_view value = Text(n);
    std::string where = "line " + std::to_string(n) + " (" + std::string(what) + ")";
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (value.empty() || value.front() == '-' || end != value.data() + value.size() ||
        error == std::errc::invalid_argument) {
      problem_ = where + " is \"" + Printable(value) + "\", which is not a number";
      return false;
    }
    if (!bounded && (error == std::errc::result_out_of_range || number > most)) {
      number = most;
      return true;
    }
    if (error == std::errc::result_out_of_range || number < least || number > most) {
      problem_ = where + " is " + Printable(value) + ", and it must be " + std::to_string(least) +
                 " to " + std::to_string(most);
      return false;
    }
    return true;
  }
  // The number a line starts with, as in DORINFOx.DEF's "38400 BAUD,N,8,1".
  long Leading(size_t n) const {
    std::string_view value = Text(n);
    long number = 0;
    std::from_chars(value.data(), value.data() + value.size(), number);
    return number;
  }
  void Wrong(size_t n, std::string_view what, std::string_view expected) {
    problem_ = "line " + std::to_string(n) + " (" + std::string(what) + ") is \"" +
               Printable(Text(n)) + "\", and it must be " + std::string(expected);
  }

 private:
  std::vector<std::string_view> lines_;
  std::string& problem_;
};

bool ReadDoor32(DropLines& lines, DropFile& read) {
  if (!lines.Enough(DropFileKind::Door32Sys, Door32LineCount, "node number")) return false;
  for (size_t i = 0; i < Door32LineCount; ++i) {
    const DropLine& line = Door32Lines[i];
    if (line.text != nullptr) {
      read.*line.text = std::string(lines.Text(i + 1));
    } else if (!lines.Number(i + 1, line.what, line.least, line.most, read.*line.number,
                             line.number != &DropFile::minutesLeft)) {
      return false;
    }
  }
  return true;
}

// The board's serial port, "COM1:" in DOOR.SYS and "COM1" in DORINFOx.DEF: COM0 is the sysop's
// own console.
long CommTypeOf(std::string_view port) {
  std::string upper = Upper(port);
  if (upper.ends_with(':')) upper.pop_back();
  return upper == "COM0" ? 0 : 1;
}

bool ReadDoorSys(DropLines& lines, DropFile& read) {
  if (!lines.Enough(DropFileKind::DoorSys, DoorSysShortest, "graphics mode")) return false;
  read.commType = CommTypeOf(lines.Text(1));
  if (!lines.Number(2, "baud rate", 0, LONG_MAX, read.baud)) return false;
  if (!lines.Number(4, "node number", 0, MaxDoorNode, read.node)) return false;
  read.realName = lines.Text(10);
  if (!lines.Number(15, "security level", 0, LONG_MAX, read.securityLevel)) return false;
  if (!lines.Number(19, "time left in minutes", 0, LONG_MAX, read.minutesLeft, false))
    return false;
  // GR: ANSI in the PC's graphics; NG and 7E: plain text, in eight bits or in seven.
  std::string graphics = Upper(lines.Text(20));
  if (graphics == "GR") {
    read.emulation = 1;
  } else if (graphics == "RIP") {
    read.emulation = 3;
  } else if (graphics == "NG" || graphics == "7E") {
    read.emulation = AsciiEmulation;
  } else {
    lines.Wrong(20, "graphics mode", "GR, NG, 7E or RIP");
    return false;
  }
  read.alias = lines.Count() >= DoorSysAliasLine ? lines.Text(DoorSysAliasLine) : "";
  if (lines.Count() >= DoorSysAliasLine &&
      !lines.Number(26, "user record number", 0, LONG_MAX, read.userRecord))
    return false;
  return true;
}

// DORINFOx.DEF's node is x: 1 to 9, then A for 10 and on; DORINFO.DEF is a one-node board's.
long DorinfoNode(std::string_view fileName) {
  std::string upper = Upper(fileName);
  if (upper.size() != 12 || !upper.starts_with("DORINFO") || !upper.ends_with(".DEF")) return 1;
  char x = upper[7];
  if (x >= '1' && x <= '9') return x - '0';
  if (x >= 'A' && x <= 'Z') return x - 'A' + 10;
  return 1;
}

bool ReadDorinfo(DropLines& lines, std::string_view fileName, DropFile& read) {
  if (!lines.Enough(DropFileKind::DorinfoDef, DorinfoShortest, "time left in minutes"))
    return false;
  read.software = lines.Text(1);
  read.commType = CommTypeOf(lines.Text(4));
  read.baud = lines.Leading(5);
  std::string last(lines.Text(8));
  read.realName = std::string(lines.Text(7)) + (last.empty() ? "" : " " + last);
  if (!lines.Number(10, "graphics mode", 0, 3, read.emulation)) return false;
  if (!lines.Number(11, "security level", 0, LONG_MAX, read.securityLevel)) return false;
  if (!lines.Number(12, "time left in minutes", 0, LONG_MAX, read.minutesLeft, false))
    return false;
  read.node = DorinfoNode(fileName);
  return true;
}

}  // namespace

std::string_view DropFileKindName(DropFileKind kind) {
  switch (kind) {
    case DropFileKind::Door32Sys:
      return "DOOR32.SYS";
    case DropFileKind::DoorSys:
      return "DOOR.SYS";
    case DropFileKind::DorinfoDef:
      return "DORINFOx.DEF";
  }
  return {};
}

DropFileKind DropFileKindOf(std::string_view fileName, std::string_view text) {
  std::string upper = Upper(fileName);
  if (upper == "DOOR32.SYS") return DropFileKind::Door32Sys;
  if (upper == "DOOR.SYS") return DropFileKind::DoorSys;
  if (upper.starts_with("DORINFO") && upper.ends_with(".DEF")) return DropFileKind::DorinfoDef;
  // DOOR.SYS starts with its serial port, "COM1:"; DORINFOx.DEF has its port on line 4, "COM1",
  // and its baud rate after it, "38400 BAUD,N,8,1".
  std::vector<std::string_view> lines = SplitLines(text);
  auto port = [&lines](size_t n, bool colon) {
    if (lines.size() < n) return false;
    std::string line = Upper(Trimmed(lines[n - 1]));
    return line.starts_with("COM") && line.ends_with(':') == colon;
  };
  if (lines.size() >= DoorSysShortest && port(1, true)) return DropFileKind::DoorSys;
  if (lines.size() >= DorinfoShortest && port(4, false) &&
      Upper(lines[4]).find("BAUD") != std::string::npos)
    return DropFileKind::DorinfoDef;
  return DropFileKind::Door32Sys;
}

bool ReadDropFile(DropFileKind kind, std::string_view fileName, std::string_view text,
                  DropFile& file, std::string& problem) {
  DropLines lines(text, problem);
  DropFile read;
  read.kind = kind;
  bool good = kind == DropFileKind::DoorSys      ? ReadDoorSys(lines, read)
              : kind == DropFileKind::DorinfoDef ? ReadDorinfo(lines, fileName, read)
                                                 : ReadDoor32(lines, read);
  if (!good) return false;
  // A board without aliases gives the caller's name for both.
  if (read.alias.empty()) read.alias = read.realName;
  file = std::move(read);
  return true;
}

bool ReadDropFile(std::string_view text, DropFile& file, std::string& problem) {
  return ReadDropFile(DropFileKind::Door32Sys, "DOOR32.SYS", text, file, problem);
}

bool LoadDropFile(const std::string& path, DropFile& file, std::string& problem) {
  std::string named = "The drop file " + Printable(path);
  // Without blocking: a FIFO put at the path would wait for a writer. What was opened is what is
  // checked, whatever the path names by now.
  int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) {
    problem = named + " cannot be read: " + std::strerror(errno) + ".";
    return false;
  }
  struct stat status {};
  std::string text;
  bool plain = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  bool small = plain && static_cast<size_t>(status.st_size) <= LargestDropFile;
  bool readable = true;
  while (small && text.size() <= LargestDropFile) {
    char buffer[4096];
    ssize_t n = read(descriptor, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      readable = n == 0;
      break;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  close(descriptor);
  if (!small || text.size() > LargestDropFile) {
    problem = named + " is not a drop file: " +
              (plain ? "it is far too large." : "it is not a plain file.");
    return false;
  }
  if (!readable) {
    problem = named + " cannot be read.";
    return false;
  }
  std::string fileName = std::filesystem::path(path).filename().string();
  DropFileKind kind = DropFileKindOf(fileName, text);
  std::string wrong;
  if (!ReadDropFile(kind, fileName, text, file, wrong)) {
    problem = named + " is not a good " + std::string(DropFileKindName(kind)) + " file: " + wrong +
              ".";
    return false;
  }
  return true;
}

}  // namespace hosts
