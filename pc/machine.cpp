#include "pc/machine.h"

#include <utility>

namespace pc {

using cli::Session;

namespace {

// The one binding of the services to a machine.
Machine* RunningMachine = nullptr;

}  // namespace

Machine::Machine(Session run) : session(std::move(run)), outer_(RunningMachine) {
  RunningMachine = this;
}

Machine::~Machine() { RunningMachine = outer_; }

Machine& Running() { return *RunningMachine; }

void Machine::PowerOn(Host& on) {
  host = &on;
  keyboard = {};
  clock = {.ticksHandled = TicksBy(on.Now())};
  program = {};
  programMemory_.reset();
  screen.Reset();
  // The mode set clears video memory, homes the cursor and loads the DAC.
  SetVideoMode(3);
  on.PoweredOn();
}

}  // namespace pc
