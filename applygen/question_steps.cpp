/*
 * Plays a script step by step, choosing the action by the step's kind. An asking step types its
 * prompts, lets the editor fill one shared answer, may echo it, and writes the record before the
 * next step begins. The cursor is shared too: text typed without a cell goes on from where the
 * step before left it.
 */
#include "applygen/question_steps.h"

#include "applygen/answer_editor.h"
#include "applygen/application_file.h"
#include "toolkit/console.h"
#include "applygen/panel_effects.h"

namespace applygen {

using toolkit::MoveTo;
using toolkit::Pause;
using toolkit::ShortString;
using toolkit::WriteText;

namespace {

ShortString Answer;

constexpr std::string_view EchoQuestion = " is that all?";
constexpr int EchoLimit = 26;  // an echo this long or longer would run into the frame

void TypeLines(const Step& step) {
  for (const PromptLine& line : step.lines)
    if (line.row != 0) TypePrompt(line.row, line.text);
}

void EchoAnswer(int row) {
  MoveTo(10, row);
  ShortString echo = Answer;
  Append(echo, EchoQuestion);
  // The question takes 13 characters, so an answer of 12 is echoed (25 in all) and one of 13 is
  // not.
  if (echo.length < EchoLimit) TypeText(View(echo), echo.length);
}

void PlayAsk(const Step& step) {
  TypeLines(step);
  Answer = {};
  EditAnswer(Answer, step.answerRow);
  if (step.echoRow != 0) EchoAnswer(step.echoRow);
  if (step.kind == StepKind::AskAlias) {
    KeepAliasPrefix(Answer);
    // Written ahead of the record, so that the empty line parts the alias from the role's records.
    WriteEmptyLine();
  }
  WriteRecord(step.label, Answer, step.tail);
}

void PlayStep(const Step& step) {
  switch (step.kind) {
    case StepKind::Ask:
    case StepKind::AskAlias:
      PlayAsk(step);
      break;
    case StepKind::Say:
      TypeLines(step);
      break;
    case StepKind::Pause:
      if (step.column != 0) MoveTo(step.column, step.row);
      Pause(static_cast<uint16_t>(step.ms));
      break;
    case StepKind::ClearPrompts:
      ClearPanels(0);
      break;
    case StepKind::ClearBoth:
      ClearPanels(FullClear);
      break;
    case StepKind::Write:
      MoveTo(step.column, step.row);
      WriteText(step.text);
      break;
    case StepKind::Type:
      TypeText(step.text, static_cast<int>(step.text.size()));
      break;
  }
}

}  // namespace

void PlaySteps(std::span<const Step> steps) {
  for (const Step& step : steps) PlayStep(step);
}

}  // namespace applygen
