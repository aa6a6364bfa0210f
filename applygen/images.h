// applygen's screen images, packed from applygen/art at build time.
#pragma once
#include "toolkit/packed_screen.h"

namespace applygen {

// The logo, "APPLY AS A" and the seven role captions.
extern const toolkit::PackedScreen TitleImage;
// The two framed panels: prompts on the left, answers on the right.
extern const toolkit::PackedScreen QuestionImage;
// The large logo and the lines that tell where to send the application.
extern const toolkit::PackedScreen EndImage;

}  // namespace applygen
