// The emulated PC: text video memory, cursor, video mode, the VGA's DAC and ports, the BIOS
// keyboard buffer, the frame and timer clocks, the timer interrupt, Ctrl-Break and program end,
// and the run's session. It knows nothing of the programs that run on it. Its services are free
// functions, as a PC's are interrupts: they act on the running machine.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "cli/session.h"
#include "pc/clock.h"
#include "pc/host.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/screen_capture.h"
#include "pc/vga_colour.h"
#include "pc/video.h"

namespace pc {

// What the running program's run-time library keeps in the machine's memory, as a PC program's
// variables live in the memory it was loaded into: the machine holds it without knowing what it
// is, and a program starting finds it fresh.
struct ProgramMemory {
  virtual ~ProgramMemory() = default;
};

class Machine {
 public:
  // The machine's services act on this one from now until it is gone, when the one they acted
  // on before acts again.
  explicit Machine(cli::Session session = {});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Nothing is running: the machine as the host finds it at power-on. The machine is the one
  // its services act on.
  void PowerOn(Host& host);
  // Powers on, runs the program on the host, runs the exit steps and returns how it ended.
  ProgramResult Run(Host& host, const std::function<void()>& program);

  // The running program's library memory, of the one type the library keeps there; made at the
  // first use after power-on.
  template <class Memory>
  Memory& ProgramMemoryOf() {
    if (!programMemory_) programMemory_ = std::make_unique<Memory>();
    return static_cast<Memory&>(*programMemory_);
  }

  // The host the machine is shown on and fed from, handed to it at power-on.
  Host* host = nullptr;
  // The run the machine is made for: the options main read and the caller, which power-on keeps.
  cli::Session session;

  // The parts' own state, which only their services change.
  struct VideoState {
    // The text page at segment B800.
    uint8_t memory[VideoMemoryBytes];
    int mode = 3;
    int columns = 80;
    int cursorX = 0;
    int cursorY = 0;
    uint16_t shape = UnderlineCursor;
    // The rows a scroll moves, on their way.
    uint8_t scrollBuffer[80 * ScreenRows * 2];
  } video;
  struct DacState {
    uint8_t table[DacBytes];
    int readIndex = 0;  // in components: entry * 3 + component
    int writeIndex = 0;
  } dac;
  struct KeyboardState {
    // The key words typed ahead of the program, far more than the BIOS's 15, as the host reads
    // them: it reads while fewer than its read-ahead wait here.
    std::deque<uint16_t> queue;
  } keyboard;
  struct ClockState {
    InterruptHandler timerVector = BiosTimerHandler;
    TickWork timerWork = TickWork::Counts;
    uint32_t biosTicks = 0;
    int64_t ticksHandled = 0;
    int64_t lastRetraceFrame = -1;
  } clock;
  struct ProgramState {
    ExitProcedure exitStep = nullptr;
    bool breakPending = false;
    bool breakShown = true;
    bool ending = false;
  } program;
  // What the host is shown of the screen, kept from frame to frame; handed to it at each frame.
  ScreenCapture screen;

 private:
  Machine* outer_;
  std::unique_ptr<ProgramMemory> programMemory_;
};

// The machine the services act on: the newest that still stands.
Machine& Running();

}  // namespace pc
