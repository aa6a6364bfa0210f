// The newsletter viewer: the face speaks the news, the art of the month is shown, a key is
// waited for, and the face says goodbye.
#pragma once

namespace newsview {

void NewsviewProgram();

}  // namespace newsview
