#include "art_location.h"

#include "../pc/dos.h"
#include "art_file.h"

std::string ArtFilePath = ArtFileName;

std::string LocateArtFile(std::string_view name, std::string_view programFolder) {
  if (pc::FileExists(name)) return std::string(name);
  std::string beside = std::string(programFolder) + "/" + std::string(name);
  if (pc::FileExists(beside)) return beside;
  return std::string(name);
}
