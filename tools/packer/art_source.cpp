#include "art_source.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

namespace packer {

namespace {

bool IsNameChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

std::string Where(int row, int column) {
  return "row " + std::to_string(row + 1) + ", column " + std::to_string(column + 1);
}

// ANSI colour order (black, red, green, yellow, blue, magenta, cyan, white) to the PC's.
constexpr uint8_t PcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

struct Pen {
  uint8_t foreground = 7;
  uint8_t background = 0;
  bool bold = false;
  bool blink = false;
  uint8_t Attribute() const {
    return static_cast<uint8_t>(foreground | (bold ? 8 : 0) | (background << 4) |
                                (blink ? 0x80 : 0));
  }
};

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
  int row = 0;
  int column = 0;
  bool wrapPending = false;
  size_t at = 0;
  while (at < source.size()) {
    uint8_t b = static_cast<uint8_t>(source[at++]);
    if (b == 26) break;
    if (b == 13) {
      column = 0;
      wrapPending = false;
    } else if (b == 10) {
      ++row;
      wrapPending = false;
    } else if (b == 27) {
      if (at >= source.size() || source[at] != '[')
        throw PackError(Where(row, column) + ": escape without '['");
      ++at;
      std::vector<int> parameters;
      int value = -1;
      while (at < source.size() &&
             (std::isdigit(static_cast<uint8_t>(source[at])) || source[at] == ';')) {
        char c = source[at++];
        if (c == ';') {
          parameters.push_back(std::max(value, 0));
          value = -1;
        } else {
          value = std::min(std::max(value, 0) * 10 + (c - '0'), 9999);
        }
      }
      if (value >= 0 || !parameters.empty()) parameters.push_back(std::max(value, 0));
      if (at >= source.size()) throw PackError(Where(row, column) + ": unfinished escape");
      char final = source[at++];
      auto parameter = [&](size_t i) {
        return i < parameters.size() && parameters[i] > 0 ? parameters[i] : 1;
      };
      wrapPending = wrapPending && final == 'm';
      switch (final) {
        case 'm':
          ApplySgr(pen, parameters.empty() ? std::vector<int>{0} : parameters, Where(row, column));
          break;
        case 'A':
          row = std::max(row - parameter(0), 0);
          break;
        case 'B':
          row = std::min(row + parameter(0), Rows - 1);
          break;
        case 'C':
          column = std::min(column + parameter(0), Columns - 1);
          break;
        case 'D':
          column = std::max(column - parameter(0), 0);
          break;
        case 'H':
        case 'f':
          row = std::min(parameter(0), Rows) - 1;
          column = std::min(parameter(1), Columns) - 1;
          break;
        default:
          throw PackError(Where(row, column) + ": unsupported escape sequence ending in '" +
                          std::string(1, final) + "'");
      }
    } else if (b < 32) {
      throw PackError(Where(row, column) + ": control character " + std::to_string(b) +
                      " in the art");
    } else {
      if (wrapPending) {
        column = 0;
        ++row;
        wrapPending = false;
      }
      if (row >= Rows) throw PackError(Where(row, column) + ": the art goes below row 25");
      grid[row * Columns + column] = {b, pen.Attribute(), true};
      if (column == Columns - 1) {
        wrapPending = true;
      } else {
        ++column;
      }
    }
  }
  return grid;
}

}  // namespace packer
