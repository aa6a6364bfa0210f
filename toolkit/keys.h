// The BIOS key words the programs name: scan code * 256 + character.
#pragma once

#include "pc/key_words.h"

namespace toolkit {

using pc::BackspaceKey;
using pc::DownKey;
using pc::EnterKey;
using pc::EscKey;
using pc::LeftKey;
using pc::RightKey;
using pc::ShiftTabKey;
using pc::TabKey;
using pc::UpKey;

}  // namespace toolkit
