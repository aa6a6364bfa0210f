// Where newsview finds the month's art file.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace newsview {

// The path ShowArtFile is given by the program flow: the file named on the command line, or the
// one LocateArtFile found.
extern std::string ArtFilePath;

// The name in the current folder when a file of that name (in any case) is there, as on DOS;
// otherwise the one in the first of the folders that has it (the program's own, then an installed
// system's data folder); otherwise the name itself, so that opening it reports the file missing.
std::string LocateArtFile(std::string_view name, std::span<const std::string> folders);

}  // namespace newsview
