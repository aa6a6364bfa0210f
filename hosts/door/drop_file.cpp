/*
 * Turns a DOOR32.SYS file into a DropFile by walking a table that pairs each line's position with
 * a field and its bounds. LoadDropFile checks the file's kind and size, reads it whole and hands
 * the text to ReadDropFile, which splits, trims and parses it. The first bad line stops the
 * reading, and its reason travels back through problem. The caller's DropFile is written only once
 * all the lines have passed.
 */
#include "drop_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../cli/printable.h"

namespace pc {

namespace {

// The file's lines in order: a number within its bounds, or a text.
struct DropLine {
  std::string_view what;
  // One of number and text is null in each row; the bounds count only for a number.
  long DropFile::*number;
  std::string DropFile::*text;
  long least;
  long most;
};
// A row's place is its line in the file, so rows cannot be reordered. The message for a short file
// also relies on the node number being last.
constexpr DropLine DropLines[] = {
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
constexpr size_t DropLineCount = std::size(DropLines);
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

}  // namespace

bool ReadDropFile(std::string_view text, DropFile& file, std::string& problem) {
  std::vector<std::string_view> lines = SplitLines(text);
  if (lines.size() < DropLineCount) {
    problem = "it has " + std::to_string(lines.size()) + " lines, and a DOOR32.SYS file has " +
              std::to_string(DropLineCount) + " (the last is the node number)";
    return false;
  }
  DropFile read;
  for (size_t i = 0; i < DropLineCount; ++i) {
    const DropLine& line = DropLines[i];
    std::string_view value = Trimmed(lines[i]);
    std::string where = "line " + std::to_string(i + 1) + " (" + std::string(line.what) + ")";
    if (line.text != nullptr) {
      read.*line.text = std::string(value);
      continue;
    }
    long number = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars stops at the first character that is no digit, so "45x" fails on end. It would
    // accept a minus, hence the test for one.
    if (value.empty() || value.front() == '-' || end != value.data() + value.size() ||
        error == std::errc::invalid_argument) {
      problem = where + " is \"" + Printable(value) + "\", which is not a number";
      return false;
    }
    // On overflow from_chars leaves number at 0, which would pass the bounds, so the error is
    // tested as well.
    if (error == std::errc::result_out_of_range || number < line.least || number > line.most) {
      problem = where + " is " + Printable(value) + ", and it must be " +
                std::to_string(line.least) +
                (line.most == LONG_MAX ? " or more" : " to " + std::to_string(line.most));
      return false;
    }
    read.*line.number = number;
  }
  file = std::move(read);
  return true;
}

bool LoadDropFile(const std::string& path, DropFile& file, std::string& problem) {
  std::string named = "The drop file " + Printable(path);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    problem = named + " cannot be read: " + std::strerror(errno) + ".";
    return false;
  }
  // Checked before opening, because opening a named pipe could block the door. Exactly 65536 bytes
  // still passes.
  if (!S_ISREG(status.st_mode) || static_cast<size_t>(status.st_size) > LargestDropFile) {
    problem = named + " is not a DOOR32.SYS file: " +
              (S_ISREG(status.st_mode) ? "it is far too large." : "it is not a plain file.");
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text{std::istreambuf_iterator<char>(in), {}};
  // Reading through the buffer iterators leaves the stream's flags alone; this catches a failed
  // open, such as a file stat can see but the door may not read.
  if (!in && !in.eof()) {
    problem = named + " cannot be read.";
    return false;
  }
  std::string wrong;
  if (!ReadDropFile(text, file, wrong)) {
    problem = named + " is not a good DOOR32.SYS file: " + wrong + ".";
    return false;
  }
  return true;
}

}  // namespace pc
