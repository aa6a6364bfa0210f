// A fresh machine on a headless host, for a test: powered on as it is made, and the machine the
// services act on while it stands, so that no test sees what another left.
#pragma once
#include <functional>

#include "hosts/headless/headless_host.h"
#include "pc/machine.h"

namespace hosts {

class HeadlessMachine : public HeadlessHost {
 public:
  HeadlessMachine() { machine.PowerOn(*this); }
  // A fresh host (its script, clock and records) on the same machine, which the next run powers
  // on afresh.
  HeadlessMachine& operator=(const hosts::HeadlessHost& fresh) {
    hosts::HeadlessHost::operator=(fresh);
    return *this;
  }

  // Runs the program, or the test's own steps, from power-on.
  pc::ProgramResult Run(void (*program)()) { return RunOn(machine, program); }
  pc::ProgramResult RunSteps(const std::function<void()>& steps) { return RunOn(machine, steps); }

  pc::Machine machine;
};

}  // namespace hosts
