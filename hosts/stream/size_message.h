// What a window too small for the screen shows instead of it: a message in the terminal's own
// colours, wrapped to the window's width so that it shows whole.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hosts {

// The text in lines of at most columns characters, broken at spaces (a word longer than a line
// is cut), and no more lines than rows.
std::vector<std::string> WrapToWindow(std::string_view text, int columns, int rows);

// The bytes that clear the window and show the text wrapped to it, the cursor hidden; modern for
// a terminal that takes synchronized-update marks, of which one cut short is ended first.
std::string SizeMessageBytes(std::string_view text, int columns, int rows, bool modern);

}  // namespace hosts
