// The steps the question screen's scripts are made of, and the player that runs them.
#pragma once
#include <span>
#include <string_view>

namespace applygen {

enum class StepKind {
  Ask,           // type the lines, read an answer, write its record
  AskAlias,      // as Ask, and the answer gives the alias prefix and ends the role's records
  Say,           // type the lines
  Pause,         // wait, first moving the cursor to the cell when one is given
  ClearPrompts,  // wipe the prompt panel
  ClearBoth,     // wipe the prompt panel and the answer panel
  Write,         // write the text at the cell at once
  Type,          // type the text at the cursor
};

struct PromptLine {
  int row = 0;  // 0: no line
  std::string_view text = {};
};

struct Step {
  StepKind kind = StepKind::Say;
  PromptLine lines[2] = {};
  int answerRow = 0;
  std::string_view label = {};
  std::string_view tail = {};  // Ask: text after the answer in the record
  int echoRow = 0;             // Ask: the answer and " is that all?" typed here when they are short
  int ms = 0;                  // Pause
  int column = 0;              // Pause, Write: the cell, when not 0
  int row = 0;
  std::string_view text = {};  // Write, Type
};

constexpr Step Ask(PromptLine first, PromptLine second, int answerRow, std::string_view label) {
  Step step;
  step.kind = StepKind::Ask;
  step.lines[0] = first;
  step.lines[1] = second;
  step.answerRow = answerRow;
  step.label = label;
  return step;
}
constexpr Step Ask(PromptLine line, int answerRow, std::string_view label) {
  return Ask(line, {}, answerRow, label);
}
constexpr Step AskWithTail(PromptLine first, PromptLine second, int answerRow,
                           std::string_view label, std::string_view tail) {
  Step step = Ask(first, second, answerRow, label);
  step.tail = tail;
  return step;
}
constexpr Step AskWithEcho(PromptLine line, int answerRow, std::string_view label, int echoRow) {
  Step step = Ask(line, answerRow, label);
  step.echoRow = echoRow;
  return step;
}
constexpr Step AskAlias(PromptLine line, int answerRow, std::string_view label) {
  Step step = Ask(line, answerRow, label);
  step.kind = StepKind::AskAlias;
  return step;
}
constexpr Step Say(PromptLine first, PromptLine second = {}) {
  Step step;
  step.kind = StepKind::Say;
  step.lines[0] = first;
  step.lines[1] = second;
  return step;
}
constexpr Step PauseFor(int ms, int column = 0, int row = 0) {
  Step step;
  step.kind = StepKind::Pause;
  step.ms = ms;
  step.column = column;
  step.row = row;
  return step;
}
constexpr Step Plain(StepKind kind) {
  Step step;
  step.kind = kind;
  return step;
}
constexpr Step ClearPrompts() { return Plain(StepKind::ClearPrompts); }
constexpr Step ClearBoth() { return Plain(StepKind::ClearBoth); }
constexpr Step WriteAt(int column, int row, std::string_view text) {
  Step step = PauseFor(0, column, row);
  step.kind = StepKind::Write;
  step.text = text;
  return step;
}
constexpr Step TypeHere(std::string_view text) {
  Step step = Plain(StepKind::Type);
  step.text = text;
  return step;
}

void PlaySteps(std::span<const Step> steps);

}  // namespace applygen
