// The VGA picture as a PNG file, and back.
#pragma once
#include <string>

#include "hosts/picture/vga_picture.h"

namespace tools::screenshot {

// Writes the picture as an 8-bit RGB PNG; false (with the reason in error) on failure.
bool WritePng(const std::string& path, const hosts::Picture& picture, std::string& error);
// Reads a 720x400 PNG into picture; false (with the reason in error) on failure.
bool ReadPng(const std::string& path, hosts::Picture& picture, std::string& error);

}  // namespace tools::screenshot
