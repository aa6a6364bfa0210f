#include "icon_file.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace screenshot {

namespace {

// The screen is 4:3, its picture 720x400: a dot shows 1.35 times as tall as it is wide.
constexpr double DotHeight = 720.0 * 3 / (4 * 400);
// Samples a side in each icon dot.
constexpr int Samples = 8;

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

}  // namespace

std::vector<uint32_t> IconOfCells(const pc::Picture& picture, CellBox box, int size) {
  int left = (box.column - 1) * pc::CellDots;
  int top = (box.row - 1) * pc::CellLines;
  double width = box.columns * pc::CellDots;
  double height = box.rows * pc::CellLines * DotHeight;
  // Icon dots a picture dot wide, and where the cells start in the icon.
  double scale = size / std::max(width, height);
  double offsetX = (size - width * scale) / 2;
  double offsetY = (size - height * scale) / 2;
  std::vector<uint32_t> icon(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      uint32_t red = 0, green = 0, blue = 0, covered = 0;
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          double u = (x + (sx + 0.5) / Samples - offsetX) / scale;
          double v = (y + (sy + 0.5) / Samples - offsetY) / scale / DotHeight;
          if (u < 0 || v < 0 || u >= width || v >= box.rows * pc::CellLines) continue;
          uint32_t dot = picture.At(left + static_cast<int>(u), top + static_cast<int>(v));
          red += dot >> 16 & 0xFF;
          green += dot >> 8 & 0xFF;
          blue += dot & 0xFF;
          ++covered;
        }
      }
      if (covered == 0) continue;
      uint32_t alpha = covered * 255 / (Samples * Samples);
      icon[static_cast<size_t>(y) * size + x] = alpha << 24 | (red / covered) << 16 |
                                                 (green / covered) << 8 | (blue / covered);
    }
  }
  return icon;
}

bool WriteIcon(const std::string& path, const std::vector<uint32_t>& icon, int size,
               std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba;
  for (uint32_t dot : icon) {
    for (int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<uint8_t>(dot >> shift));
  }
  png_alloc_size_t pngSize = 0;
  if (png_image_write_to_memory(&image, nullptr, &pngSize, 0, rgba.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    return false;
  }
  std::vector<uint8_t> png(pngSize);
  if (png_image_write_to_memory(&image, png.data(), &pngSize, 0, rgba.data(), 0, nullptr) == 0) {
    error = path + ": " + image.message;
    return false;
  }
  // The ICO header, one directory entry, then the PNG the entry points at.
  std::string ico;
  PutLittleEndian(ico, 0, 2);  // reserved
  PutLittleEndian(ico, 1, 2);  // an icon
  PutLittleEndian(ico, 1, 2);  // one image
  PutLittleEndian(ico, static_cast<uint32_t>(size % 256), 1);  // 256 is written as 0
  PutLittleEndian(ico, static_cast<uint32_t>(size % 256), 1);
  PutLittleEndian(ico, 0, 2);   // no palette, reserved
  PutLittleEndian(ico, 1, 2);   // colour planes
  PutLittleEndian(ico, 32, 2);  // bits a dot
  PutLittleEndian(ico, static_cast<uint32_t>(pngSize), 4);
  PutLittleEndian(ico, 6 + 16, 4);
  ico.append(reinterpret_cast<const char*>(png.data()), pngSize);
  std::ofstream out(path, std::ios::binary);
  out << ico;
  if (!out.flush()) {
    error = path + ": cannot write it";
    return false;
  }
  return true;
}

}  // namespace screenshot
