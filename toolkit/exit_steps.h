// The program's exit steps: each runs once, newest first, however the program ends.
#pragma once

namespace toolkit {

using ExitStep = void (*)();
// Makes step the newest exit step; the step that was newest before it runs after it.
void AddExitStep(ExitStep step);

}  // namespace toolkit
