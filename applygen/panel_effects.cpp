#include "applygen/panel_effects.h"

#include "toolkit/console.h"

namespace applygen {

using toolkit::MoveTo;
using toolkit::Pause;
using toolkit::SetForeground;
using toolkit::WriteChar;
using toolkit::WriteText;

namespace {

constexpr int PromptColumn = 10;
constexpr int AnswerColumn = 45;
constexpr int TypingDelay = 100;
constexpr int WipeDelay = 75;
constexpr std::string_view Blanks = "                            ";  // the widest run, 28

// A run of blanks across the panel, as one write, then the wipe's beat.
void WipeRow(int column, int row, int width) {
  MoveTo(column, row);
  WriteText(Blanks.substr(0, static_cast<size_t>(width)));
  Pause(WipeDelay);
}

void StepBackTo(int column, int row) {
  MoveTo(column, row);
  Pause(TypingDelay);
}

void WriteInColour(int colour, char character) {
  SetForeground(colour);
  WriteChar(static_cast<uint8_t>(character));
  Pause(TypingDelay);
}

}  // namespace

void TypeText(std::string_view text, int count) {
  for (int i = 0; i < count && i < static_cast<int>(text.size()); ++i) {
    WriteChar(static_cast<uint8_t>(text[static_cast<size_t>(i)]));
    Pause(TypingDelay);
  }
}

void TypePrompt(int row, std::string_view text) {
  MoveTo(PromptColumn, row);
  TypeText(text, static_cast<int>(text.size()));
}

void ClearPanels(int form) {
  bool full = form == FullClear;
  // The full form stops two cells short on the first row; the prompts-only form does not.
  WipeRow(PromptColumn, 5, full ? 24 : 26);
  for (int row = 6; row <= 15; ++row) WipeRow(PromptColumn, row, 28);
  if (!full) return;
  for (int row = 6; row <= 12; ++row) WipeRow(AnswerColumn, row, 27);
}

void TypeGreeting() {
  constexpr std::string_view Greeting = "Hello Welcome To The Ku";
  TypeText(Greeting, static_cast<int>(Greeting.size()));
  // The cursor backs over "Ku" and the name is retyped in the group's colours.
  SetForeground(4);
  StepBackTo(32, 5);
  StepBackTo(31, 5);
  WriteInColour(4, 'K');
  WriteInColour(7, 'u');
  WriteInColour(4, 'V');
  SetForeground(15);
}

void PlayOpening(std::string_view generatorLine, bool closingPause) {
  TypeGreeting();
  TypePrompt(6, generatorLine);
  TypePrompt(7, "I'm Going To Be Asking You");
  TypePrompt(8, "A Few QuestoinS");
  // The misspelling is corrected in view: the cursor walks back to the stray "o".
  for (int column = 25; column >= 21; --column) StepBackTo(column, 8);
  constexpr std::string_view Correction = "ions. Please";
  TypeText(Correction, static_cast<int>(Correction.size()));
  TypePrompt(9, "Answer Them Honestly.");
  MoveTo(PromptColumn, 10);
  Pause(50);
  MoveTo(PromptColumn, 11);
  if (closingPause) Pause(200);
}

}  // namespace applygen
