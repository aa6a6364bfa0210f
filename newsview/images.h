// The viewer's screen images, packed from newsview/art at build time.
#pragma once
#include "toolkit/packed_screen.h"

namespace newsview {

// The bordered face, the empty text window (columns 36-77, rows 6-13) and the artwork below it.
extern const toolkit::PackedScreen MainScreen;
// The face alone: at rest, eyes changed, mouth open, both.
extern const toolkit::PackedScreen FaceFrame1;
extern const toolkit::PackedScreen FaceFrame2;
extern const toolkit::PackedScreen FaceFrame3;
extern const toolkit::PackedScreen FaceFrame4;

}  // namespace newsview
