// The month's featured ANSI art file, shown a line per tick.
#pragma once
#include <string_view>

namespace newsview {

inline constexpr const char* ArtFileName = "1194aotm.kuv";

// Reads the art file (by default from the current directory) and renders it line by line, one
// line per tick, its bold and blink off and no cursor saved when it starts. A failed file operation ends the program with its DOS error code.
void ShowArtFile(std::string_view path = ArtFileName);

}  // namespace newsview
