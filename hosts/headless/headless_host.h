// A host on a virtual clock, for tests: waits advance the clock exactly, keys come from a script,
// frames and palette writes are recorded, and a wait for a key that never comes fails the test.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "pc/host.h"
#include "pc/machine.h"

namespace hosts {

// Thrown when the program waits for a key that the script never gives, or still runs when the
// virtual clock reaches the host's time limit.
struct KeyStarvation : std::runtime_error {
  KeyStarvation() : std::runtime_error("the program waits for a key the script never gives") {}
};

struct ScriptedInput {
  pc::Nanoseconds at;  // virtual time it arrives; 0 for keys typed ahead
  uint16_t keyword;  // the key word, unless this is a break
  bool isBreak = false;
};

struct RecordedFrame {
  pc::Nanoseconds at;
  std::array<uint8_t, 4000> screen;  // the first 80x25 cells of video memory
  std::array<uint8_t, pc::DacBytes> dac;
};

struct PaletteWrite {
  pc::Nanoseconds at;
  std::array<uint8_t, pc::DacBytes> dac;
};

class HeadlessHost : public pc::Host {
 public:
  // Keys typed before the program starts.
  void TypeAhead(std::initializer_list<uint16_t> keywords);
  void TypeAhead(const std::vector<uint16_t>& keywords);
  void KeyAt(pc::Nanoseconds at, uint16_t keyword);
  void BreakAt(pc::Nanoseconds at);

  pc::Nanoseconds Now() override { return clock_; }
  // A wait for input alone that no scripted input can end fails the test: the program waits for a
  // key that never comes.
  pc::HostInput WaitForInput(pc::Nanoseconds until, size_t room) override;
  // The virtual clock stands still while a child program runs.
  pc::HostInput WaitForInputOr(int descriptor, pc::Nanoseconds until, size_t room) override;
  pc::HostInput Poll(size_t room) override;
  // Counts the frames; the tests read the machine's screen themselves.
  void Present(pc::ScreenCapture&) override { ++presents; }
  void PaletteWritten() override;
  void Retrace() override;
  void Bell() override { ++bells; }

  // Runs the program (or a test's own steps) on the machine from power-on, on this host.
  pc::ProgramResult RunOn(pc::Machine& machine, const std::function<void()>& program);

  // Called each time virtual time is about to move on, with the time it moves to.
  std::function<void(pc::Nanoseconds from, pc::Nanoseconds to)> onAdvance;

  // A program still running at this virtual time waits for something that never comes.
  pc::Nanoseconds timeLimit = pc::Milliseconds(3'600'000);

  std::vector<RecordedFrame> retraceFrames;  // one per vertical retrace waited for
  std::vector<PaletteWrite> paletteWrites;
  int bells = 0;
  int presents = 0;

 private:
  // The scripted input that is due, as many keys as there is room for.
  pc::HostInput Deliver(size_t room);
  void AdvanceTo(pc::Nanoseconds t);
  pc::Nanoseconds clock_ = 0;
  std::vector<ScriptedInput> script_;
  size_t next_ = 0;
};

}  // namespace hosts
