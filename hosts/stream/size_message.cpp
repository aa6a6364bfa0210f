/*
 * Breaks a text greedily at spaces into lines that fit a window, then joins them behind the
 * sequences that clear it.
 */
#include "hosts/stream/size_message.h"

#include <algorithm>

namespace hosts {

std::vector<std::string> WrapToWindow(std::string_view text, int columns, int rows) {
  std::vector<std::string> lines;
  auto width = static_cast<size_t>(std::max(columns, 1));
  std::string line;
  while (!text.empty()) {
    size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
    // Blanks in a row or at the start give empty words, so they add nothing to a line.
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(std::move(line));
      line.clear();
    }
    if (!line.empty()) line += ' ';
    // Cuts only a word longer than a whole line, and its rest is dropped: at width 5, "terminal"
    // leaves "termi".
    line += word.substr(0, width - line.size());
  }
  if (!line.empty()) lines.push_back(std::move(line));
  if (lines.size() > static_cast<size_t>(std::max(rows, 1))) lines.resize(std::max(rows, 1));
  return lines;
}

std::string SizeMessageBytes(std::string_view text, int columns, int rows, bool modern) {
  std::string bytes = modern ? "\x1b[?2026l" : "";
  // Colours are reset before the erase, which may fill with the current background.
  bytes += "\x1b[0m\x1b[H\x1b[2J\x1b[?25l";
  std::vector<std::string> lines = WrapToWindow(text, columns, rows);
  for (size_t i = 0; i < lines.size(); ++i) {
    // No line ends with a new line: on the window's last row it would scroll the first away.
    if (i > 0) bytes += "\r\n";
    bytes += lines[i];
  }
  return bytes;
}

}  // namespace hosts
