/*
 * Moves a highlight over the role captions by arrow key until Enter or Esc. A key first changes
 * the role and then has the captions redrawn, so nothing is drawn before the first key comes. The
 * role must be 1 to 7 on entry, because it indexes the caption table.
 */
#include "applygen/role_menu.h"

#include "toolkit/console.h"
#include "toolkit/keys.h"

namespace applygen {

using toolkit::DownKey;
using toolkit::GetBiosKey;
using toolkit::LeftKey;
using toolkit::MoveTo;
using toolkit::RightKey;
using toolkit::SetBackground;
using toolkit::SetForeground;
using toolkit::UpKey;
using toolkit::WriteChar;
using toolkit::WriteText;

namespace {

// The whole key word decides; Up and Down do not follow the two caption rows.
int16_t MovedRole(int16_t role, uint16_t key) {
  switch (key) {
    case LeftKey:
      return role == 1 ? 7 : static_cast<int16_t>(role - 1);
    case DownKey:
      // Down does the same as Up: roles 1 to 6 go to 7, and 7 goes to 1.
      return role == 7 ? 1 : 7;
    case RightKey:
      return role == 7 ? 1 : static_cast<int16_t>(role + 1);
    case UpKey:
      return role == 7 ? 1 : 7;
    default:
      return role;
  }
}

}  // namespace

void DrawCaption(int role, bool selected) {
  const RoleCaption& caption = RoleCaptions[role - 1];
  std::string_view text = caption.text;
  size_t n = text.size();
  SetBackground(selected ? 1 : 0);
  MoveTo(caption.column, caption.row);
  SetForeground(4);
  WriteChar(static_cast<uint8_t>(text[0]));
  SetForeground(7);
  WriteChar(static_cast<uint8_t>(text[1]));
  SetForeground(15);
  // For "KuV CODER", nine characters, this is "V COD". A caption needs at least four characters,
  // since n - 4 is unsigned.
  WriteText(text.substr(2, n - 4));
  SetForeground(7);
  WriteChar(static_cast<uint8_t>(text[n - 2]));
  SetForeground(4);
  WriteChar(static_cast<uint8_t>(text[n - 1]));
}

void ChooseRole(uint16_t& lastKey, int16_t& selectedRole) {
  for (;;) {
    lastKey = GetBiosKey();
    selectedRole = MovedRole(selectedRole, lastKey);
    // The selected caption first, so that the attribute is left on black after the others.
    DrawCaption(selectedRole, true);
    for (int role = 1; role <= 7; ++role)
      if (role != selectedRole) DrawCaption(role, false);
    uint8_t character = static_cast<uint8_t>(lastKey & 0xFF);
    if (character == 13 || character == 27) return;
  }
}

}  // namespace applygen
