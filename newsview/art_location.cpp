#include "newsview/art_location.h"

#include "toolkit/checked_file.h"
#include "newsview/art_file.h"

using namespace kuv;

std::string ArtFilePath = ArtFileName;

std::string LocateArtFile(std::string_view name, std::string_view programFolder) {
  if (FileExists(name)) return std::string(name);
  std::string beside = std::string(programFolder) + "/" + std::string(name);
  if (FileExists(beside)) return beside;
  return std::string(name);
}
