// The talking head: types speech chunks letter by letter on the tick clock and shows face frames.
#pragma once
#include <cstdint>

#include "toolkit/short_string.h"
#include "newsview/speech_script.h"

namespace newsview {

// Selector 9 is the main screen; 1-4 the face frames, then a hold in ticks; others do nothing.
void ShowFace(uint16_t selector, uint16_t hold);
// One letter per ticksPerLetter ticks, through the console at its cursor.
void TypeChunk(toolkit::ShortString text, uint16_t ticksPerLetter);
void PlayScript(SpeechScript script);

}  // namespace newsview
