/*
 * Keeps the state of an emulated PC (text memory, cursor, palette, typed keys, timer ticks) in
 * variables shared by the whole file, so one machine runs at a time. RunProgram powers it on,
 * calls the program and collects its result. Time and input come from the host, which PowerOn must
 * set before anything reads the clock or waits. Nothing runs in the background: timer handlers are
 * called and breaks take effect when the program waits, polls or reaches a checkpoint. A program
 * ends early by an exception that unwinds to RunProgram, and its exit steps run afterwards.
 */
#include "machine.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "dos.h"

namespace pc {

uint8_t VideoMemory[VideoMemoryBytes];
ExitProcedure ExitStep = nullptr;

namespace {

// Thrown by Exit, RunTimeError and EndOnBreak, and turned into a ProgramResult by RunProgram. The
// report stays empty except after a run-time error.
struct ProgramEnd {
  int code;
  bool brokeOff;
  std::string report;
};

Host* TheHost = nullptr;

int Mode = 3;
int Columns = 80;
int CursorX = 0;
int CursorY = 0;
uint16_t Shape = UnderlineCursor;

uint8_t DacTable[DacBytes];
int DacReadIndex = 0;  // in components: entry * 3 + component
int DacWriteIndex = 0;

// Text colour 0-15 to DAC entry, as the attribute controller's palette registers map it.
constexpr uint8_t TextPaletteRegisters[16] = {0,  1,  2,  3,  4,  5,  20, 7,
                                              56, 57, 58, 59, 60, 61, 62, 63};
// The CGA modes draw text as pixels: the colour is the attribute's low bits.
constexpr uint8_t FourColourText[4] = {0, 11, 13, 15};
constexpr uint8_t TwoColourText[2] = {0, 15};

// Far more than the BIOS's 15 keys: type-ahead is never lost in practice.
constexpr int KeyBufferSize = 4096;
uint16_t KeyBuffer[KeyBufferSize];
int KeyHead = 0;
int KeyCount = 0;

InterruptHandler TimerVector = BiosTimerHandler;
uint32_t BiosTicks = 0;
// Number of the last tick whose handler call was begun, on the scale of TicksBy, unlike BiosTicks,
// which counts from zero at power-on.
int64_t TicksHandled = 0;
volatile bool BreakPending = false;
bool Ending = false;

// The frame the last WaitRetrace waited for; -1 before the first.
int64_t LastRetraceFrame = -1;

void ServiceTimer() {
  int64_t due = TicksBy(TheHost->Now());
  // A late call catches up with one handler call per missed tick. The tick is counted before the
  // handler runs, so a handler that itself waits does not get the same tick again.
  while (TicksHandled < due) {
    ++TicksHandled;
    TimerVector();
  }
}

// Waits end at each timer interrupt so that the handler runs at its own moment.
Nanoseconds NextTimerInterrupt() {
  return TickTime(TicksHandled + 1);
}

void TakeInput() {
  TheHost->Poll();
  ServiceTimer();
}

void EndOnBreak() {
  if (!BreakPending) return;
  // Cleared before the throw, so one request ends the program once and does not linger into the
  // exit steps.
  BreakPending = false;
  // The program is already ending: its exit steps run to their end.
  if (Ending) return;
  TeletypeWrite("^C\r\n");
  throw ProgramEnd{255, true, {}};
}

void ScrollUp(uint8_t blankAttribute) {
  int rowBytes = Columns * 2;
  // The rows overlap as they move up, hence memmove. With 80 columns a row is 160 bytes, a
  // character and an attribute for each cell.
  std::memmove(VideoMemory, VideoMemory + rowBytes,
               static_cast<size_t>(rowBytes * (ScreenRows - 1)));
  uint8_t* last = VideoMemory + rowBytes * (ScreenRows - 1);
  for (int i = 0; i < Columns; ++i) {
    last[i * 2] = ' ';
    last[i * 2 + 1] = blankAttribute;
  }
}

void RunExitSteps() {
  while (ExitStep != nullptr) {
    // ExitStep is cleared before the call, so a step can install a further one, which the loop
    // then runs; a step that installs none ends the chain.
    ExitProcedure step = ExitStep;
    ExitStep = nullptr;
    step();
  }
}

}  // namespace

// ---- Video
// ---------------------------------------------------------------------------------------

int VideoMode() {
  return Mode;
}
int ScreenColumns() {
  return Columns;
}
bool IsGraphicsMode() {
  return Mode >= 4 && Mode <= 6;
}

void SetVideoMode(int mode) {
  if (mode < 0 || (mode > 7)) mode = 3;
  // Mode is set before the blank attribute is chosen, because IsGraphicsMode reads it.
  Mode = mode;
  Columns = (mode == 0 || mode == 1 || mode == 4 || mode == 5) ? 40 : 80;
  uint8_t blank = IsGraphicsMode() ? 0 : 7;
  for (int i = 0; i < VideoMemoryBytes; i += 2) {
    VideoMemory[i] = ' ';
    VideoMemory[i + 1] = blank;
  }
  CursorX = CursorY = 0;
  Shape = UnderlineCursor;
  DefaultDac(DacTable);
  DacReadIndex = DacWriteIndex = 0;
}

uint8_t* CellAt(int column, int row) {
  if (column < 0 || column >= Columns || row < 0 || row >= ScreenRows) return nullptr;
  // With 80 columns, column 5 of row 2 is at byte (2 * 80 + 5) * 2 = 330.
  return VideoMemory + (row * Columns + column) * 2;
}

int CursorColumn() {
  return CursorX;
}
int CursorRow() {
  return CursorY;
}
void SetCursorPosition(int column, int row) {
  // A position off the screen leaves the cursor where it was. TeletypeWrite relies on this: it
  // uses the cell at the cursor without a null check.
  if (column < 0 || column >= Columns || row < 0 || row >= ScreenRows) return;
  CursorX = column;
  CursorY = row;
}
uint16_t CursorShape() {
  return Shape;
}
void SetCursorShape(uint16_t shape) {
  Shape = shape;
}
bool CursorVisible() {
  return (Shape & HiddenCursor) == 0 && !IsGraphicsMode();
}

void TeletypeWrite(uint8_t character) {
  switch (character) {
    case 7:
      Bell();
      return;
    case 8:
      if (CursorX > 0) --CursorX;
      return;
    case 13:
      CursorX = 0;
      return;
    case 10:
      break;
    default: {
      uint8_t* cell = CellAt(CursorX, CursorY);
      cell[0] = character;
      // Filling the last column wraps at once and goes on to the line feed below, which scrolls
      // when the cursor is on the bottom row. A line feed alone keeps its column.
      if (++CursorX < Columns) return;
      CursorX = 0;
      break;
    }
  }
  if (CursorY + 1 < ScreenRows) {
    ++CursorY;
  } else {
    ScrollUp(IsGraphicsMode() ? 0 : 7);
  }
}

void TeletypeWrite(const std::string& text) {
  for (char c : text) TeletypeWrite(static_cast<uint8_t>(c));
}

// ---- VGA colour --------------------------------------------------------------------------------

void DefaultDac(uint8_t dac[DacBytes]) {
  std::memset(dac, 0, DacBytes);
  for (int i = 0; i < 64; ++i) {
    auto bit = [i](int b) { return (i >> b) & 1; };
    // Bits 0-2 add 42 to blue, green and red, bits 3-5 add 21. Entry 20 (bits 2 and 4) is red 42,
    // green 21, blue 0: the brown that text colour 6 maps to. Entries from 64 on stay black.
    dac[i * 3 + 0] = static_cast<uint8_t>(42 * bit(2) + 21 * bit(5));
    dac[i * 3 + 1] = static_cast<uint8_t>(42 * bit(1) + 21 * bit(4));
    dac[i * 3 + 2] = static_cast<uint8_t>(42 * bit(0) + 21 * bit(3));
  }
}

const uint8_t* Dac() {
  return DacTable;
}

uint8_t PortIn(uint16_t port) {
  switch (port) {
    case DacDataPort: {
      uint8_t value = DacTable[DacReadIndex];
      // Each read steps one component, so three reads give an entry's red, green and blue, and the
      // index wraps after the last entry.
      DacReadIndex = (DacReadIndex + 1) % DacBytes;
      return value;
    }
    case InputStatusPort: {
      // The vertical retrace pulse lasts 2 of the frame's 449 lines, from the frame's start.
      Nanoseconds now = Now();
      int64_t frame = FrameAt(now);
      Nanoseconds pulse = (FrameStart(frame + 1) - FrameStart(frame)) * 2 / 449;
      return now - FrameStart(frame) < pulse ? RetraceBit : 0;
    }
    default:
      return 0xFF;
  }
}

void PortOut(uint16_t port, uint8_t value) {
  switch (port) {
    case DacReadIndexPort:
      DacReadIndex = value * 3;
      break;
    case DacWriteIndexPort:
      DacWriteIndex = value * 3;
      break;
    case DacDataPort:
      // A component has six bits: 200 is stored as 8.
      DacTable[DacWriteIndex] = value & 63;
      DacWriteIndex = (DacWriteIndex + 1) % DacBytes;
      if (DacWriteIndex == 0) TheHost->PaletteWritten();
      break;
    default:
      break;
  }
}

CellColours ColoursOf(uint8_t attribute, bool blinkVisible) {
  uint8_t foreground;
  uint8_t background;
  if (Mode == 4 || Mode == 5) {
    foreground = FourColourText[attribute & 3];
    background = 0;
  } else if (Mode == 6) {
    foreground = TwoColourText[attribute & 1];
    background = 0;
  } else {
    foreground = attribute & 15;
    background = (attribute >> 4) & 7;
    // Bit 7 is blink, not a bright background. Attribute 0x9E is colour 14 on 1, and in the hidden
    // phase 1 on 1, so the character vanishes.
    if ((attribute & 0x80) && !blinkVisible) foreground = background;
  }
  return {TextPaletteRegisters[foreground], TextPaletteRegisters[background]};
}

// ---- Keyboard ----------------------------------------------------------------------------------

void PushKey(uint16_t keyword) {
  // A full buffer drops the new key and keeps the older ones. Otherwise the key goes behind the
  // last one, round the end: head 4095 with one key waiting puts it in slot 0.
  if (KeyCount == KeyBufferSize) return;
  KeyBuffer[(KeyHead + KeyCount) % KeyBufferSize] = keyword;
  ++KeyCount;
}

bool KeyWaiting() {
  // Polling also runs the timer handlers that are due, so a loop on KeyWaiting keeps time. A break
  // is left pending here.
  TakeInput();
  return KeyCount > 0;
}

int KeysWaiting() {
  return KeyCount;
}

void WaitForKeystroke() {
  ConsoleCheckpoint();
  while (KeyCount == 0) {
    TheHost->Present();
    // Wakes at each tick even without a key, so what a timer handler drew is presented on the next
    // round.
    TheHost->Idle(NextTimerInterrupt(), true);
    ServiceTimer();
    EndOnBreak();
  }
}

uint16_t ReadKey() {
  WaitForKeystroke();
  uint16_t keyword = KeyBuffer[KeyHead];
  KeyHead = (KeyHead + 1) % KeyBufferSize;
  --KeyCount;
  return keyword;
}

// ---- Time --------------------------------------------------------------------------------------

Nanoseconds Now() {
  return TheHost->Now();
}

void WaitUntil(Nanoseconds deadline) {
  TheHost->Present();
  for (;;) {
    // Done before the deadline is checked, so even a wait for a moment already past serves the
    // timer and a pending break.
    ServiceTimer();
    EndOnBreak();
    if (TheHost->Now() >= deadline) return;
    TheHost->Idle(std::min(deadline, NextTimerInterrupt()), false);
  }
}

void WaitRetrace() {
  int64_t next = FrameAt(Now()) + 1;
  // Successive calls get successive frames even if the clock still reads as the old one: after
  // waiting for frame 10, a clock giving frame 9 leads to 11, not 10 again.
  if (next <= LastRetraceFrame) next = LastRetraceFrame + 1;
  WaitUntil(FrameStart(next));
  LastRetraceFrame = next;
  TheHost->Retrace();
}

InterruptHandler GetTimerVector() {
  return TimerVector;
}
void SetTimerVector(InterruptHandler handler) {
  TimerVector = handler;
}
void BiosTimerHandler() {
  ++BiosTicks;
}
uint32_t BiosTickCount() {
  return BiosTicks;
}

void WaitForTimerInterrupt() {
  WaitUntil(NextTimerInterrupt());
}

// ---- Ctrl-Break and program end -----------------------------------------------------------------

void RequestBreak() {
  // Only sets the flag; the program ends at its next EndOnBreak, not here.
  BreakPending = true;
}
bool BreakRequested() {
  return BreakPending;
}

void ConsoleCheckpoint() {
  TakeInput();
  EndOnBreak();
}

void Exit(int code) {
  throw ProgramEnd{code, false, {}};
}

void RunTimeError(int code) {
  std::string report = "Run-time error " + std::to_string(code) + ": " + DosErrorName(code) + ".";
  TeletypeWrite(report + "\r\n");
  throw ProgramEnd{code, false, report};
}

void Bell() {
  TheHost->Bell();
}

Host& CurrentHost() {
  return *TheHost;
}

void PowerOn(Host& host) {
  TheHost = &host;
  SetVideoMode(3);
  KeyHead = KeyCount = 0;
  TimerVector = BiosTimerHandler;
  BiosTicks = 0;
  // Ticks from before power-on count as handled, so the first ServiceTimer does not replay them.
  TicksHandled = TicksBy(host.Now());
  BreakPending = false;
  Ending = false;
  ExitStep = nullptr;
  LastRetraceFrame = -1;
}

ProgramResult RunProgram(Host& host, void (*program)()) {
  PowerOn(host);
  ProgramResult result;
  try {
    program();
  } catch (const ProgramEnd& end) {
    result.exitCode = end.code;
    result.brokeOff = end.brokeOff;
    result.runTimeError = end.report;
  } catch (...) {
    // Set before the exit steps, here and below, so that a break during them is dropped instead of
    // throwing. An exception that is not a ProgramEnd goes on to the caller once they have run.
    Ending = true;
    RunExitSteps();
    throw;
  }
  Ending = true;
  RunExitSteps();
  // Shows what the program and its exit steps wrote since the last wait.
  host.Present();
  return result;
}

}  // namespace pc
