/*
 * Shrinks a box of screen cells to a square of whole colours and packs such squares into an ICO
 * file. Dots travel as 0xAARRGGBB, become RGBA bytes for libpng, and the finished PNGs are placed
 * behind a directory that holds their lengths and offsets.
 */
#include "tools/screenshot/icon_file.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace tools::screenshot {

namespace {

void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

// The image as a PNG file's bytes; empty (the reason in error) on failure.
std::vector<uint8_t> PngOf(const IconImage& image, std::string& error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.size);
  png.height = static_cast<png_uint_32>(image.size);
  png.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> rgba;
  for (uint32_t dot : image.dots) {
    // Takes red, green, blue and then alpha out of 0xAARRGGBB, the byte order of PNG_FORMAT_RGBA.
    for (int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<uint8_t>(dot >> shift));
  }
  png_alloc_size_t size = 0;
  std::vector<uint8_t> bytes;
  // Without a buffer libpng only reports the size needed; the second call writes the bytes.
  if (png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr) != 0) {
    bytes.resize(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.data(), 0, nullptr) != 0) {
      return bytes;
    }
  }
  error = png.message;
  return {};
}

}  // namespace

std::vector<uint32_t> IconOfCells(const hosts::Picture& picture, CellBox box, int size) {
  int left = (box.column - 1) * hosts::CellDots;
  int top = (box.row - 1) * pc::CellLines;
  int width = box.columns * hosts::CellDots;
  int height = box.rows * pc::CellLines;
  std::vector<uint32_t> icon(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // The picture's dots under the icon's dot, by colour; black is the background.
      std::map<uint32_t, int> lit;
      int dots = 0;
      int litDots = 0;
      // Each range ends where the next begins, so no dot is counted twice or missed: 72 dots over
      // 16 give 0 to 3, then 4 to 8. An icon larger than the box has empty ranges, which stay
      // transparent.
      for (int v = top + y * height / size; v < top + (y + 1) * height / size; ++v) {
        for (int u = left + x * width / size; u < left + (x + 1) * width / size; ++u) {
          uint32_t colour = picture.At(u, v) & 0xFFFFFF;
          ++dots;
          if (colour == 0) continue;
          ++lit[colour];
          ++litDots;
        }
      }
      // Of 20 dots, 7 lit ones are enough (21 >= 20) and 6 are not (18 < 20).
      if (litDots == 0 || litDots * 3 < dots) continue;
      // On a tie the lowest colour value wins, since the map is in colour order and max_element
      // returns the first of equals.
      auto most = std::max_element(lit.begin(), lit.end(),
                                   [](const auto& a, const auto& b) { return a.second < b.second; });
      icon[static_cast<size_t>(y) * size + x] = 0xFF000000u | most->first;
    }
  }
  return icon;
}

bool WriteIcon(const std::string& path, const std::vector<IconImage>& images, std::string& error) {
  // The ICO header, a directory entry for each image, then the PNGs the entries point at.
  std::string ico;
  PutLittleEndian(ico, 0, 2);  // reserved
  PutLittleEndian(ico, 1, 2);  // an icon
  PutLittleEndian(ico, static_cast<uint32_t>(images.size()), 2);
  std::string pngs;
  for (const IconImage& image : images) {
    std::vector<uint8_t> png = PngOf(image, error);
    if (png.empty()) {
      error = path + ": " + error;
      return false;
    }
    PutLittleEndian(ico, static_cast<uint32_t>(image.size % 256), 1);  // 256 is written as 0
    PutLittleEndian(ico, static_cast<uint32_t>(image.size % 256), 1);
    PutLittleEndian(ico, 0, 2);   // no palette, reserved
    PutLittleEndian(ico, 1, 2);   // colour planes
    PutLittleEndian(ico, 32, 2);  // bits a dot
    PutLittleEndian(ico, static_cast<uint32_t>(png.size()), 4);
    // Offset from the start of the file: a 6-byte header, 16 bytes for each entry, then the PNGs
    // gathered so far. With three images the first PNG starts at 54. This PNG must be appended
    // only after its offset is taken.
    PutLittleEndian(ico, static_cast<uint32_t>(6 + 16 * images.size() + pngs.size()), 4);
    pngs.append(reinterpret_cast<const char*>(png.data()), png.size());
  }
  ico += pngs;
  // Opened only once every image is encoded, so an encoding failure leaves an existing file as it
  // was.
  std::ofstream out(path, std::ios::binary);
  out << ico;
  if (!out.flush()) {
    error = path + ": cannot write it";
    return false;
  }
  return true;
}

}  // namespace tools::screenshot
