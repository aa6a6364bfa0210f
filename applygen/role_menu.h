// The role menu on the title screen: seven captions, one highlighted in blue.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace applygen {

struct RoleCaption {
  int column;
  int row;
  std::string_view text;
};

// In role order, 1 to 7.
inline constexpr std::array<RoleCaption, 7> RoleCaptions = {{
    {2, 22, "KuV ANSI  ARTIST"},
    {27, 22, "KuV CODER"},
    {43, 22, "KuV VGA/RiP"},
    {59, 22, "KuV COMPOSER"},
    {14, 24, "KuV DiSTRO SiTE"},
    {36, 24, "KuV COURiER"},
    {52, 24, "KuV SKETCH"},
}};

// Writes the role's caption at its place: red ends, light grey next to them, white inside, on
// blue when selected and on black otherwise.
void DrawCaption(int role, bool selected);

// Moves the highlight with the arrow keys until a key with character 13 or 27 comes; every key
// ends in lastKey and is followed by a redraw of all seven captions.
void ChooseRole(uint16_t& lastKey, int16_t& selectedRole);

}  // namespace applygen
