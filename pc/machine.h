// The emulated PC: text video memory, cursor, video mode, the VGA's DAC and ports, the BIOS
// keyboard buffer, the frame and timer clocks, the timer interrupt, Ctrl-Break and program end.
// It knows nothing of the programs that run on it.
#pragma once
#include <cstdint>
#include <string>

#include "host.h"
#include "timing.h"

namespace pc {

// ---- Video
// ---------------------------------------------------------------------------------------

// The text page at segment B800: cells of character byte then attribute byte, row-major,
// ScreenColumns() cells a row.
inline constexpr int VideoMemoryBytes = 0x4000;
extern uint8_t VideoMemory[VideoMemoryBytes];

int VideoMode();
int ScreenColumns();
inline constexpr int ScreenRows = 25;
bool IsGraphicsMode();
// BIOS mode set: modes 0-6 as given, 7 kept as 80x25 text, anything else becomes 3. Clears the
// screen (blanks in attribute 7, or 0 in the graphics modes), homes the cursor, loads the default
// DAC and the mode's cursor shape.
void SetVideoMode(int mode);
// The cell at the 0-based column and row of the current mode, or nullptr off the screen.
uint8_t* CellAt(int column, int row);

// The BIOS cursor, 0-based.
int CursorColumn();
int CursorRow();
void SetCursorPosition(int column, int row);
inline constexpr uint16_t UnderlineCursor = 0x0607;
inline constexpr uint16_t HiddenCursor = 0x2000;
uint16_t CursorShape();
void SetCursorShape(uint16_t shape);
bool CursorVisible();

// BIOS teletype output: control codes 7, 8, 10 and 13 act; other codes are written at the cursor,
// keeping the cell's attribute; the screen scrolls up from the last row. Used for DOS's own output.
void TeletypeWrite(uint8_t character);
void TeletypeWrite(const std::string& text);

// ---- VGA colour --------------------------------------------------------------------------------

inline constexpr uint16_t DacReadIndexPort = 0x3C7;
inline constexpr uint16_t DacWriteIndexPort = 0x3C8;
inline constexpr uint16_t DacDataPort = 0x3C9;
inline constexpr uint16_t InputStatusPort = 0x3DA;
inline constexpr uint8_t RetraceBit = 0x08;
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);

// 256 entries of 6-bit red, green, blue.
inline constexpr int DacBytes = 768;
const uint8_t* Dac();
// The DAC as a mode set leaves it: the 64 EGA colours, then black.
void DefaultDac(uint8_t dac[DacBytes]);

// Colours of a cell as DAC entries, through the attribute controller and the mode's colour rules.
// blinkVisible is the blink phase: false in the half where blinking characters show background
// only.
struct CellColours {
  uint8_t foreground;
  uint8_t background;
};
CellColours ColoursOf(uint8_t attribute, bool blinkVisible);
// A 6-bit DAC component as the 8-bit value a display shows.
constexpr uint8_t EightBit(uint8_t component) {
  return static_cast<uint8_t>((component << 2) | (component >> 4));
}

// ---- Keyboard ----------------------------------------------------------------------------------

// Key words are scan code * 256 + character, as the BIOS gives them.
void PushKey(uint16_t keyword);
// A key word waits in the buffer (BIOS function 01h).
bool KeyWaiting();
// Waits for a key word and takes it (BIOS function 00h). Ctrl-Break while waiting ends the program.
uint16_t ReadKey();
int KeysWaiting();
// Sleeps until a key word waits, taking none. Ctrl-Break while waiting ends the program.
void WaitForKeystroke();

// ---- Time --------------------------------------------------------------------------------------

Nanoseconds Now();
// Sleeps until the deadline. Timer interrupts fall due meanwhile; a break ends the program.
void WaitUntil(Nanoseconds deadline);
// Returns at the start of the next frame of the fixed frame clock, never twice within one frame.
void WaitRetrace();

// The timer interrupt (interrupt 8). The BIOS handler counts the time of day.
using InterruptHandler = void (*)();
InterruptHandler GetTimerVector();
void SetTimerVector(InterruptHandler handler);
void BiosTimerHandler();
uint32_t BiosTickCount();
// Sleeps until the next timer interrupt has been handled.
void WaitForTimerInterrupt();

// ---- Ctrl-Break and program end -----------------------------------------------------------------

// The host saw Ctrl-C, Ctrl-Break, SIGINT, SIGTERM or SIGHUP.
void RequestBreak();
bool BreakRequested();
// A console read or write: takes in input and ends the program with "^C" if a break is pending.
void ConsoleCheckpoint();

// The chain of exit steps: a step that registers itself keeps the previous value of ExitStep and
// puts it back when it runs. The chain runs newest first, once, on every way a program ends.
using ExitProcedure = void (*)();
extern ExitProcedure ExitStep;

[[noreturn]] void Exit(int code);
// A failed DOS operation: the report naming the code goes to the screen, the code is the exit code.
[[noreturn]] void RunTimeError(int code);

struct ProgramResult {
  int exitCode = 0;
  std::string runTimeError;  // the report, when the program ended on a run-time error
  bool brokeOff = false;     // ended by Ctrl-Break
};

// Powers the machine on, runs the program on the host, runs the exit steps and returns how it
// ended.
ProgramResult RunProgram(Host& host, void (*program)());
Host& CurrentHost();
// Nothing is running: the machine as a host finds it at power-on.
void PowerOn(Host& host);

// Sounds the bell.
void Bell();

}  // namespace pc
