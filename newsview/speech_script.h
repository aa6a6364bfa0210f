// Speech scripts: constant tables of steps that type text into the text window beside the face
// and repaint the face between the chunks.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace newsview {

enum class StepKind : uint8_t {
  LineStart,   // number: the row; the cursor goes to column 36 of it
  Face,        // number: frame 1-4; ticks: the hold
  MainScreen,  // the whole main screen at once, which empties the window
  Say,         // text typed letter by letter; ticks: per letter
  Print,       // text written at once
  Wait,        // ticks: stillness, counted from a reset
};

struct ScriptStep {
  StepKind kind;
  uint16_t number;
  uint16_t ticks;
  std::string_view text;
};

using SpeechScript = std::span<const ScriptStep>;

// Compiled from newsview/scripts at build time.
extern const SpeechScript NewsScript;
extern const SpeechScript ClosingScript;

}  // namespace newsview
