// The emulated PC: text video memory, cursor, video mode, the VGA's DAC and ports, the BIOS
// keyboard buffer, the frame and timer clocks, the timer interrupt, Ctrl-Break and program end.
// It knows nothing of the programs that run on it.
#pragma once
#include "pc/clock.h"
#include "pc/keyboard.h"
#include "pc/program.h"
#include "pc/vga_colour.h"
#include "pc/video.h"
