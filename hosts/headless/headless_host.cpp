/*
 * Plays scripted keys and breaks to a program against a clock that moves only when a wait moves
 * it, and records palettes and screens stamped with that clock. Input is queued first, in any
 * order; RunOn sorts it and starts the program. The waits and Poll then draw from the same script
 * through Deliver, with next_ marking the first entry not yet handed over.
 */
#include "hosts/headless/headless_host.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

namespace hosts {

using pc::Dac;
using pc::DacBytes;
using pc::Forever;
using pc::HostInput;
using pc::Machine;
using pc::Nanoseconds;
using pc::ProgramResult;
using pc::VideoMemory;

void HeadlessHost::TypeAhead(std::initializer_list<uint16_t> keywords) {
  for (uint16_t k : keywords) script_.push_back({0, k});
}
void HeadlessHost::TypeAhead(const std::vector<uint16_t>& keywords) {
  for (uint16_t k : keywords) script_.push_back({0, k});
}
void HeadlessHost::KeyAt(Nanoseconds at, uint16_t keyword) { script_.push_back({at, keyword}); }
void HeadlessHost::BreakAt(Nanoseconds at) { script_.push_back({at, 0, true}); }

// A break takes no room. A key that doesn't fit ends the loop, so whatever is queued behind it, a
// break included, stays for a later call and the order holds.
HostInput HeadlessHost::Deliver(size_t room) {
  HostInput input;
  while (next_ < script_.size() && script_[next_].at <= clock_) {
    const ScriptedInput& in = script_[next_];
    if (in.isBreak) {
      input.Break();
    } else if (input.keys.size() < room) {
      input.Key(in.keyword);
    } else {
      break;
    }
    ++next_;
  }
  return input;
}

void HeadlessHost::AdvanceTo(Nanoseconds t) {
  if (t <= clock_) return;
  if (onAdvance) onAdvance(clock_, t);
  clock_ = t;
}

HostInput HeadlessHost::WaitForInput(Nanoseconds until, size_t room) {
  if (HostInput due = Deliver(room); !due.Empty()) return due;
  bool inputComing = next_ < script_.size();
  // With a key at 500 and until at 2000, the clock stops at 500 and the second Deliver returns
  // that key.
  if (inputComing) until = std::min(until, script_[next_].at);
  if (until == Forever || until > timeLimit) throw KeyStarvation();
  AdvanceTo(until);
  return Deliver(room);
}

HostInput HeadlessHost::WaitForInputOr(int descriptor, Nanoseconds, size_t room) {
  if (HostInput due = Deliver(room); !due.Empty()) return due;
  pollfd p{descriptor, POLLIN, 0};
  // Blocks in real time, without a timeout; clock_ stays where it is.
  poll(&p, 1, -1);
  return {};
}

HostInput HeadlessHost::Poll(size_t room) { return Deliver(room); }

void HeadlessHost::PaletteWritten() {
  PaletteWrite w;
  w.at = clock_;
  std::memcpy(w.dac.data(), Dac(), DacBytes);
  paletteWrites.push_back(w);
}

void HeadlessHost::Retrace() {
  RecordedFrame f;
  f.at = clock_;
  std::memcpy(f.screen.data(), VideoMemory(), f.screen.size());
  std::memcpy(f.dac.data(), Dac(), DacBytes);
  retraceFrames.push_back(f);
}

ProgramResult HeadlessHost::RunOn(Machine& machine, const std::function<void()>& program) {
  // Deliver looks only at the entry at next_, so the rest must ascend in time. Stability keeps
  // keys typed ahead, all at 0, in typing order; entries already delivered stay in place.
  std::stable_sort(script_.begin() + static_cast<long>(next_), script_.end(),
                   [](const ScriptedInput& a, const ScriptedInput& b) { return a.at < b.at; });
  return machine.Run(*this, program);
}

}  // namespace hosts
