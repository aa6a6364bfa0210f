#include "toolkit/timer.h"

#include <vector>

#include "pc/clock.h"
#include "toolkit/exit_steps.h"

namespace kuv {

namespace {

// The vector in place before the first hook, and the hooks in the order they came.
pc::InterruptHandler MachineVector = nullptr;
std::vector<TimerHandler> Hooks;

void OnTimerInterrupt() {
  MachineVector();
  for (TimerHandler hook : Hooks) hook();
}

void Unhook() {
  Hooks.pop_back();
  if (Hooks.empty()) pc::SetTimerVector(MachineVector);
}

}  // namespace

void HookTimer(TimerHandler handler) {
  if (Hooks.empty()) {
    MachineVector = pc::GetTimerVector();
    pc::SetTimerVector(OnTimerInterrupt);
  }
  Hooks.push_back(handler);
  AddExitStep(Unhook);
}

void WaitForTimerInterrupt() { pc::WaitForTimerInterrupt(); }

}  // namespace kuv
