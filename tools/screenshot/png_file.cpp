/*
 * Converts between the picture's 0xRRGGBB pixels and libpng's packed RGB bytes, using its
 * simplified API in both directions. Failures come back as false with the path and libpng's
 * message or the size complaint; a failed read leaves the picture untouched.
 */
#include "tools/screenshot/png_file.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace tools::screenshot {

bool WritePng(const std::string& path, const hosts::Picture& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = hosts::PictureWidth;
  image.height = hosts::PictureHeight;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb;
  rgb.reserve(picture.pixels.size() * 3);
  for (uint32_t pixel : picture.pixels) {
    rgb.push_back(static_cast<uint8_t>(pixel >> 16));
    rgb.push_back(static_cast<uint8_t>(pixel >> 8));
    rgb.push_back(static_cast<uint8_t>(pixel));
  }
  // A row stride of 0 means the rows follow each other without padding, as rgb holds them.
  if (png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    return false;
  }
  return true;
}

bool ReadPng(const std::string& path, hosts::Picture& picture, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    error = path + ": " + image.message;
    return false;
  }
  if (image.width != hosts::PictureWidth || image.height != hosts::PictureHeight) {
    // Stopping between begin and finish leaves libpng's read state allocated, so it is freed here.
    png_image_free(&image);
    error = path + ": not a 720x400 picture";
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which depends on it; libpng then converts the file's own
  // format to RGB.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    return false;
  }
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = static_cast<uint32_t>(rgb[i * 3]) << 16 |
                        static_cast<uint32_t>(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
  }
  return true;
}

}  // namespace tools::screenshot
