// An ANSI art file as newsview shows it: the screen cleared, then the file rendered line by line.
#pragma once
#include <string>

#include "hosts/picture/vga_picture.h"

namespace tools::screenshot {

// Throws std::runtime_error when the file cannot be read.
pc::ShownScreen ScreenOfAnsiFile(const std::string& path);

}  // namespace tools::screenshot
