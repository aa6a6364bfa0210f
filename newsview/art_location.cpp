/*
 * Picks the art file's path by probing the disk, and holds the program's choice in one global.
 */
#include "newsview/art_location.h"

#include "toolkit/checked_file.h"
#include "newsview/art_file.h"

namespace newsview {

using toolkit::FileExists;

std::string ArtFilePath = ArtFileName;

std::string LocateArtFile(std::string_view name, std::span<const std::string> folders) {
  if (FileExists(name)) return std::string(name);
  for (const std::string& folder : folders) {
    // Name x with folder /a is tried as /a/x.
    std::string there = folder + "/" + std::string(name);
    if (FileExists(there)) return there;
  }
  return std::string(name);
}

}  // namespace newsview
