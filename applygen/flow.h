// applygen's one sequence of screens, and the state that lives for the whole run.
#pragma once
#include <cstdint>

namespace applygen {

// The role under the menu highlight; after the menu, the chosen role (1-7).
extern int16_t SelectedRole;
// The key word that ended the menu: scan code high, character low.
extern uint16_t LastKey;
// The cursor shape found at start-up, given back whenever the cursor is to be seen.
extern uint16_t SavedCursorShape;

void ApplygenProgram();

}  // namespace applygen
