#include "toolkit/timer.h"

#include <vector>

#include "pc/clock.h"
#include "toolkit/exit_steps.h"

namespace kuv {

namespace {

// The vector in place before the first hook and what it does, and the hooks in the order they
// came.
pc::InterruptHandler MachineVector = nullptr;
pc::TickWork MachineWork = pc::TickWork::Counts;
struct Hook {
  TimerHandler handler;
  HookWork work;
};
std::vector<Hook> Hooks;

void OnTimerInterrupt() {
  MachineVector();
  for (const Hook& hook : Hooks) hook.handler();
}

// The chain only counts where everything in it does.
void SetChain() {
  bool counts = MachineWork == pc::TickWork::Counts;
  for (const Hook& hook : Hooks) counts = counts && hook.work == HookWork::Counts;
  pc::SetTimerVector(OnTimerInterrupt, counts ? pc::TickWork::Counts : pc::TickWork::MayDraw);
}

void Unhook() {
  Hooks.pop_back();
  if (Hooks.empty()) {
    pc::SetTimerVector(MachineVector, MachineWork);
  } else {
    SetChain();
  }
}

}  // namespace

void HookTimer(TimerHandler handler, HookWork work) {
  if (Hooks.empty()) {
    MachineVector = pc::GetTimerVector();
    MachineWork = pc::GetTimerWork();
  }
  Hooks.push_back({handler, work});
  SetChain();
  AddExitStep(Unhook);
}

void WaitForTimerInterrupt() { pc::WaitForTimerInterrupt(); }

}  // namespace kuv
